// Workspaces: a switch between two (and among ten) workspaces of 200 rows of
// 50 entries with the panel hidden, the settings file written; a switch with
// the panel shown and its rebuild; the pill layout of 50 names; a drag event
// of the pill bar to its repaint request; a live pill colour change with its
// save.
#include "app/StartupPart.h"
#include "bench/support/PanelSteps.h"
#include "controller/QuillomarController.h"
#include "model/TileKinds.h"
#include "platform/SettingsStore.h"
#include "workspaces/WorkspacePillBar.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds 200 rows of 50 entries, 10,000 in all, without touching the disk. The salt goes into the
// row names, so the lists of two workspaces differ: row 5 of workspace 1 is "Row 5 of 1".
std::vector<CustomTab> bigRows(int salt) {
    std::vector<CustomTab> list;
    for (int r = 0; r < 200; ++r) {
        CustomTab tab{QStringLiteral("Row %1 of %2").arg(r).arg(salt), {}};
        for (int e = 0; e < 50; ++e)
            tab.paths << tiles::newSeparatorEntry();
        list.push_back(std::move(tab));
    }
    return list;
}

// A controller over a settings file of its own, filled with count workspaces, w0 upwards. The
// member order matters: the store's file lies in dir, so dir is made first and deleted last. The
// destructor's body runs before the members go, so the standard store is reset while the fixture's
// store still exists.
struct Fixture {
    QTemporaryDir dir;
    platform::SettingsStore store{dir.filePath(QStringLiteral("settings.plist"))};
    QuillomarController c;
    explicit Fixture(int count) {
        platform::SettingsStore::setStandard(&store);
        std::vector<Workspace> list;
        for (int i = 0; i < count; ++i)
            list.push_back(Workspace{QStringLiteral("w%1").arg(i), QStringLiteral("W%1").arg(i),
                                     bigRows(i), 3, std::nullopt, RunningAppsLook{}});
        // The list is saved before loadWorkspaces is called, and the live rows are made equal to
        // those of w0, the workspace that the switching benchmarks come back to.
        WorkspaceStore::save(platform::SettingsStore::standard(), list);
        c.startup().customTabs = list[0].tabs;
        c.workspacesPart().loadWorkspaces();
    }
    ~Fixture() { platform::SettingsStore::setStandard(nullptr); }
};

// The argument is the number of workspaces in the list, 2 or 10; only w0 and w1 are switched
// between. Going there and back means each iteration starts from the same workspace and no switch
// asks for the one already current.
void BM_SwitchHidden(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    const QString a = QStringLiteral("w0"), b = QStringLiteral("w1");
    for (auto _ : state) {
        f.c.workspacesPart().switchWorkspace(b);
        f.c.workspacesPart().switchWorkspace(a);
    }
    // Two items an iteration, so the item rate counts single switches while the time covers the
    // pair.
    state.SetItemsProcessed(state.iterations() * 2);
}
// Per switch: the time shown is for two.
BENCHMARK(BM_SwitchHidden)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

// The same pair of switches as in BM_SwitchHidden, but the panel is brought up before the loop, so
// showing it is not timed.
void BM_SwitchShownWithRebuild(benchmark::State& state) {
    Fixture f(2);
    bench::showPanel(f.c);
    for (auto _ : state) {
        f.c.workspacesPart().switchWorkspace(QStringLiteral("w1"));
        f.c.workspacesPart().switchWorkspace(QStringLiteral("w0"));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SwitchShownWithRebuild)->Unit(benchmark::kMillisecond);

// Calls the static layout function directly, so no widget is built or painted; the 50 names are
// made once, outside the timing.
void BM_PillLayout50(benchmark::State& state) {
    QStringList names;
    for (int i = 0; i < 50; ++i)
        names << QStringLiteral("Workspace %1").arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkspacePillBar::layout(names, 900, "Left"));
}
BENCHMARK(BM_PillLayout50)->Unit(benchmark::kMicrosecond);

// Presses on the centre of the fourth pill and then sends moves with the left button held.
// sendEvent delivers each event at once and no event loop runs here, so a repaint that is only
// requested is not carried out in the timed part. The pills must be set before layoutPills is
// indexed with 3.
void BM_PillDragEvent(benchmark::State& state) {
    WorkspacePillBar bar{platform::Scheduler::shared(), platform::SettingsStore::standard()};
    bar.resize(900, 36);
    std::vector<WorkspacePillBar::Pill> pills;
    for (int i = 0; i < 10; ++i)
        pills.push_back({QStringLiteral("w%1").arg(i), QStringLiteral("W%1").arg(i), {}, i == 0});
    bar.setPills(pills);
    const QPointF start = bar.layoutPills()[3].center();
    QMouseEvent press(QEvent::MouseButtonPress, start, bar.mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, {});
    QCoreApplication::sendEvent(&bar, &press);
    int x = 0;
    for (auto _ : state) {
        // The pointer runs from 0 to 799 and jumps back to 0 on event 800, which keeps it inside
        // the bar's width of 900.
        const QPointF at(double(x++ % 800), start.y());
        QMouseEvent move(QEvent::MouseMove, at, bar.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         {});
        QCoreApplication::sendEvent(&bar, &move);
    }
}
BENCHMARK(BM_PillDragEvent)->Unit(benchmark::kMicrosecond);

// Each step gives a new colour, so a call does not repeat the value before it: step 1 is #000001
// and step 255 is #0000ff. The modulo keeps the number within six hex digits.
void BM_LivePillColourWithSave(benchmark::State& state) {
    Fixture f(2);
    int step = 0;
    for (auto _ : state)
        f.c.workspacesPart().setWorkspaceColor(
            QStringLiteral("#%1").arg(step++ % 0xFFFFFF, 6, 16, QChar(u'0')), QStringLiteral("w1"));
}
BENCHMARK(BM_LivePillColourWithSave)->Unit(benchmark::kMillisecond);

} // namespace
