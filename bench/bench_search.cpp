// The search as the user feels it: one keystroke from the key event through
// the rows view's dispatch, the editing, the whole search pass and a
// synchronous repaint of the panel, on 1,000 and 10,000 tiles, for a text
// that matches some tiles and one that matches none (the tolerant path).
// Each keystroke is timed alone; the median and the 99th percentile are
// reported as counters (milliseconds). The first key after a showing, which
// brings the search bar, is timed beside the key after it. And what matching one tile costs,
// which the rows view asks for every tile on every redraw while the user types.
#include "app/StartupPart.h"
#include "commands/CommandsPart.h"
#include "commands/ReadingAs.h"
#include "controller/QuillomarController.h"
#include "model/SwitcherRow.h"
#include "panel/PanelPart.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "widgets/KeyablePanel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void matchOne(benchmark::State& state, const QString& name, const QString& typed) {
    QuillomarController c;
    c.commands().setSearchText(typed);
    const SwitcherItem tile{.name = name};
    for (auto _ : state)
        benchmark::DoNotOptimize(c.matches(tile));
}

void BM_matchesAscii(benchmark::State& state) {
    matchOne(state, QStringLiteral("Google Chrome"), QStringLiteral("chrome"));
}
BENCHMARK(BM_matchesAscii);

void BM_matchesAsciiAcrossSpaces(benchmark::State& state) {
    matchOne(state, QStringLiteral("Visual Studio Code"), QStringLiteral("studioc"));
}
BENCHMARK(BM_matchesAsciiAcrossSpaces);

void BM_matchesAccented(benchmark::State& state) {
    matchOne(state, QStringLiteral("Éditeur de texte à café"), QStringLiteral("CAFE"));
}
BENCHMARK(BM_matchesAccented);

void BM_matchesNone(benchmark::State& state) {
    matchOne(state, QStringLiteral("Straße und Gärten"), QStringLiteral("zzzz"));
}
BENCHMARK(BM_matchesNone);

// One row of 10,000 tiles named by two words and a number ("report budget 12").
void fillWordRow(QuillomarController& c) {
    const char* words[] = {"report", "budget", "holiday", "notes", "invoice", "draft",
                           "photo",  "letter", "summary", "plan",  "agenda",  "music"};
    std::vector<SwitcherItem> items;
    for (int i = 0; i < 10000; ++i)
        items.push_back(SwitcherItem{.name = QStringLiteral("%1 %2 %3")
                                                 .arg(QString::fromLatin1(words[i % 12]),
                                                      QString::fromLatin1(words[(i / 12) % 12]))
                                                 .arg(i)});
    c.panel().rows.emplace_back(QStringLiteral("R"), std::move(items));
}

