// The settings menu and its neighbours: filling the menu for the footer and
// the tray with 20 hidden rows, one step of a name-label slider over 1,000
// tiles, reading a SuperTab state file of 1,000 rows, and the start-up check
// of the login item when there is nothing to do.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "platform/plist/Plist.h"
#include "settings/SettingsPart.h"
#include "settings/SuperTabImport.h"
#include "widgets/KeyablePanel.h"

#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QWidgetAction>
#include <benchmark/benchmark.h>

namespace {

// Makes rows named "Row 0" onwards. Both the row and the tile number go into a path, so no two are
// alike: rows(20, 5, true) gives 100 paths, from item-0-0 to item-19-4.
std::vector<CustomTab> rows(int count, int tilesEach, bool hidden) {
    std::vector<CustomTab> list;
    for (int r = 0; r < count; ++r) {
        CustomTab tab{QStringLiteral("Row %1").arg(r), {}};
        for (int t = 0; t < tilesEach; ++t)
            tab.paths << QStringLiteral("/usr/share/doc/item-%1-%2").arg(r).arg(t);
        if (hidden)
            tab.hidden = true;
        list.push_back(std::move(tab));
    }
    return list;
}

void fillMenu(benchmark::State& state) {
    QuillomarController c;
    c.startup().customTabs = rows(20, 5, true);
    QMenu footer;
    QMenu tray;
    // One iteration covers both fills, so the time reported is the footer's and the tray's
    // together.
    for (auto _ : state) {
        c.settings().fillSettingsMenu(&footer, false);
        c.settings().fillSettingsMenu(&tray, true);
    }
}
BENCHMARK(fillMenu)->Unit(benchmark::kMillisecond);

void sliderStep(benchmark::State& state) {
    QuillomarController c;
    c.startup().customTabs = rows(20, 50, false);
    c.panel().buildPanel();
    c.panel().panel->show();
    // Declared after the controller and so destroyed before it: anything parented to this widget
    // goes while the controller still exists.
    QWidget owner;
    QAction* item = c.settings().makePointsSliderItem(&owner, QStringLiteral("Name Label Size"), 12,
                                                      PanelMetrics::widePillRange,
                                                      &SettingsPart::widePillSliderMoved);
    // This relies on how the item is built: its submenu must start with a widget action that has a
    // slider somewhere below its default widget. A change to that layout has to be followed here.
    auto* holder = qobject_cast<QWidgetAction*>(item->menu()->actions().first());
    auto* slider = holder->defaultWidget()->findChild<QSlider*>();
    // Pass 0 sets 16, pass 15 sets 31 and pass 16 starts again at 16. Neighbouring passes must
    // differ, because QSlider sends valueChanged only when its value really changes.
    int step = 0;
    for (auto _ : state)
        slider->setValue(16 + (step++ % 16)); // 8 to 15.5 points, each a change
    c.panel().panel->hide();
}
BENCHMARK(sliderStep)->Unit(benchmark::kMillisecond);

void readSuperTabState(benchmark::State& state) {
    QTemporaryDir dir;
    QVariantList list;
    for (int r = 0; r < 1000; ++r) {
        QVariantList items;
        for (int i = 0; i < 5; ++i)
            items << QVariantMap{{QStringLiteral("ItemStateKey"),
                                  QVariantMap{{QStringLiteral("Path"),
                                               QStringLiteral("/Applications/App%1.app").arg(i)}}}};
        // The ordinal alternates 1, 2, 1, 2 against a member count of 2, so each value falls on
        // 500 rows. The five items name the same five applications in every row: 5,000 items, five
        // distinct paths.
        list << QVariantMap{
            {QStringLiteral("TabRowProviderClassNameKey"), QStringLiteral("CustomProvider")},
            {QStringLiteral("kTabRowFamilyMemberCountKey"), 2},
            {QStringLiteral("kTabRowFamilyMemberOrdinalKey"), 1 + r % 2},
            {QStringLiteral("TabRowProviderStateKey"),
             QVariantMap{{QStringLiteral("CustomProviderNameKey"), QStringLiteral("Row %1").arg(r)},
                         {QStringLiteral("ItemDetailsKey"), items}}}};
    }
    const QString path = dir.filePath(supertab::stateName);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(
        *platform::plist::encode(QVariantMap{{QStringLiteral("kTabRowProviderStatesKey"), list}},
                                 platform::plist::Format::Binary));
    // Closing flushes what QFile still buffers. readFiles is given only the path, so the file must
    // be complete on disk before the loop.
    file.close();
    for (auto _ : state) {
        auto found = supertab::readFiles(path, {}, {}, [] { return QStringLiteral("p"); });
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(readSuperTabState)->Unit(benchmark::kMillisecond);

void loginItemNothingToDo(benchmark::State& state) {
    platform::Places places = platform::Places::current();
    // The places are shared by the whole program, so a copy is kept to put back after the loop;
    // otherwise later benchmarks would run as an installed copy.
    const platform::Places before = places;
    places.installedCopy = true;
    platform::Places::setCurrent(places);
    auto& store = platform::SettingsStore::standard();
    // The stored state that leaves the check nothing to do: set-up is marked as done, and the
    // stored path is the executable path of the places just made current.
    store.set(SettingsPart::loginSetUpKey, true);
    store.set(SettingsPart::loginPathKey, places.executablePath);
    QuillomarController c;
    for (auto _ : state)
        c.settings().setUpLoginItemIfNeeded();
    platform::Places::setCurrent(before);
}
BENCHMARK(loginItemNothingToDo)->Unit(benchmark::kMicrosecond);

} // namespace
