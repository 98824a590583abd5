// Start-up: from making the controller to an idle event loop, and a later
// launch handing its file to the running instance.
#include "app/AppDelegate.h"
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <optional>

namespace {

// Runs the event loop until a pass over it finds nothing to do.
void processUntilIdle() {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 10000 && dispatcher->processEvents(QEventLoop::AllEvents); ++pass) {
    }
}

void BM_StartUpToIdle(benchmark::State& state) {
    std::optional<AppDelegate> delegate;
    for (auto _ : state) {
        delegate.emplace([] { return std::make_unique<QuillomarController>(); });
        delegate->applicationDidFinishLaunching();
        processUntilIdle();
        benchmark::DoNotOptimize(delegate->controller());
        // Ending the controller is no part of starting.
        state.PauseTiming();
        delegate.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToIdle)->Unit(benchmark::kMicrosecond);

// start() itself with 200 stored rows of files and folders: the rows loaded,
// the panel built and hidden, every start step run, then the loop idle.
void BM_StartWith200RowsToIdle(benchmark::State& state) {
    const QString home = QDir::homePath();
    QStringList paths;
    for (int i = 0; i < 10; ++i) {
        const QString folder = home + QStringLiteral("/Folder %1").arg(i);
        QDir().mkpath(folder);
        const QString file = home + QStringLiteral("/note-%1.txt").arg(i);
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write("note\n");
        paths << folder << file;
    }
    std::vector<CustomTab> tabs;
    for (int r = 0; r < 200; ++r) {
        CustomTab tab;
        tab.name = QStringLiteral("Row %1").arg(r);
        tab.paths = paths.mid(r % 10, 10);
        tabs.push_back(tab);
    }
    // A start before this one (another benchmark in this program) left its
    // settings, its workspaces among them, which a start reads before the
    // rows: the store starts empty, as a new home's.
    auto& store = platform::SettingsStore::standard();
    for (const QString& key : store.keys())
        store.remove(key);
    store.set(StartupPart::tabsKey, CustomTab::encodeList(tabs));
    for (auto _ : state) {
        auto controller = std::make_unique<QuillomarController>();
        controller->start();
        processUntilIdle();
        benchmark::DoNotOptimize(controller->panel().panel.get());
        state.PauseTiming();
        if (controller->startup().customTabs.size() != tabs.size()) {
            state.SkipWithError("the stored rows were not loaded");
            break;
        }
        controller.reset();
        processUntilIdle();
        state.ResumeTiming();
    }
    store.remove(StartupPart::tabsKey);
}
BENCHMARK(BM_StartWith200RowsToIdle)->Unit(benchmark::kMillisecond);

void BM_LaterLaunchHandsOver(benchmark::State& state) {
    QTemporaryDir dir;
    const QString socket = dir.path() + QStringLiteral("/quillomar.socket");
    platform::SingleInstance running(socket);
    if (running.claim({}) != platform::SingleInstance::Claim::Running) {
        state.SkipWithError("cannot listen");
        return;
    }
    const QStringList files = {QStringLiteral("/home/user/Documents/Team Rows.quillomar")};
    for (auto _ : state) {
        platform::SingleInstance later(socket);
        if (later.claim(files) != platform::SingleInstance::Claim::HandedOver) {
            state.SkipWithError("not handed over");
            return;
        }
    }
}
BENCHMARK(BM_LaterLaunchHandsOver)->Unit(benchmark::kMicrosecond);

} // namespace
