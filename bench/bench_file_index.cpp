// The program's own index of file names beside plocate, on one tree of
// QUILLOMAR_INDEX_ENTRIES entries (1,000,000 unless told; fixed seed):
// folders of 0-6 folders and 5-40 files, names of 1-4 words from a
// 40,000-word vocabulary drawn by a 1/rank law, mixed case, 3 % non-ASCII.
// Measured: the walk (and a 1 ms timer on the main thread meanwhile), the
// memory per entry, queries of many to no hits (each also run by plocate on
// an updatedb database of the same tree), and how soon changes are found.
#include "platform/Drives.h"
#include "platform/Places.h"
#include "platform/Services.h"
#include "search/FileIndexStore.h"
#include "search/FileNameIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Times a file name index on a generated folder tree and sets updatedb and plocate beside it.
// tree(), builtStore(), queries() and plocateDatabase() build their results on first use and keep
// them, so the benchmarks share one tree, one scanned store and one database. The store is scanned
// from the tree, and most query words are picked by the hits the store really gives. changes()
// adds, deletes and renames folders in the shared tree, so it has to stay registered last: a
// benchmark after it would meet a tree that no longer matches the store or the database.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A word's place in vocabulary is its rank, so index 0 is the commonest. entries counts the files
// and folders made below root; folders counts the ones that were filled, root included, so those
// still queued when the quota is reached are not in it.
struct Tree {
    QTemporaryDir dir;
    QString root;
    std::vector<QString> vocabulary;
    qint64 entries = 0;
    qint64 folders = 0;
};

Tree& tree() {
    static Tree* made = [] {
        auto* t = new Tree;
        t->root = t->dir.path() + QStringLiteral("/tree");
        const qint64 wanted = qEnvironmentVariableIsSet("QUILLOMAR_INDEX_ENTRIES")
                                  ? qEnvironmentVariable("QUILLOMAR_INDEX_ENTRIES").toLongLong()
                                  : 1'000'000;
        // One engine feeds every choice below, so an added or removed draw changes all later
        // names. The standard fixes the engine's numbers but not those of the distributions, so
        // another standard library may give another tree.
        std::mt19937 random(20261215);
        const char* letters = "etaoinshrdlucmfwypvbgkjqxz";
        std::uniform_int_distribution<int> length(3, 9), letter(0, 25);
        // Repeated words are drawn again, so each of the 40,000 words has exactly one rank.
        QSet<QString> seen;
        while (t->vocabulary.size() < 40000) {
            QString word;
            const int n = length(random);
            // The smaller of two draws favours the front of letters: index 0 comes up with chance
            // 51/676, about 7.5 %, index 25 with 1/676, about 0.15 %.
            for (int i = 0; i < n; ++i)
                word += QLatin1Char(letters[std::min(letter(random), letter(random))]);
            if (!seen.contains(word)) {
                seen.insert(word);
                t->vocabulary.push_back(word);
            }
        }
        std::vector<double> weights(t->vocabulary.size());
        for (std::size_t r = 0; r < weights.size(); ++r)
            weights[r] = 1.0 / double(r + 1);
        // The distribution scales the weights to a sum of 1. They add up to about 11.2 here, so
        // rank 0 is drawn for roughly 9 % of the words and rank 99 for 0.09 %.
        std::discrete_distribution<std::size_t> rank(weights.begin(), weights.end());
        std::uniform_int_distribution<int> words(1, 4), files(5, 40), subfolders(0, 6),
            percent(0, 99);
        const QStringList extensions = {".txt", ".pdf", ".jpg", ".md", ".docx", ".png", ""};
        const QStringList accents = {QStringLiteral("\u00e9"), QStringLiteral("\u00fc"),
                                     QStringLiteral("\u00f8"), QStringLiteral("\u00e7")};
        // Gives only the wordy part of a name, which may repeat; the callers append a number to
        // make it unique.
        const auto name = [&] {
            QStringList parts;
            const int n = words(random);
            for (int i = 0; i < n; ++i) {
                QString w = t->vocabulary[rank(random)];
                if (percent(random) < 50)
                    w[0] = w[0].toUpper();
                parts << w;
            }
            QString text = parts.join(percent(random) < 50 ? u' ' : u'_');
            // Swaps the middle character for an accented one and keeps the length: in a text of 7
            // characters, the one at index 3.
            if (percent(random) < 3)
                text.replace(qsizetype(text.size() / 2), 1, accents[percent(random) % 4]);
            return text;
        };
        // Filled breadth first: folders made below are appended and get their own contents later,
        // so the tree grows level by level until the quota stops it.
        std::vector<QString> queue{t->root};
        QDir().mkpath(t->root);
        for (std::size_t at = 0; at < queue.size() && t->entries < wanted; ++at) {
            // A copy, not a reference: push_back further down may move the queue's strings while
            // folder is still in use.
            const QString folder = queue[at];
            ++t->folders;
            const int f = files(random);
            for (int i = 0; i < f && t->entries < wanted; ++i) {
                // The words end in a letter, so the running number i keeps two files of one folder
                // from sharing a name.
                const QString path =
                    folder + u'/' + name() + QString::number(i) + extensions[percent(random) % 7];
                const int fd = ::open(QFile::encodeName(path).constData(),
                                      O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
                if (fd >= 0) {
                    ::close(fd);
                    ++t->entries;
                }
            }
            const int s = subfolders(random);
            for (int i = 0; i < s && t->entries < wanted; ++i) {
                const QString path = folder + u'/' + name() + QString::number(i);
                // A folder that could not be made, for instance because a file has its name, is
                // neither queued nor counted.
                if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0) {
                    queue.push_back(path);
                    ++t->entries;
                }
            }
        }
        return t;
    }();
    return *made;
}

