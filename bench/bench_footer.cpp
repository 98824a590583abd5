// The footer's layout and the menu items made afresh at every opening of the
// settings menu.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"

#include <QMenu>
#include <benchmark/benchmark.h>

namespace {

void BM_LayoutFooter(benchmark::State& state) {
    QuillomarController c;
    c.panel().buildPanel();
    c.panel().reload();
    for (auto _ : state)
        c.panel().layoutFooter();
}
BENCHMARK(BM_LayoutFooter)->Unit(benchmark::kMicrosecond);

// Icon Size, Row Height, Row Size, Layout, Sidebar Width and Language, made
// and thrown away together, as one opening of the menu does.
void BM_SizeLayoutWidthAndLanguageItems(benchmark::State& state) {
    QuillomarController c;
    for (auto _ : state) {
        QMenu owner;
        owner.addAction(c.panel().makeIconSizeItem(&owner));
        owner.addAction(c.panel().makeRowHeightItem(&owner));
        owner.addAction(c.panel().makeRowSizeItem(&owner));
        owner.addAction(c.panel().makeLayoutItem(&owner));
        owner.addAction(c.panel().makeSidebarWidthItem(&owner));
        owner.addMenu(c.startup().makeLanguageMenuItem(&owner));
        benchmark::DoNotOptimize(owner.actions().size());
    }
}
BENCHMARK(BM_SizeLayoutWidthAndLanguageItems)->Unit(benchmark::kMicrosecond);

} // namespace
