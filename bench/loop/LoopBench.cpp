// The whole loop as a user meets it, beside rofi in the same run: the real
// program on a display of the bench's own, with rows of N tiles written into a
// fresh home, and rofi (-dmenu over the same names, -show drun over the same
// desktop entries). Times each key from its XTest press to the end of the
// window's next repaint as XDamage reports it (the burst of drawing that
// follows, until 40 ms pass without any); process start to ready (the key tap
// installed; rofi: its window mapped); the hotkey to the panel mapped; and
// resident memory from /proc. Prints medians, p90 and ratios. The tiles are
// applications (desktop entries) or files (text, PDF and pictures written into
// the home, so icons and thumbnails are real); `--load` runs a standard load
// beside both programs for the whole run (every processor busy, and a writer
// that writes and fsyncs without pause).
//
//   bench_loop [--tiles 1000,10000] [--kinds apps,files] [--load none|cpu|disk|both]
//              [--keys 40] [--shows 10] [--no-rofi]
#include "Desktop.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

namespace {

using loop::Clock;
using loop::Desktop;
using loop::millis;

constexpr std::uint32_t BackSpace = 0xff08, Escape = 0xff1b, AltL = 0xffe9;
constexpr int TilesPerRow = 50;

struct Samples {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double at(double q) const {
        if (values.empty())
            return -1;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
    }
    double median() const { return at(0.5); }
    double p90() const { return at(0.9); }
};

// What one program measured at one size.
struct Figures {
    Samples some, nothing, first, ready, hotkey;
    double rssIdle = -1, pssIdle = -1, rssShown = -1, pssShown = -1, rssAfter = -1, pssAfter = -1;
    // The program's own account of its start steps and their times.
    QStringList startSteps;
};

// Names of letters that never hold q or x, so that a text with one of them
// matches nothing; deterministic, so every run types over the same names.
QStringList names(int count) {
    static const char* syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "te", "vo",
                                      "bi", "da", "fe", "go", "hu", "pa", "wi", "ten"};
    QStringList out;
    std::uint32_t seed = 12345;
    const auto pick = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return syllables[(seed >> 16) % 16];
    };
    for (int i = 0; i < count; ++i) {
        QString first = QString::fromLatin1(pick()) + QString::fromLatin1(pick());
        QString second =
            QString::fromLatin1(pick()) + QString::fromLatin1(pick()) + QString::fromLatin1(pick());
        first[0] = first[0].toUpper();
        second[0] = second[0].toUpper();
        out << QStringLiteral("%1 %2 %3").arg(first, second).arg(i);
    }
    return out;
}

enum class Kind { Apps, Files };