// The first call also builds the tree if nothing has yet. Callers fetch the store before their
// timed loop to keep both costs out of the result.
fileindex::Store& builtStore() {
    static fileindex::Store* store = [] {
        auto* s = new fileindex::Store(
            fileindex::WalkRules::current(platform::Places::of(platform::services::current())));
        s->scanTree(tree().root, {}, FileNameIndex::limit, [] { return false; });
        return s;
    }();
    return *store;
}

// The second field of statm is the resident size in pages, hence the factor. An unreadable file
// gives 0.
qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Runs a program and waits for it; its output goes to /dev/null.
bool run(const QStringList& arguments) {
    // argv points into these buffers, so all of them are filled before the first pointer is taken,
    // and they live until the program has been started.
    std::vector<QByteArray> bytes;
    for (const QString& a : arguments)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected; error messages still go where this process sends its
    // own.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Searches PATH for the program and returns an error number instead of setting errno.
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // True for any normal exit, whatever the exit code; false after a signal. Callers that need a
    // result must look for it themselves.
    return WIFEXITED(status);
}

// An empty string means there is no database, and plocate() then skips itself. The outcome is
// kept, so a failed attempt is not repeated.
QString plocateDatabase() {
    static const QString db = [] {
        const QString path = tree().dir.path() + QStringLiteral("/plocate.db");
        if (QStandardPaths::findExecutable(QStringLiteral("updatedb")).isEmpty())
            return QString();
        run({"updatedb", "-l", "0", "-U", tree().root, "-o", path, "--prunepaths", "", "--prunefs",
             "", "--prunenames", ""});
        return QFile::exists(path) ? path : QString();
    }();
    return db;
}

