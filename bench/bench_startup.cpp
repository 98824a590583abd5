// Start-up: from making the controller to an idle event loop, and a later
// launch handing its file to the running instance.
#include "app/AppDelegate.h"
#include "controller/QuillomarController.h"
#include "platform/SingleInstance.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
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