// A page of text as a small PDF of one page, its cross-reference table exact.
QByteArray pdfDocument(const QString& title) {
    const QByteArray text = title.toLatin1().replace('(', ' ').replace(')', ' ');
    const QByteArray content = "BT /F1 28 Tf 72 700 Td (" + text +
                               ") Tj 0 -40 Td /F1 12 Tf (A page written by the loop bench.) Tj ET";
    const QList<QByteArray> objects{
        "<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<</Font<</F1 4 0 R>>>>"
        "/Contents 5 0 R>>",
        "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
        "<</Length " + QByteArray::number(content.size()) + ">>\nstream\n" + content +
            "\nendstream"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<</Size " + QByteArray::number(objects.size() + 1) +
           "/Root 1 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A few different pictures in a format, encoded once and written many times.
QList<QByteArray> pictures(const char* format) {
    QList<QByteArray> out;
    for (int v = 0; v < 8; ++v) {
        QImage image(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] =
                    qRgb((x * (v + 1)) & 255, (y * (8 - v)) & 255, ((x ^ y) * 3 + v * 29) & 255);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        out << bytes;
    }
    return out;
}

// A home holding N desktop entries (rofi -show drun reads them), the same
// names as lines for rofi -dmenu, and the program's settings with rows of 50
// tiles: the desktop entries, or as many documents of those names (text, PDF,
// PNG and JPEG pictures in turn, one folder a row).
struct Home {
    QTemporaryDir dir;
    QString apps, namesFile;
    explicit Home(int tiles, Kind kind) {
        const QString root = dir.path();
        apps = root + QStringLiteral("/.local/share/applications");
        QDir().mkpath(apps);
        QDir().mkpath(root + QStringLiteral("/.config/Quillomar"));
        QDir().mkpath(root + QStringLiteral("/.cache"));
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QStringList all = names(tiles);
        namesFile = root + QStringLiteral("/names.txt");
        QFile lines(namesFile);
        lines.open(QIODevice::WriteOnly);
        const QList<QByteArray> png = kind == Kind::Files ? pictures("PNG") : QList<QByteArray>();
        const QList<QByteArray> jpeg = kind == Kind::Files ? pictures("JPEG") : QList<QByteArray>();
        QString rows = QStringLiteral("[");
        for (int i = 0; i < tiles; ++i) {
            const QString entryPath = apps + QStringLiteral("/app%1.desktop").arg(i);
            QFile entry(entryPath);
            entry.open(QIODevice::WriteOnly);
            entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n")
                            .arg(all[i])
                            .toUtf8());
            lines.write(all[i].toUtf8() + '\n');
            QString path = entryPath;
            if (kind == Kind::Files) {
                const QString folder =
                    root + QStringLiteral("/Documents/Folder %1").arg(i / TilesPerRow + 1);
                if (i % TilesPerRow == 0)
                    QDir().mkpath(folder);
                static const char* extensions[] = {"txt", "pdf", "png", "jpg"};
                path = QStringLiteral("%1/%2.%3")
                           .arg(folder, all[i], QString::fromLatin1(extensions[i % 4]));
                QFile document(path);
                document.open(QIODevice::WriteOnly);
                switch (i % 4) {
                case 0:
                    document.write(all[i].toUtf8() + "\n\n" +
                                   QByteArray("Notes written by the loop bench, line after "
                                              "line.\n")
                                       .repeated(20));
                    break;
                case 1:
                    document.write(pdfDocument(all[i]));
                    break;
                case 2:
                    document.write(png[(i / 4) % png.size()]);
                    break;
                default:
                    document.write(jpeg[(i / 4) % jpeg.size()]);
                    break;
                }
            }
            if (i % TilesPerRow == 0)
                rows += QStringLiteral("%1{\"name\":\"Row %2\",\"paths\":[")
                            .arg(i ? QStringLiteral(",") : QString())
                            .arg(i / TilesPerRow + 1);
            rows += QStringLiteral("%1\"%2\"")
                        .arg(i % TilesPerRow ? QStringLiteral(",") : QString(), path);
            if (i % TilesPerRow == TilesPerRow - 1 || i == tiles - 1)
                rows += QStringLiteral("]}");
        }
        rows += QStringLiteral("]");
        QFile settings(root + QStringLiteral("/.config/Quillomar/com.corvanelabs.quillomar.plist"));
        settings.open(QIODevice::WriteOnly);
        // The bench's desktop has no tray: the note a new home would get for
        // it is marked seen, or it would stand over the panel the bench summons.
        settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>noTrayNoteShown</key><true/>"
                       "<key>customTabs</key><data>" +
                       rows.toUtf8().toBase64() + "</data></dict></plist>\n");
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString root = dir.path();
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root);
        return env;
    }
};

// Resident and proportional set sizes in MB, from /proc.
std::pair<double, double> memory(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    double rss = -1, pss = -1;
    if (!file.open(QIODevice::ReadOnly))
        return {rss, pss};
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "Rss:")
            rss = parts[1].toDouble() / 1024;
        if (parts.size() >= 2 && parts[0] == "Pss:")
            pss = parts[1].toDouble() / 1024;
    }
    return {rss, pss};
}

// One key, timed from its press to the end of the repaint that follows.
bool timedKey(Desktop& d, std::uint32_t keysym, Samples* into) {
    d.drain();
    const auto pressed = d.tap(keysym);
    const auto drawn = d.waitForDrawing(3);
    if (!drawn)
        return false;
    if (into)
        into->add(millis(*drawn - pressed));
    d.settle(30, 1);
    return true;
}

