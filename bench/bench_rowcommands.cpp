// Row commands on 200 rows x 50 entries with the settings written to a file:
// an edit with its undo step, save and rebuild, and its undo; the rebuild
// alone, to take it out; the drop checks the rows view asks at every drag
// event; a drag across 199 rows; tidying pair identifiers on 1,000 rows.
#include "app/StartupPart.h"
#include "bench/support/PanelSteps.h"
#include "controller/QuillomarController.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditingPart.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

QTemporaryDir& rowsScratch() {
    static QTemporaryDir dir;
    return dir;
}

// Web addresses need no look at the disk. Every third pair of rows shares a
// line.
std::vector<CustomTab> storedRows(int count, int entries) {
    std::vector<CustomTab> rows;
    for (int r = 0; r < count; ++r) {
        CustomTab tab{QStringLiteral("Row %1").arg(r), {}};
        for (int e = 0; e < entries; ++e)
            tab.paths << QStringLiteral("https://site%1.example/page/%2").arg(r).arg(e);
        if (r % 6 < 2)
            tab.pairID = QStringLiteral("PAIR-%1").arg(r / 6);
        rows.push_back(std::move(tab));
    }
    return rows;
}

struct Fixture {
    Fixture() : store(rowsScratch().filePath(QStringLiteral("settings.plist"))) {
        platform::SettingsStore::setStandard(&store);
        // The main thread's share of each rebuild is measured: the worker's
        // look that follows it is left out.
        bench::leaveOutWorkersLooks(c);
        c.startup().customTabs = storedRows(200, 50);
        c.startup().runningPosition = 100;
        c.startup().saveTabs();
        bench::reloadRows(c);
    }
    ~Fixture() { platform::SettingsStore::setStandard(nullptr); }
    platform::SettingsStore store;
    QuillomarController c;
};

void BM_Rebuild200x50(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        bench::reloadRows(f.c);
}
BENCHMARK(BM_Rebuild200x50)->Unit(benchmark::kMillisecond);

// Each edit is followed by its undo, so every iteration starts alike.
template <typename Edit> void editAndUndo(benchmark::State& state, Edit edit) {
    Fixture f;
    for (auto _ : state) {
        edit(f.c);
        f.c.undo();
    }
    state.counters["saves"] = 2;
}

void BM_HideRowAndUndo(benchmark::State& state) {
    editAndUndo(state, [](QuillomarController& c) { c.rowEditing().hideRow(50); });
}
BENCHMARK(BM_HideRowAndUndo)->Unit(benchmark::kMillisecond);

void BM_PlaceSideBySideAndUndo(benchmark::State& state) {
    editAndUndo(state,
                [](QuillomarController& c) { c.rowEditing().placeRowBeside(150, 20, true); });
}
BENCHMARK(BM_PlaceSideBySideAndUndo)->Unit(benchmark::kMillisecond);

void BM_CombineRowAndUndo(benchmark::State& state) {
    // Into an empty row, which asks nothing.
    Fixture f;
    f.c.startup().customTabs[10].paths.clear();
    bench::reloadRows(f.c);
    for (auto _ : state) {
        f.c.rowEditing().combineRow(30, 10);
        f.c.undo();
    }
}
BENCHMARK(BM_CombineRowAndUndo)->Unit(benchmark::kMillisecond);

void BM_CanCombineRows(benchmark::State& state) {
    Fixture f;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.c.canCombineRows(i % 200, 199 - i % 200));
        ++i;
    }
}
BENCHMARK(BM_CanCombineRows)->Unit(benchmark::kNanosecond);

void BM_CanPlaceRowBeside(benchmark::State& state) {
    Fixture f;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.c.canPlaceRowBeside(i % 200, 199 - i % 200));
        ++i;
    }
}
BENCHMARK(BM_CanPlaceRowBeside)->Unit(benchmark::kNanosecond);

// There and back: 199 steps each way, each stored once and rebuilt once.
void BM_MoveRowAcross199(benchmark::State& state) {
    Fixture f;
    bool down = true;
    for (auto _ : state) {
        f.c.rowEditing().moveRow(down ? 0 : 200, down ? 200 : 0);
        down = !down;
    }
}
BENCHMARK(BM_MoveRowAcross199)->Unit(benchmark::kMillisecond);

void BM_TidySplitGroups1000(benchmark::State& state) {
    platform::SettingsStore store;
    platform::SettingsStore::setStandard(&store);
    QuillomarController c;
    c.startup().customTabs = storedRows(1000, 1);
    for (auto _ : state)
        c.rowEditing().tidySplitGroups();
    platform::SettingsStore::setStandard(nullptr);
}
BENCHMARK(BM_TidySplitGroups1000)->Unit(benchmark::kMicrosecond);

// The worst case: every identifier stands apart, so each is counted.
void BM_TidySplitGroups1000Apart(benchmark::State& state) {
    platform::SettingsStore store;
    platform::SettingsStore::setStandard(&store);
    QuillomarController c;
    std::vector<CustomTab> rows = storedRows(1000, 1);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].pairID = QStringLiteral("APART-%1").arg(i % 500);
    // Each identifier is held twice, so nothing changes between runs.
    c.startup().customTabs = rows;
    for (auto _ : state)
        c.rowEditing().tidySplitGroups();
    platform::SettingsStore::setStandard(nullptr);
}
BENCHMARK(BM_TidySplitGroups1000Apart)->Unit(benchmark::kMicrosecond);

// What an edit adds to the rebuild: its undo step and the save.
void BM_UndoStepAndSave200x50(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.c.startup().rememberForUndo(QStringLiteral("Hide Row"));
        f.c.startup().customTabs[50].hidden = !f.c.startup().customTabs[50].hidden.value_or(false);
        f.c.startup().saveTabs();
    }
}
BENCHMARK(BM_UndoStepAndSave200x50)->Unit(benchmark::kMillisecond);

} // namespace
