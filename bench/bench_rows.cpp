// The row list's stored form and the save that follows every row edit, on a
// large list: 200 rows of 50 entries each.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "model/CustomTab.h"
#include "platform/SettingsStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

std::vector<CustomTab> bigList() {
    std::vector<CustomTab> tabs;
    tabs.reserve(200);
    for (int r = 0; r < 200; ++r) {
        CustomTab tab{QStringLiteral("Row %1").arg(r), {}};
        for (int e = 0; e < 50; ++e) {
            tab.paths.append(
                e % 5 == 0 ? QStringLiteral("https://example%1.com/page/%2").arg(r).arg(e)
                           : QStringLiteral("/Users/someone/Documents/Projects/%1/file %2.txt")
                                 .arg(r)
                                 .arg(e));
        }
        if (r % 4 == 0)
            tab.color = QStringLiteral("Blue");
        if (r % 7 == 0)
            tab.hidden = false;
        tabs.push_back(std::move(tab));
    }
    return tabs;
}

void BM_EncodeRowList(benchmark::State& state) {
    const auto tabs = bigList();
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomTab::encodeList(tabs));
}
BENCHMARK(BM_EncodeRowList)->Unit(benchmark::kMillisecond);

void BM_DecodeRowList(benchmark::State& state) {
    const QByteArray data = CustomTab::encodeList(bigList());
    state.counters["bytes"] = static_cast<double>(data.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomTab::decodeList(data));
}
BENCHMARK(BM_DecodeRowList)->Unit(benchmark::kMillisecond);

// One row edit as the program makes it: remember, change, save (the row list,
// the position and the active workspace's copy of both).
// Argument 0: the store in memory only; 1: the store written to its file, as
// the running program does.
void BM_RememberAndSave(benchmark::State& state) {
    QTemporaryDir dir;
    platform::SettingsStore store =
        state.range(0) == 0
            ? platform::SettingsStore()
            : platform::SettingsStore(dir.filePath(QStringLiteral("settings.plist")));
    QuillomarController controller;
    controller.startup().customTabs = bigList();
    controller.workspacesPart().workspaces = {
        Workspace{QStringLiteral("default"), QStringLiteral("Default"),
                  controller.startup().customTabs, 0, std::nullopt, std::nullopt}};
    platform::SettingsStore::setStandard(&store);
    int n = 0;
    for (auto _ : state) {
        controller.startup().rememberForUndo(QStringLiteral("Add Item"));
        controller.startup().customTabs[static_cast<size_t>(n++ % 200)].paths.append(
            QStringLiteral("/x"));
        controller.startup().saveTabs();
    }
    platform::SettingsStore::setStandard(nullptr);
}
BENCHMARK(BM_RememberAndSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
