// The panel's rebuild: reload() without a window on 200 rows of 50 entries
// of a temporary tree (the tiles benchmark's kinds, icon caches warm); the
// rebuild's own work besides making tiles (lines, heights, fitting, layout)
// on those rows; 1,000 tiles rebuilt end to end; one metric read; fitting
// the icon spacing to the screen over 1,000 rows.

#include "app/StartupPart.h"
#include "bench/support/MixedTree.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <functional>

namespace {

// The main thread's share of each rebuild is what is measured: the worker's
// look that follows it is left out.
void mainThreadOnly(QuillomarController& c) {
    c.panel().setLookBackground([](const std::function<void()>&) {});
}

// `rows` stored rows of `perRow` entries each, taken in turn from the tree,
// every fifth pair of rows side by side.
std::vector<CustomTab> rows(int count, int perRow) {
    const QStringList& all = bench::mixedTree().tab.paths;
    std::vector<CustomTab> tabs;
    qsizetype next = 0;
    for (int r = 0; r < count; ++r) {
        CustomTab tab;
        tab.name = QStringLiteral("Row %1").arg(r);
        for (int i = 0; i < perRow; ++i)
            tab.paths << all[(next++ * 7) % all.size()];
        if (r % 10 < 2)
            tab.pairID = QStringLiteral("pair%1").arg(r / 10);
        tabs.push_back(std::move(tab));
    }
    return tabs;
}

void BM_Reload_200x50(benchmark::State& state) {
    QuillomarController c;
    mainThreadOnly(c);
    c.startup().customTabs = rows(200, 50);
    c.panel().reload(); // warms the icon caches
    for (auto _ : state)
        c.panel().reload();
    state.SetItemsProcessed(state.iterations() * 200 * 50);
}
BENCHMARK(BM_Reload_200x50)->Unit(benchmark::kMillisecond);

// The rebuild after an edit of 200 rows of 50 entries, each round undoing the
// last: 0 nothing changed, 1 one row renamed, 2 one tile moved between rows,
// 3 the whole row list put back as an undo does (one tile moved each time).
void BM_EditRebuild_200x50(benchmark::State& state) {
    QuillomarController c;
    mainThreadOnly(c);
    const std::vector<CustomTab> before = rows(200, 50);
    std::vector<CustomTab> moved = before;
    moved[150].paths.insert(3, moved[10].paths.takeFirst());
    c.startup().customTabs = before;
    c.panel().reload(); // the first look at the disk, which edits build on
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        switch (state.range(0)) {
        case 1:
            c.startup().customTabs[100].name =
                flip ? QStringLiteral("Renamed") : QStringLiteral("Row 100");
            break;
        case 2: {
            QStringList& from = c.startup().customTabs[flip ? 10 : 150].paths;
            QStringList& to = c.startup().customTabs[flip ? 150 : 10].paths;
            to.insert(flip ? 3 : 0, from.takeAt(flip ? 0 : 3));
            break;
        }
        case 3:
            c.startup().customTabs = flip ? moved : before;
            break;
        default:
            break;
        }
        c.panel().reloadEdited();
    }
    state.SetItemsProcessed(state.iterations() * 200 * 50);
}
BENCHMARK(BM_EditRebuild_200x50)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_Reload_1000Tiles(benchmark::State& state) {
    QuillomarController c;
    mainThreadOnly(c);
    c.startup().customTabs = rows(40, 25);
    c.panel().reload();
    for (auto _ : state)
        c.panel().reload();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Reload_1000Tiles)->Unit(benchmark::kMillisecond);

// What the rebuild does besides making tiles, on the rows reload made.
void BM_RebuildOwnWork_200x50(benchmark::State& state) {
    QuillomarController c;
    mainThreadOnly(c);
    c.startup().customTabs = rows(200, 50);
    c.panel().reload();
    const std::vector<SwitcherRow> built = c.panel().rows;
    for (auto _ : state) {
        state.PauseTiming();
        c.panel().rows = built;
        state.ResumeTiming();
        const PanelMetrics metrics =
            PanelMetrics::read(platform::SettingsStore::standard()); // once per rebuild
        const int lines = panel::placeLines(c.panel().rows, metrics.wrapsRows());
        panel::placeHeights(c.panel().rows, lines, RowHeights::of(metrics));
        const double width = metrics.tileWidth();
        const double fit = panel::fitWidth(c.panel().rows, width, 1440);
        c.panel().fitFoundRow(fit);
        c.panel().fitRecentRows(fit);
        PanelLayoutInput input;
        input.screen = QRectF(0, 0, 1440, 900);
        input.tileWidth = width;
        input.sidebarWidth = metrics.sidebarWidth();
        benchmark::DoNotOptimize(panel::layoutPanel(c.panel().rows, input));
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_RebuildOwnWork_200x50)->Unit(benchmark::kMicrosecond);

// A metric read from the value the rebuild computed, as the layout and the
// view read them.
void BM_MetricRead_RowHeight(benchmark::State& state) {
    const QuillomarController c;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.panel().rowHeight());
}
BENCHMARK(BM_MetricRead_RowHeight);

void BM_MetricRead_TileWidth(benchmark::State& state) {
    const QuillomarController c;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.panel().tileWidth());
}
BENCHMARK(BM_MetricRead_TileWidth);

// The value itself, read from the preferences once per rebuild.
void BM_MetricsFromPreferences(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PanelMetrics::read(platform::SettingsStore::standard()));
}
BENCHMARK(BM_MetricsFromPreferences);

void BM_FitSpacingToScreen_1000Rows(benchmark::State& state) {
    QuillomarController c;
    mainThreadOnly(c);
    c.startup().customTabs = rows(1000, 8);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.panel().fitSpacingToScreen());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FitSpacingToScreen_1000Rows)->Unit(benchmark::kMicrosecond);

} // namespace