// Keys that swap one letter in and out after a text already typed, each timed.
bool alternate(Desktop& d, std::uint32_t letter, int keys, Samples& into) {
    for (int i = 0; i < keys; ++i)
        if (!timedKey(d, i % 2 ? BackSpace : letter, &into))
            return false;
    return true;
}

// Escape clears the search, the next one puts the panel away; pressed until
// the window is unmapped, so a key the panel took late cannot leave it shown.
bool putAway(Desktop& d) {
    d.drain();
    for (int i = 0; i < 4; ++i) {
        d.tap(Escape);
        if (d.waitFor(XCB_UNMAP_NOTIFY, 2))
            return true;
    }
    return false;
}

// "qxqx", then "qxqxq" and "qxqx" in turn: no name holds a q or an x, and
// texts of four letters or more are also tried tolerantly against every name.
bool matchNothing(Desktop& d, int keys, Samples& into) {
    for (std::uint32_t letter : {'q', 'x', 'q', 'x'})
        if (!timedKey(d, letter, nullptr))
            return false;
    return alternate(d, 'q', keys, into);
}

// The program is kept off the network where the system lets a user make a
// namespace with only the loopback.
std::pair<QString, QStringList> offline(const QString& program) {
    static const bool allowed =
        QProcess::execute(QStringLiteral("unshare"),
                          {QStringLiteral("-rn"), QStringLiteral("true")}) == 0;
    if (!allowed)
        return {program, {}};
    return {QStringLiteral("unshare"), {QStringLiteral("-rn"), program}};
}

bool saysWithin(const QString& file, const QByteArray& text, double capSeconds) {
    const auto until =
        Clock::now() + std::chrono::milliseconds(static_cast<int>(capSeconds * 1000));
    while (Clock::now() < until) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

QString quillomar(Desktop& d, const Home& home, const QString& program, int keys, int shows,
                  Figures& f) {
    QProcessEnvironment env = home.environment();
    // The program says when its key tap is installed, and what each start step took.
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("quillomar.hotkeys.debug=true;quillomar.start.debug=true"));
    const QString log = home.dir.path() + QStringLiteral("/program.log");
    const auto command = offline(program);
    d.drain();
    const auto started = Clock::now();
    auto process = d.start(command.first, command.second, env, log);
    if (!process)
        return QStringLiteral("the program did not start");
    if (!saysWithin(log, "the key tap is installed", 60))
        return QStringLiteral("the program's key tap was never installed (see %1)").arg(log);
    f.ready.add(millis(Clock::now() - started));
    // Whatever start-up left for later is done before anything is timed.
    d.settle(500, 30);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::tie(f.rssIdle, f.pssIdle) = memory(process->processId());
    if (QFile file(log); file.open(QIODevice::ReadOnly))
        for (const QByteArray& text : file.readAll().split('\n'))
            if (text.startsWith("quillomar.start: "))
                f.startSteps << QString::fromUtf8(text.mid(17));

    for (int show = 0; show < shows; ++show) {
        d.drain();
        d.tap(AltL);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        d.press(AltL, true);
        const auto pressed = Clock::now();
        const auto mapped = d.waitFor(XCB_MAP_NOTIFY, 5);
        d.press(AltL, false);
        if (!mapped)
            return QStringLiteral("a double tap of Alt did not bring the panel up");
        f.hotkey.add(millis(*mapped - pressed));
        d.settle(300, 10);
        if (!timedKey(d, 'k', &f.first))
            return QStringLiteral("the first key drew nothing");
        if (show + 1 == shows)
            break;
        if (!putAway(d))
            return QStringLiteral("Escape did not put the panel away");
        d.settle(300, 10);
    }
    // "k" stands typed: "ka" matches fewer, "k" again more.
    if (!alternate(d, 'a', keys, f.some))
        return QStringLiteral("a key while matching some drew nothing");
    std::tie(f.rssShown, f.pssShown) = memory(process->processId());
    timedKey(d, BackSpace, nullptr);
    if (!matchNothing(d, keys, f.nothing))
        return QStringLiteral("a key while matching nothing drew nothing");
    putAway(d);
    d.settle(500, 10);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::tie(f.rssAfter, f.pssAfter) = memory(process->processId());
    process->terminate();
    process->waitForFinished(5000);
    return {};
}

