// Recent files. Reading a recently-used.xbel of 10,000 bookmarks cold, on
// pools of 8 and 2 threads, and again after one bookmark changed; gathering
// 1,000 documents that exist; the tiles of a recent-files row from 400
// gathered entries; and the main thread's part of a front-document check
// (the process's open files, the title's names, the filter).
#include "controller/QuillomarController.h"
#include "platform/Places.h"
#include "platform/Workers.h"
#include "platform/linux/DesktopRecentDocuments.h"
#include "platform/linux/RecentlyUsedXbel.h"
#include "recent/RecentFiles.h"
#include "recent/RecentPart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <benchmark/benchmark.h>

namespace {

// Builds the text of a recently-used list in memory, `count` bookmarks that differ in the number
// inside their href. The bookmark at index `changed` carries a later stamp in its four date
// attributes; the default of -1 matches no index, so all the stamps are then the same.
QByteArray xbel(int count, int changed = -1) {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\"\n"
        "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
        "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Both stamps have the same length, so two lists of the same count have the same size and
        // differ only within the changed bookmark.
        const QByteArray stamp =
            i == changed ? "2024-02-01T10:00:00.123456Z" : "2024-01-01T10:00:00.123456Z";
        out += "  <bookmark href=\"file:///home/user/Documents/project%20" + n + "/report%20" + n +
               ".odt\" added=\"" + stamp + "\" modified=\"" + stamp + "\" visited=\"" + stamp +
               "\">\n    <info>\n      <metadata owner=\"http://freedesktop.org\">\n"
               "        <mime:mime-type type=\"application/vnd.oasis.opendocument.text\"/>\n"
               "        <bookmark:applications>\n"
               "          <bookmark:application name=\"LibreOffice\" exec=\"&apos;soffice "
               "--writer %u&apos;\" modified=\"" +
               stamp +
               "\" count=\"3\"/>\n        </bookmark:applications>\n"
               "      </metadata>\n    </info>\n  </bookmark>\n";
    }
    return out + "</xbel>";
}

// The range argument is the number of pool threads. The bytes are static, so building the 10,000
// bookmarks happens once, outside the timed loop, and both arguments read the same text.
void BM_ReadRecentlyUsedCold(benchmark::State& state) {
    static const QByteArray bytes = xbel(10000);
    QThreadPool* pool = &platform::workers();
    // The pool is shared by the whole process, so its size is kept here and put back after the
    // loop; otherwise later benchmarks would run on 8 or 2 threads.
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(int(state.range(0)));
    for (auto _ : state) {
        // A new object each round is what makes the read cold: it can hold nothing from the round
        // before.
        platform::xdg::RecentlyUsedFile file{QString()};
        benchmark::DoNotOptimize(file.readBytes(bytes));
    }
    pool->setMaxThreadCount(threads);
    state.SetLabel("10,000 bookmarks, " + std::to_string(bytes.size() / 1024) + " KiB");
}
// Wall time is reported because the main thread's CPU time would not include work done on the
// pool's threads.
BENCHMARK(BM_ReadRecentlyUsedCold)->Arg(8)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One object lives through all rounds. It has read `before` ahead of the loop, so the first round
// gives it `after`, the second `before` again, and every read differs from the previous one in
// bookmark 5000 alone.
void BM_ReadRecentlyUsedOneChanged(benchmark::State& state) {
    static const QByteArray before = xbel(10000);
    static const QByteArray after = xbel(10000, 5000);
    platform::xdg::RecentlyUsedFile file{QString()};
    file.readBytes(before);
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.readBytes(flip ? before : after));
        flip = !flip;
    }
}
BENCHMARK(BM_ReadRecentlyUsedOneChanged)->Unit(benchmark::kMillisecond)->UseRealTime();