// The walk runs on its own thread so that the main thread can keep serving the timer, whose delays
// show how far the walk disturbs it.
void walk(benchmark::State& state) {
    const qint64 before = residentBytes();
    qint64 count = 0;
    std::size_t bytes = 0;
    double worstLate = 0;
    for (auto _ : state) {
        fileindex::Store store(
            fileindex::WalkRules::current(platform::Places::of(platform::services::current())));
        // A 1 ms timer on the main thread while the walk runs beside it.
        std::atomic<bool> done{false};
        std::thread walker([&] {
            store.scanTree(tree().root, {}, FileNameIndex::limit, [] { return false; });
            done = true;
        });
        QTimer timer;
        auto last = Clock::now();
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            // The lateness is the gap between two ticks less the 1 ms asked for: ticks 4.5 ms
            // apart are 3.5 ms late. Only the worst one is kept.
            worstLate = std::max(worstLate, millis(now - last) - 1.0);
            last = now;
        });
        timer.start(1);
        // The timer fires only while events are processed here. The call returns as soon as none
        // are pending, so this loop spins until the walk is done.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The walker writes to the store, so it must have ended before the store is read or
        // destroyed.
        walker.join();
        count = store.count();
        bytes = store.bytesUsed();
        if (state.iterations() == 0)
            state.counters["resident_growth_per_entry"] =
                double(residentBytes() - before) / double(count);
    }
    state.counters["entries"] = double(count);
    state.counters["folders"] = double(tree().folders);
    state.counters["bytes_per_entry"] = double(bytes) / double(count);
    state.counters["timer_worst_late_ms"] = worstLate;
}
// Wall time, because the walk runs on another thread and the main thread's processor time would
// not show it.
BENCHMARK(walk)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void updatedb(benchmark::State& state) {
    if (QStandardPaths::findExecutable(QStringLiteral("updatedb")).isEmpty()) {
        state.SkipWithError("updatedb is not installed");
        return;
    }
    // A file of its own, so that the runs here leave the database used by plocate() alone. Calling
    // tree() at this point also keeps its building out of the timed loop.
    const QString path = tree().dir.path() + QStringLiteral("/bench.db");
    for (auto _ : state)
        run({"updatedb", "-l", "0", "-U", tree().root, "-o", path, "--prunepaths", "", "--prunefs",
             "", "--prunenames", ""});
    state.counters["database_bytes_per_entry"] =
        double(QFileInfo(path).size()) / double(tree().entries);
}
// Wall time again: the work happens in a child process.
BENCHMARK(updatedb)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

// The query words: found by how many entries they hit.
struct Query {
    const char* label;
    QStringList words;
};

const std::vector<Query>& queries() {
    static const std::vector<Query> made = [] {
        const fileindex::Store& store = builtStore();
        const auto hits = [&](const QString& w) {
            return store.search({fileindex::keyOfWord(w)}, FindKind::any, 1'000'000).size();
        };
        // Tries 24 ranks and keeps the word whose hit count lies closest to target; on a tie the
        // commoner word stays. For a target of 300, a word with 250 hits (gap 50) beats one with
        // 420 (gap 120).
        const auto nearest = [&](qsizetype target) {
            QString best;
            qsizetype bestGap = std::numeric_limits<qsizetype>::max();
            // The steps widen because hits fall roughly as 1/rank, so neighbouring high ranks
            // differ little. Each rank must stay below the vocabulary's 40,000.
            for (int r : {0,   1,   2,   3,   5,    8,    12,   20,   30,   50,    80,    120,
                          200, 300, 500, 800, 1200, 2000, 3000, 5000, 8000, 12000, 20000, 30000}) {
                const QString w = tree().vocabulary[std::size_t(r)];
                const qsizetype gap = std::abs(hits(w) - target);
                if (gap < bestGap) {
                    bestGap = gap;
                    best = w;
                }
            }
            return best;
        };
        // The numeric labels are targets; the count really reached is in the "hits" counter of
        // query(). Benchmarks pick an entry by its position here.
        return std::vector<Query>{
            {"many", {nearest(100000)}},
            {"8000", {nearest(8000)}},
            {"300", {nearest(300)}},
            {"30", {nearest(30)}},
            {"accented", {QStringLiteral("\u00e9")}},
            {"two_letters", {QStringLiteral("er")}},
            {"none", {QStringLiteral("zqxjvq")}},
            {"two_words", {tree().vocabulary[3], tree().vocabulary[40]}},
        };
    }();
    return made;
}