QString rofi(Desktop& d, const Home& home, bool dmenu, int keys, int rounds, Figures& f) {
    for (int round = 0; round < rounds; ++round) {
        const bool last = round + 1 == rounds;
        d.drain();
        const auto started = Clock::now();
        auto process = d.start(QStringLiteral("rofi"),
                               dmenu ? QStringList{QStringLiteral("-dmenu")}
                                     : QStringList{QStringLiteral("-show"), QStringLiteral("drun")},
                               home.environment(), {}, dmenu ? home.namesFile : QString());
        if (!process)
            return QStringLiteral("rofi did not start");
        const auto mapped = d.waitFor(XCB_MAP_NOTIFY, 30);
        if (!mapped)
            return QStringLiteral("rofi never showed its window");
        f.ready.add(millis(*mapped - started));
        d.settle(300, 10);
        if (!timedKey(d, 'k', &f.first))
            return QStringLiteral("rofi drew nothing after the first key");
        if (last) {
            if (!alternate(d, 'a', keys, f.some))
                return QStringLiteral("rofi drew nothing while matching some");
            std::tie(f.rssShown, f.pssShown) = memory(process->processId());
            timedKey(d, BackSpace, nullptr);
            if (!matchNothing(d, keys, f.nothing))
                return QStringLiteral("rofi drew nothing while matching nothing");
        }
        d.drain();
        d.tap(Escape);
        d.waitFor(XCB_UNMAP_NOTIFY, 5);
        process->waitForFinished(3000);
        d.settle(200, 5);
    }
    return {};
}

