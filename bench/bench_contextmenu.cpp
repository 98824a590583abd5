// The rows view's right-click menu: the model and its QMenu for a launch
// group's tile of four members, in the middle part of a three-part line whose
// row also holds a drive. The first build of the process (cold icons and
// translations) is measured once on its own, then the warm builds.

#include "app/StartupPart.h"
#include "bench/support/PanelSteps.h"
#include "controller/QuillomarController.h"
#include "support/MixedTree.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TilesPart.h"
#include "view/ViewPart.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <benchmark/benchmark.h>

namespace {

struct Scene {
    QuillomarController c;
    explicit Scene(const QString& folder) {
        QStringList members;
        for (const char* name : {"Report.pdf", "Photo.png", "Notes.txt", "Sheet.ods"}) {
            QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
            file.open(QIODevice::WriteOnly);
            members << file.fileName();
        }
        const QString group = *tiles::encodeGroup(
            {.id = QStringLiteral("G"), .name = QStringLiteral("Work"), .paths = members});
        for (int part = 1; part <= 3; ++part) {
            CustomTab tab{.name = QStringLiteral("Part %1").arg(part),
                          .paths = part == 2 ? QStringList{group, QStringLiteral("/")} + members
                                             : QStringList{}};
            c.startup().customTabs.push_back(tab);
            // Made in place: gcc 12 takes moving the row's empty optionals
            // for reading uninitialised text (its bug 80635).
            SwitcherRow& row =
                bench::shownRows(c).emplace_back(tab.name, std::vector<SwitcherItem>{}, part - 1);
            for (const QString& entry : tab.paths)
                row.items.push_back(c.tiles().makeItem(entry));
            row.half = part;
            row.parts = 3;
        }
    }
    void build() {
        QMenu menu;
        c.view().buildContextMenu(menu, TileRef{1, 0}, 1);
        benchmark::DoNotOptimize(menu.actions().size());
    }
};

Scene& scene() {
    static Scene* s = new Scene(bench::mixedTree().dir.path());
    return *s;
}

void BM_ContextMenuCold(benchmark::State& state) {
    for (auto _ : state)
        scene().build();
}
BENCHMARK(BM_ContextMenuCold)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ContextMenuWarm(benchmark::State& state) {
    for (auto _ : state)
        scene().build();
}
BENCHMARK(BM_ContextMenuWarm)->Unit(benchmark::kMillisecond);

} // namespace