void query(benchmark::State& state) {
    const Query& q = queries()[std::size_t(state.range(0))];
    state.SetLabel(q.label + (" " + q.words.join(u' ').toStdString()));
    const fileindex::Store& store = builtStore();
    std::vector<QByteArray> keys;
    for (const QString& w : q.words)
        keys.push_back(fileindex::keyOfWord(w));
    // Each search is timed separately as well, since the library's mean would hide the slow ones.
    std::vector<double> times;
    qsizetype found = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        found = store.search(keys, FindKind::any, 20000).size();
        times.push_back(millis(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    state.counters["hits"] = double(found);
    // Takes the sorted value at 99 % of the last index, rounded down: of 1,000 times, index 989. A
    // single time gives index 0.
    state.counters["p99_ms"] = times[std::size_t(double(times.size() - 1) * 0.99)];
}
// The range covers the eight entries of queries(); a new entry needs a wider range here and for
// plocate().
BENCHMARK(query)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void plocate(benchmark::State& state) {
    const Query& q = queries()[std::size_t(state.range(0))];
    state.SetLabel(q.label);
    const QString db = plocateDatabase();
    if (db.isEmpty()) {
        state.SkipWithError("plocate or updatedb is not installed");
        return;
    }
    // The limit of 20000 equals the one in query(). "--" keeps a query word from being read as an
    // option.
    QStringList args{"plocate", "-d", db, "-b", "-i", "-l", "20000", "--"};
    args += q.words;
    for (auto _ : state)
        run(args);
}
BENCHMARK(plocate)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();

// The service on the tree: 10,000 files made in 100 new folders, a large
// folder deleted and another renamed; how long until the last is found, and
// searches meanwhile.
void changes(benchmark::State& state) {
    platform::Places places = platform::Places::of(platform::services::current());
    places.indexedPlaces = {tree().root};
    places.volumeRoots.clear();
    FileNameIndex index(platform::Drives::of(platform::services::current()), places);
    index.start();
    // Waits for the index to be ready before the timed loop, so that its start is not counted.
    while (!index.isReady())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The largest folders of the tree's first level stand in for the big ones.
    QStringList top = QDir(tree().root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    double lastFound = 0;
    std::vector<double> during;
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        // Searches without pause until stop is set. The main loop below starts searches too, so
        // index.search() runs on two threads at once.
        std::thread searcher([&] {
            while (!stop) {
                const auto start = Clock::now();
                index.search({QStringLiteral("zzchanged")}, FindKind::any, 20000);
                during.push_back(millis(Clock::now() - start));
            }
        });
        const QString made = tree().dir.path() + QStringLiteral("/tree/zz new");
        // 100 folders of 100 files make the 10,000 hits that the waiting loop below counts up to.
        for (int f = 0; f < 100; ++f) {
            const QString folder = made + QString::number(f);
            QDir().mkpath(folder);
            for (int i = 0; i < 100; ++i) {
                const int fd = ::open(
                    QFile::encodeName(folder + QStringLiteral("/zzchanged %1").arg(i)).constData(),
                    O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
                ::close(fd);
            }
        }
        if (top.size() >= 2) {
            QDir(tree().root + u'/' + top[0]).removeRecursively();
            QDir().rename(tree().root + u'/' + top[1], tree().root + QStringLiteral("/zzrenamed"));
        }
        // The clock starts once all changes are on disk, so found_after_ms leaves out the time
        // spent making them, while the benchmark's own time includes it.
        const auto changed = Clock::now();
        qsizetype seen = 0;
        while (seen < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Joined before seen is read, so the two threads never touch it at the same time.
            // Events are processed between the searches.
            std::thread once([&] {
                seen = index.search({QStringLiteral("zzchanged")}, FindKind::any, 20000).size();
            });
            once.join();
        }
        lastFound = millis(Clock::now() - changed);
        // The searcher must have ended before during is sorted and before the index is stopped.
        stop = true;
        searcher.join();
    }
    std::sort(during.begin(), during.end());
    state.counters["found_after_ms"] = lastFound;
    state.counters["search_p99_ms"] =
        during.empty() ? 0 : during[std::size_t(double(during.size() - 1) * 0.99)];
    index.stop();
}
// One iteration only: a second would find the new files already there and the first two folders
// gone.
BENCHMARK(changes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