// The standard load beside both programs: stress-ng keeping every processor
// busy and a writer that writes and fsyncs without pause, for the whole run.
// The load ends with the bench, even when the bench is killed.
class Load {
public:
    Load(bool cpu, bool disk) {
        const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
        if (cpu)
            begin({QStringLiteral("--cpu"), QString::number(processors)});
        if (disk)
            begin({QStringLiteral("--hdd"), QStringLiteral("1"), QStringLiteral("--hdd-opts"),
                   QStringLiteral("wr-seq,fsync"), QStringLiteral("--hdd-bytes"),
                   QStringLiteral("256M"), QStringLiteral("--temp-path"), m_dir.path()});
        // Started and still running a moment later, or it failed.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (const auto& process : m_processes)
            if (process->state() != QProcess::Running && error.isEmpty())
                error = QStringLiteral("stress-ng stopped at once: %1")
                            .arg(QString::fromLocal8Bit(process->readAllStandardError()));
    }
    ~Load() {
        for (const auto& process : m_processes) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

    QString error;
    QStringList commands;

private:
    void begin(QStringList arguments) {
        arguments << QStringLiteral("--quiet");
        commands << QStringLiteral("stress-ng ") + arguments.join(QLatin1Char(' '));
        auto process = std::make_unique<QProcess>();
        process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(QStringLiteral("stress-ng"), arguments);
        if (!process->waitForStarted(5000) && error.isEmpty())
            error = QStringLiteral("stress-ng did not start (scripts/install-deps.sh installs it)");
        m_processes.push_back(std::move(process));
    }
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The one-minute load average, read every second for as long as the bench runs.
class LoadMeter {
public:
    LoadMeter()
        : m_thread([this] {
              std::unique_lock lock(m_mutex);
              while (!m_stop) {
                  QFile f(QStringLiteral("/proc/loadavg"));
                  if (f.open(QIODevice::ReadOnly))
                      m_samples.push_back(f.readAll().split(' ').value(0).toDouble());
                  m_wake.wait_for(lock, std::chrono::seconds(1));
              }
          }) {}
    ~LoadMeter() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    std::size_t mark() {
        std::lock_guard lock(m_mutex);
        return m_samples.size();
    }
    // The mean and the highest one-minute load since a mark.
    QString since(std::size_t from) {
        std::lock_guard lock(m_mutex);
        if (from >= m_samples.size())
            return QStringLiteral("-");
        double sum = 0, top = 0;
        for (std::size_t i = from; i < m_samples.size(); ++i) {
            sum += m_samples[i];
            top = std::max(top, m_samples[i]);
        }
        return QStringLiteral("mean %1, highest %2")
            .arg(sum / double(m_samples.size() - from), 0, 'f', 1)
            .arg(top, 0, 'f', 1);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::vector<double> m_samples;
    std::thread m_thread;
};

QString cell(const Samples& s) {
    if (s.values.empty())
        return QStringLiteral("-");
    return QStringLiteral("%1 (p90 %2)").arg(s.median(), 0, 'f', 1).arg(s.p90(), 0, 'f', 1);
}
QString ratio(double a, double b) {
    return a < 0 || b <= 0 ? QStringLiteral("-") : QString::number(a / b, 'f', 2);
}
QString mb(double rss, double pss) {
    return rss < 0 ? QStringLiteral("-")
                   : QStringLiteral("%1 / %2").arg(rss, 0, 'f', 1).arg(pss, 0, 'f', 1);
}
QString load() {
    QFile f(QStringLiteral("/proc/loadavg"));
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> sizes{1000, 10000};
    QList<Kind> kinds{Kind::Apps, Kind::Files};
    QString loadName = QStringLiteral("none");
    int keys = 40, shows = 10;
    bool withRofi = true;
    bool usage = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size() && !usage; ++i) {
        if (args[i] == QLatin1String("--tiles") && i + 1 < args.size()) {
            sizes.clear();
            for (const QString& n : args[++i].split(QLatin1Char(',')))
                sizes << n.toInt();
        } else if (args[i] == QLatin1String("--kinds") && i + 1 < args.size()) {
            kinds.clear();
            for (const QString& k : args[++i].split(QLatin1Char(','))) {
                if (k == QLatin1String("apps"))
                    kinds << Kind::Apps;
                else if (k == QLatin1String("files"))
                    kinds << Kind::Files;
                else
                    usage = true;
            }
        } else if (args[i] == QLatin1String("--load") && i + 1 < args.size()) {
            loadName = args[++i];
            usage = !QStringList{QStringLiteral("none"), QStringLiteral("cpu"),
                                 QStringLiteral("disk"), QStringLiteral("both")}
                         .contains(loadName);
        } else if (args[i] == QLatin1String("--keys") && i + 1 < args.size()) {
            keys = std::max(2, args[++i].toInt());
        } else if (args[i] == QLatin1String("--shows") && i + 1 < args.size()) {
            shows = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--no-rofi")) {
            withRofi = false;
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr,
                     "usage: %s [--tiles 1000,10000] [--kinds apps,files] "
                     "[--load none|cpu|disk|both] [--keys 40] [--shows 10] [--no-rofi]\n",
                     argv[0]);
        return 2;
    }
    QTextStream out(stdout);
    if (withRofi && QStandardPaths::findExecutable(QStringLiteral("rofi")).isEmpty()) {
        out << "rofi is not installed (scripts/install-deps.sh installs it): measured alone\n";
        withRofi = false;
    }
    const bool cpuLoad = loadName == QLatin1String("cpu") || loadName == QLatin1String("both");
    const bool diskLoad = loadName == QLatin1String("disk") || loadName == QLatin1String("both");
    if ((cpuLoad || diskLoad) &&
        QStandardPaths::findExecutable(QStringLiteral("stress-ng")).isEmpty()) {
        out << "stress-ng is not installed (scripts/install-deps.sh installs it)\n";
        return 1;
    }
    Desktop d;
    if (!d.error.isEmpty()) {
        out << "skipped: " << d.error << "\n";
        return 0;
    }
    LoadMeter meter;
    out << "load average before: " << load() << " (" << std::thread::hardware_concurrency()
        << " processors)\n";
    std::unique_ptr<Load> busy;
    if (cpuLoad || diskLoad) {
        busy = std::make_unique<Load>(cpuLoad, diskLoad);
        if (!busy->error.isEmpty()) {
            out << "the load did not start: " << busy->error << "\n";
            return 1;
        }
        out << "load " << loadName
            << " for the whole run: " << busy->commands.join(QStringLiteral("; ")) << "\n";
    }
    out.flush();
    bool failed = false;
    for (Kind kind : kinds)
        for (int tiles : sizes) {
            const QString what = QStringLiteral("%1 %2 tiles")
                                     .arg(tiles)
                                     .arg(kind == Kind::Apps ? "application" : "file");
            const std::size_t from = meter.mark();
            Home home(tiles, kind);
            Figures q, dm, dr;
            QString error = quillomar(d, home, QStringLiteral(QUILLOMAR_PROGRAM), keys, shows, q);
            if (error.isEmpty() && withRofi)
                error = rofi(d, home, true, keys, shows, dm);
            if (error.isEmpty() && withRofi)
                error = rofi(d, home, false, keys, shows, dr);
            if (!error.isEmpty()) {
                out << what << ": " << error << "\n";
                failed = true;
                out.flush();
                continue;
            }
            out << "\n"
                << what << ", " << keys << " keys each, " << shows << " shows, load " << loadName
                << " (load average " << meter.since(from)
                << "); milliseconds, median (p90); ratio = Quillomar / rofi -dmenu\n";
            const auto line = [&out](const QString& what, const QString& a, const QString& b,
                                     const QString& c, const QString& r) {
                out << qSetFieldWidth(28) << Qt::left << what << qSetFieldWidth(22) << a << b << c
                    << qSetFieldWidth(0) << r << "\n";
            };
            line(QStringLiteral("what"), QStringLiteral("Quillomar"), QStringLiteral("rofi -dmenu"),
                 QStringLiteral("rofi -show drun"), QStringLiteral("ratio (p90 ratio)"));
            const auto row = [&](const char* what, const Samples& a, const Samples& b,
                                 const Samples& c) {
                line(QString::fromLatin1(what), cell(a), cell(b), cell(c),
                     QStringLiteral("%1 (%2)").arg(ratio(a.median(), b.median()),
                                                   ratio(a.p90(), b.p90())));
            };
            row("key, matching some", q.some, dm.some, dr.some);
            row("key, matching nothing", q.nothing, dm.nothing, dr.nothing);
            row("first key after showing", q.first, dm.first, dr.first);
            line(QStringLiteral("first key / later key"),
                 QStringLiteral("%1 (%2)").arg(ratio(q.first.median(), q.some.median()),
                                               ratio(q.first.p90(), q.some.p90())),
                 QString(), QString(), QString());
            line(QStringLiteral("start → ready | mapped"), cell(q.ready), cell(dm.ready),
                 cell(dr.ready),
                 QStringLiteral("%1 (%2) vs drun")
                     .arg(ratio(q.ready.median(), dr.ready.median()),
                          ratio(q.ready.p90(), dr.ready.p90())));
            line(QStringLiteral("hotkey → mapped"), cell(q.hotkey), QString(), QString(),
                 QStringLiteral("%1 (%2) of drun start")
                     .arg(ratio(q.hotkey.median(), dr.ready.median()),
                          ratio(q.hotkey.p90(), dr.ready.p90())));
            line(QStringLiteral("RSS / PSS MB idle"), mb(q.rssIdle, q.pssIdle), QString(),
                 QString(), QString());
            line(QStringLiteral("RSS / PSS MB shown"), mb(q.rssShown, q.pssShown),
                 mb(dm.rssShown, dm.pssShown), mb(dr.rssShown, dr.pssShown), QString());
            line(QStringLiteral("RSS / PSS MB hidden again"), mb(q.rssAfter, q.pssAfter), QString(),
                 QString(), QString());
            out << "Quillomar's start steps: " << q.startSteps.join(QStringLiteral("; ")) << "\n";
            out.flush();
        }
    busy.reset();
    out << "\nload average after: " << load() << "\n";
    return failed ? 1 : 0;
}
