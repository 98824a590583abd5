// Making the tiles of 1,000 mixed row entries, with the icon caches cold
// (emptied before every rebuild) and warm (filled by the rebuild before). The
// tiles part is measured on its own, the rest of the program a fake.

#include "bench/support/MixedTree.h"
#include "platform/Icons.h"
#include "platform/Services.h"
#include "platform/linux/DesktopIcons.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/TilesPart.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void clearIconCaches() {
    if (auto* icons = dynamic_cast<platform::xdg::DesktopIcons*>(&platform::Icons::shared()))
        icons->clearCaches();
}

void BM_MakeTiles_ColdIcons(benchmark::State& state) {
    bench::MixedTree& t = bench::mixedTree();
    test::FakeTilesNeeds needs;
    TilesPart tiles(needs, needs, needs, platform::services::current());
    for (auto _ : state) {
        state.PauseTiming();
        clearIconCaches();
        state.ResumeTiming();
        benchmark::DoNotOptimize(tiles.makeItems(t.tab, t.running));
    }
    state.SetItemsProcessed(state.iterations() * t.tab.paths.size());
}
BENCHMARK(BM_MakeTiles_ColdIcons)->Unit(benchmark::kMillisecond);

void BM_MakeTiles_WarmIcons(benchmark::State& state) {
    bench::MixedTree& t = bench::mixedTree();
    test::FakeTilesNeeds needs;
    TilesPart tiles(needs, needs, needs, platform::services::current());
    tiles.makeItems(t.tab, t.running);
    for (auto _ : state)
        benchmark::DoNotOptimize(tiles.makeItems(t.tab, t.running));
    state.SetItemsProcessed(state.iterations() * t.tab.paths.size());
}
BENCHMARK(BM_MakeTiles_WarmIcons)->Unit(benchmark::kMillisecond);

} // namespace