// A thousand documents that exist, in two applications' lists and the log.
struct ThousandDocuments final : platform::RecentDocuments {
    std::vector<platform::RecentList> made;
    // Writes the files and deals them out in turn: even numbers to the first list, odd to the
    // second, 500 each. Dates fall by one second per document, so each list runs from newest to
    // oldest.
    ThousandDocuments() {
        const QString home =
            platform::Places::of(platform::services::current()).home + QStringLiteral("/Recent");
        QDir().mkpath(home);
        made.resize(2);
        made[0].app = QStringLiteral("/usr/share/applications/a.desktop");
        made[1].app = QStringLiteral("/usr/share/applications/b.desktop");
        for (int i = 0; i < 1000; ++i) {
            const QString path = home + QStringLiteral("/doc %1.odt").arg(i);
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write("x");
            made[size_t(i % 2)].documents.push_back({path, 1.7e9 - i});
        }
    }
    // Only applicationLists() supplies documents; the other answers are empty, so the benchmarks
    // depend on the lists made above.
    std::vector<platform::RecentDocument> usedRecently() override { return {}; }
    std::vector<platform::RecentList> applicationLists() override { return made; }
    std::vector<platform::RecentList> officeLists() override { return {}; }
    std::optional<double> lastUsed(const QString&) override { return std::nullopt; }
    std::optional<QString> defaultApplication(const QString&) override { return std::nullopt; }
    std::vector<platform::DocumentType> documentTypes(const QString&) override { return {}; }
    bool isPackage(const QString&) override { return false; }
    std::optional<QStringList> filesNamed(const QString&) override { return std::nullopt; }
    QStringList openFiles(qint64) override { return {}; }
    QStringList categories(const QString&) override { return {}; }
};

void BM_GatherThousand(benchmark::State& state) {
    // Static because the library may call this function several times while settling the iteration
    // count; the files are then written only once.
    static ThousandDocuments source;
    // The lists give 20 each; the log gives the rest.
    QVariantMap log;
    // Each path maps to its date and application. Dereferencing both is sound since the
    // constructor sets them for every document.
    for (size_t l = 0; l < source.made.size(); ++l)
        for (const auto& doc : source.made[l].documents)
            log.insert(doc.path, QVariantList{*doc.date, *source.made[l].app});
    const platform::Places& places = platform::Places::of(platform::services::current());
    for (auto _ : state)
        benchmark::DoNotOptimize(RecentFiles::gather(places, source, log, 1.7e9));
}
BENCHMARK(BM_GatherThousand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecentItems400(benchmark::State& state) {
    static ThousandDocuments source;
    QuillomarController c;
    // Takes the two lists alternately, which restores the order of dates: i = 5 gives list 1,
    // document 2, which is "doc 5.odt".
    for (size_t i = 0; i < 400; ++i) {
        const auto& list = source.made[i % 2];
        c.recent().recentEntries.push_back(
            {list.documents[i / 2].path, *list.documents[i / 2].date, list.app, true});
    }
    const CustomTab tab{.name = QStringLiteral("Recent"), .paths = {}, .recentFiles = true};
    c.recent().recentItems(tab); // icons and thumbnails asked once, as a shown row has
    for (auto _ : state)
        benchmark::DoNotOptimize(c.recent().recentItems(tab));
}
BENCHMARK(BM_RecentItems400)->Unit(benchmark::kMicrosecond);

void BM_FrontDocumentCheck(benchmark::State& state) {
    platform::xdg::DesktopRecentDocuments source{QString()};
    // The benchmark asks about its own process, so the work depends on the files that process
    // holds open.
    const qint64 pid = QCoreApplication::applicationPid();
    const QString title = QStringLiteral("report 12.odt — Edited - LibreOffice Writer");
    const platform::Places& places = platform::Places::of(platform::services::current());
    for (auto _ : state) {
        int wanted = 0;
        // The title is searched only for paths that pass isWanted, and each match adds one.
        for (const QString& path : source.openFiles(pid))
            wanted += RecentFiles::isWanted(places, path, source) &&
                      title.contains(QFileInfo(path).fileName());
        benchmark::DoNotOptimize(wanted);
        benchmark::DoNotOptimize(RecentFiles::titleCandidates(title, QStringLiteral("Writer")));
    }
}
BENCHMARK(BM_FrontDocumentCheck)->Unit(benchmark::kMicrosecond);

} // namespace
