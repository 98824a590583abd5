// Row edits on a large list (200 rows of 50 entries, the settings file
// written; argument 0: separators, 1: files on disk): a tile drop, a removal and a duplicate, each
// with its save and undo step and the rebuild that follows; the rebuild alone, so the edit's own
// share shows; undo; the slot rule with the insertion; 10,000 chosen items
// added to a row of 5,000.
#include "app/StartupPart.h"
#include "bench/support/PanelSteps.h"
#include "controller/QuillomarController.h"
#include "model/TileKinds.h"
#include "platform/FileChooser.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditingPart.h"
#include "workspaces/WorkspacesPart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

// 200 rows of 50 entries, every third row the second part of a side-by-side
// line. The entries are files that exist (the rebuild leaves out missing
// ones and looks at each), or separators, which the rebuild makes without
// looking at the disk: with those the rebuild is small and the edit's own
// cost shows.
const std::vector<CustomTab>& bigList(bool files) {
    static QTemporaryDir dir;
    const auto make = [](bool withFiles) {
        std::vector<CustomTab> list;
        for (int r = 0; r < 200; ++r) {
            CustomTab tab{QStringLiteral("Row %1").arg(r), {}};
            const QString folder = dir.filePath(QString::number(r));
            if (withFiles)
                QDir().mkpath(folder);
            for (int e = 0; e < 50; ++e) {
                if (!withFiles) {
                    tab.paths << tiles::newSeparatorEntry();
                    continue;
                }
                const QString path = folder + QStringLiteral("/file %1.txt").arg(e);
                QFile(path).open(QIODevice::WriteOnly);
                tab.paths << path;
            }
            if (r % 3 == 1)
                tab.pairID = QStringLiteral("P%1").arg(r / 3);
            list.push_back(std::move(tab));
        }
        return list;
    };
    static const std::vector<CustomTab> withFiles = make(true), separators = make(false);
    return files ? withFiles : separators;
}

// A controller over the big list with its settings file, shown rows made.
struct Fixture {
    QTemporaryDir dir;
    platform::SettingsStore store{dir.filePath(QStringLiteral("settings.plist"))};
    QuillomarController c;
    explicit Fixture(bool files) {
        platform::SettingsStore::setStandard(&store);
        // The main thread's share of each rebuild is measured: the worker's
        // look that follows it is left out.
        bench::leaveOutWorkersLooks(c);
        c.startup().customTabs = bigList(files);
        c.startup().runningPosition = 100;
        c.workspacesPart().workspaces = {
            Workspace{QStringLiteral("default"), QStringLiteral("Default"), c.startup().customTabs,
                      100, std::nullopt, std::nullopt}};
        c.startup().saveTabs();
        bench::reloadRows(c);
    }
    ~Fixture() { platform::SettingsStore::setStandard(nullptr); }
    // The displayed row of stored row `custom`.
    int shown(int custom) const {
        for (int i = 0; i < int(c.currentRows().size()); ++i)
            if (c.currentRows()[size_t(i)].customIndex == custom)
                return i;
        return -1;
    }
};

void BM_DropItemWithSaveAndRebuild(benchmark::State& state) {
    Fixture f(state.range(0) != 0);
    const int from = f.shown(10), to = f.shown(150);
    if (from < 0 || to < 0 || bench::shownRows(f.c)[size_t(from)].items.empty()) {
        state.SkipWithError("the rows were not shown whole");
        return;
    }
    for (auto _ : state) {
        f.c.rowEditing().dropItem(from, 0, to, 3);
        f.c.rowEditing().dropItem(to, 3, from, 0); // and back, so every round is alike
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_DropItemWithSaveAndRebuild)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RebuildAlone(benchmark::State& state) {
    Fixture f(state.range(0) != 0);
    for (auto _ : state)
        bench::reloadRows(f.c);
}
BENCHMARK(BM_RebuildAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemoveItemWithUndoSaveAndRebuild(benchmark::State& state) {
    Fixture f(state.range(0) != 0);
    const int row = f.shown(42);
    for (auto _ : state) {
        f.c.rowEditing().removeItem(row, 0);
        state.PauseTiming();
        f.c.undo(); // the tile back for the next round
        bench::reloadRows(f.c);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveItemWithUndoSaveAndRebuild)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DuplicateRowWithUndoSaveAndRebuild(benchmark::State& state) {
    Fixture f(state.range(0) != 0);
    for (auto _ : state) {
        f.c.rowEditing().duplicateRow(40);
        state.PauseTiming();
        f.c.startup().customTabs.erase(f.c.startup().customTabs.begin() + 41);
        f.c.startup().undoSnapshots.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DuplicateRowWithUndoSaveAndRebuild)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_UndoOfARemoval(benchmark::State& state) {
    Fixture f(state.range(0) != 0);
    const int row = f.shown(42);
    for (auto _ : state) {
        state.PauseTiming();
        f.c.rowEditing().removeItem(row, 0);
        state.ResumeTiming();
        f.c.undo();
        state.PauseTiming();
        bench::reloadRows(f.c);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoOfARemoval)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RowSlotAndAddNewTab(benchmark::State& state) {
    Fixture f(false);
    const size_t count = f.c.startup().customTabs.size();
    for (auto _ : state) {
        f.c.rowEditing().pendingRowSlot = f.c.rowEditing().rowSlot(121, true);
        benchmark::DoNotOptimize(f.c.rowEditing().addNewTab(CustomTab{QStringLiteral("New"), {}}));
        state.PauseTiming();
        f.c.startup().customTabs.resize(count);
        f.c.startup().runningPosition = 100;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RowSlotAndAddNewTab)->Unit(benchmark::kMicrosecond);

class Chooser final : public platform::FileChooser {
public:
    QStringList paths;
    std::optional<QStringList> choose(const platform::FileChoice&) override { return paths; }
};

void BM_AddItems10000IntoARowOf5000(benchmark::State& state) {
    Fixture f(false);
    CustomTab big{QStringLiteral("Big"), {}};
    for (int i = 0; i < 5000; ++i)
        big.paths << QStringLiteral("/data/held/%1").arg(i);
    f.c.startup().customTabs = {big};
    f.c.startup().saveTabs();
    Chooser chooser;
    for (int i = 0; i < 10000; ++i)
        chooser.paths << (i % 2 ? QStringLiteral("/data/held/%1").arg(i / 2)
                                : QStringLiteral("/data/new/%1").arg(i));
    platform::FileChooser::setShared(&chooser);
    for (auto _ : state) {
        f.c.rowEditing().addItems(0);
        state.PauseTiming();
        f.c.startup().customTabs = {big};
        state.ResumeTiming();
    }
    platform::FileChooser::setShared(nullptr);
}
BENCHMARK(BM_AddItems10000IntoARowOf5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