// One tolerant pass over 10,000 tiles (a mistyped query matching nothing by
// name), with the names' cut into characters kept from the pass before (1) or
// thrown away before each pass (0), as every keystroke used to cut them.
void BM_tolerantPass(benchmark::State& state) {
    QuillomarController c;
    fillWordRow(c);
    c.commands().setSearchText(QStringLiteral("sumary"));
    test::readTolerantly(c.commands());
    const bool kept = state.range(0) == 1;
    benchmark::DoNotOptimize(c.commands().searchMatches());
    for (auto _ : state) {
        if (!kept) {
            for (const SwitcherItem& item : c.panel().rows[0].items)
                item.foldedName().cut.reset();
        }
        benchmark::DoNotOptimize(c.commands().searchMatches());
    }
}
BENCHMARK(BM_tolerantPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The search pass alone after a key, over 10,000 tiles in memory, for a text
// matching many tiles from the first (0) and one matching only the last (1).
void BM_searchPass(benchmark::State& state) {
    QuillomarController c;
    fillWordRow(c);
    c.commands().setSearchText(state.range(0) == 0 ? QStringLiteral("rep")
                                                   : QStringLiteral("9999"));
    c.commands().applySearch(false);
    for (auto _ : state)
        c.commands().applySearch(false);
    state.counters["matches"] = double(c.commands().searchReading.matches.size());
}
BENCHMARK(BM_searchPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The search pass after a key over 10,000 tiles with the processor's caches
// emptied before each, as drawing and other programs leave them between keys,
// so every tile's name comes from memory: for a text matching some tiles (0)
// and one matching none, tried tolerantly too (1). Each tile also keeps a
// path, so that the names lie apart as in the program.
void BM_searchPassCold(benchmark::State& state) {
    QuillomarController c;
    const char* syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "te", "vo",
                               "bi", "da", "fe", "go", "hu", "pa", "wi", "ten"};
    std::vector<SwitcherItem> items;
    for (int i = 0; i < 10000; ++i) {
        const auto s = [&](int k) { return QString::fromLatin1(syllables[(i * 7 + k * 5) % 16]); };
        const QString path = QStringLiteral("/usr/share/applications/tile-%1.desktop").arg(i);
        items.push_back(SwitcherItem{.name = QStringLiteral("%1%2 %3%4%5 %6")
                                                 .arg(s(0), s(1), s(2), s(3), s(4))
                                                 .arg(i)
                                                 .replace(0, 1, s(0).at(0).toUpper()),
                                     .filePath = path,
                                     .pinnedPath = path});
    }
    c.panel().rows.emplace_back(QStringLiteral("R"), std::move(items));
    c.commands().setSearchText(state.range(0) == 0 ? QStringLiteral("ka") : QStringLiteral("qxqx"));
    c.commands().applySearch(false);
    std::vector<char> elsewhere(64 << 20);
    for (auto _ : state) {
        for (size_t i = 0; i < elsewhere.size(); i += 64)
            ++elsewhere[i];
        benchmark::DoNotOptimize(elsewhere.data());
        const auto start = std::chrono::steady_clock::now();
        c.commands().applySearch(false);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
    state.counters["matches"] = double(c.commands().searchReading.matches.size());
}
BENCHMARK(BM_searchPassCold)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Files with names of a few words each, made once.
const QStringList& files() {
    static QTemporaryDir* dir = new QTemporaryDir;
    static const QStringList list = [] {
        const char* words[] = {"report", "budget", "holiday", "notes", "invoice", "draft",
                               "photo",  "letter", "summary", "plan",  "agenda",  "music"};
        QStringList out;
        for (int i = 0; i < 10000; ++i) {
            const QString path = QStringLiteral("%1/%2 %3 %4.txt")
                                     .arg(dir->path(), QString::fromLatin1(words[i % 12]),
                                          QString::fromLatin1(words[(i / 12) % 12]))
                                     .arg(i);
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
            out << path;
        }
        return out;
    }();
    return list;
}

void keystrokes(benchmark::State& state, const QString& typed) {
    const int tiles = int(state.range(0));
    const int perRow = tiles >= 10000 ? 50 : 25;
    QuillomarController c;
    for (int r = 0; r < tiles / perRow; ++r)
        c.startup().customTabs.push_back(
            CustomTab{QStringLiteral("Row %1").arg(r), files().mid(r * perRow, perRow)});
    c.panel().buildPanel();
    c.panel().show();
    QApplication::processEvents();
    SwitcherView* view = c.view().switcherView;

    std::vector<double> ms;
    const auto press = [&](int key, const QString& text) {
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(view, &e);
        c.panel().panel->repaint();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ms.push_back(took.count() * 1000);
        return took.count();
    };
    for (auto _ : state) {
        double seconds = 0;
        for (const QChar ch : typed)
            seconds += press(Qt::Key_A, QString(ch));
        for (qsizetype i = 0; i < typed.size(); ++i)
            seconds += press(Qt::Key_Backspace, QString());
        state.SetIterationTime(seconds);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["keys"] = double(ms.size());
    c.panel().dismiss();
}

// The first key after each showing, which brings the search bar, beside the
// key after it: each show is outside the timing.
void BM_firstKey(benchmark::State& state) {
    const int tiles = int(state.range(0));
    const int perRow = tiles >= 10000 ? 50 : 25;
    QuillomarController c;
    for (int r = 0; r < tiles / perRow; ++r)
        c.startup().customTabs.push_back(
            CustomTab{QStringLiteral("Row %1").arg(r), files().mid(r * perRow, perRow)});
    c.panel().buildPanel();
    std::vector<double> first, later;
    const auto press = [&](const QString& text, std::vector<double>& into) {
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
        QApplication::sendEvent(c.view().switcherView, &e);
        c.panel().panel->repaint();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        into.push_back(took.count() * 1000);
        return took.count();
    };
    for (auto _ : state) {
        c.panel().show();
        c.panel().panel->repaint();
        // The moment a user takes to start typing.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 100)
            QApplication::processEvents();
        state.SetIterationTime(press(QStringLiteral("r"), first));
        press(QStringLiteral("e"), later);
        c.panel().dismiss();
        QApplication::processEvents();
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["first_ms"] = median(first);
    state.counters["later_ms"] = median(later);
    state.counters["first_over_later"] = median(first) / median(later);
}
BENCHMARK(BM_firstKey)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each keystroke bench: 1,000 and 10,000 tiles, timed by hand, long enough
// for a steady median.
void keystrokeSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
}

void BM_keystrokeMatchingSome(benchmark::State& state) {
    keystrokes(state, QStringLiteral("rep"));
}
BENCHMARK(BM_keystrokeMatchingSome)->Apply(keystrokeSizes);

// Digits that match fewer names with each key, the last only the last tile:
// the first match comes late in the pass.
void BM_keystrokeMatchingFew(benchmark::State& state) {
    keystrokes(state, QStringLiteral("9999"));
}
BENCHMARK(BM_keystrokeMatchingFew)->Apply(keystrokeSizes);

void BM_keystrokeMatchingNone(benchmark::State& state) {
    keystrokes(state, QStringLiteral("zqxjv"));
}
BENCHMARK(BM_keystrokeMatchingNone)->Apply(keystrokeSizes);

} // namespace
