// Reading files made to take all memory or time: a 64 KiB web shortcut whose
// one long string is referred to from every slot of an array, and a 10,000-
// character text that makes template matching try every way to split it.
// Each reports the peak memory the process gained ("peakMB").

#include "language/Translator.h"
#include "platform/plist/Plist.h"
#include "support/CraftedFiles.h"
#include "tiles/Websites.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <limits>
#include <memory>

namespace {

qint64 statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Resets the peak to the current size, so the peak afterwards is what the
// measured code added.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void reportPeak(benchmark::State& state, qint64 baseKb) {
    state.counters["peakMB"] = double(statusKb("VmHWM:") - baseKb) / 1024.0;
}

void BM_WebShortcut_Amplifying64KiB(benchmark::State& state) {
    const QString path = QDir::homePath() + QStringLiteral("/amplifying.webloc");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(crafted::amplifyingPlist(64 * 1024)) < 0) {
        state.SkipWithError("cannot write the shortcut");
        return;
    }
    file.close();
    resetPeak();
    const qint64 base = statusKb("VmRSS:");
    for (auto _ : state)
        benchmark::DoNotOptimize(tiles::webAddress(QUrl::fromLocalFile(path)));
    reportPeak(state, base);
}

// The same file read with no cap on its expanded size: sharing alone keeps
// the tree as small as the file.
void BM_Plist_Amplifying64KiB_Uncapped(benchmark::State& state) {
    const QByteArray bytes = crafted::amplifyingPlist(64 * 1024);
    platform::plist::ParseOptions options;
    options.maxExpandedBytes = std::numeric_limits<qint64>::max();
    resetPeak();
    const qint64 base = statusKb("VmRSS:");
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::plist::parse(bytes, options));
    reportPeak(state, base);
}

// "{0} BPM: ♩ {1} ms · ♪ {2} ms · 1/16 {3} ms · dotted ♪ {4} ms" with each of
// its first three pieces repeated a third of the text and no "dotted": the
// text fits no row, after every way to split it has been tried.
QString backtrackingText(qsizetype length) {
    const QString units[] = {QStringLiteral(" BPM: ♩ 5"), QStringLiteral(" ms · ♪ 5"),
                             QStringLiteral(" ms · 1/16 5")};
    QString text;
    for (const QString& unit : units)
        while (text.size() + unit.size() <= (length - 3) * (&unit - units + 1) / 3)
            text += unit;
    text += QStringLiteral(" ms");
    // The tempo's digits make up the length.
    return QString(length - text.size(), u'1') + text;
}

// A dialog text naming a row whose long name repeats the text's own pieces.
QString longRowNameText(qsizetype length) {
    const QString head = QStringLiteral("Everything in “");
    const QString tail = QStringLiteral("” goes to the end of “Work”, and the “Old” row is "
                                        "removed.\n\nChanged your mind afterwards? Choose Undo "
                                        "(⌘Z).");
    const QString unit = QStringLiteral("Lists ” goes to the end of “ é ");
    QString name;
    while (head.size() + name.size() + unit.size() + tail.size() <= length)
        name += unit;
    name += QString(length - head.size() - name.size() - tail.size(), u'x');
    return head + name + tail;
}

void translateFresh(benchmark::State& state, const QString& text) {
    std::unique_ptr<Translator> translator;
    resetPeak();
    const qint64 base = statusKb("VmRSS:");
    for (auto _ : state) {
        state.PauseTiming();
        translator = std::make_unique<Translator>(Translator::french());
        state.ResumeTiming();
        benchmark::DoNotOptimize(translator->translate(text));
    }
    reportPeak(state, base);
}

void BM_Translate_Backtracking10000(benchmark::State& state) {
    translateFresh(state, backtrackingText(10000));
}

void BM_Translate_LongRowName10000(benchmark::State& state) {
    translateFresh(state, longRowNameText(10000));
}

BENCHMARK(BM_WebShortcut_Amplifying64KiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plist_Amplifying64KiB_Uncapped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Translate_Backtracking10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Translate_LongRowName10000)->Unit(benchmark::kMillisecond);

} // namespace
