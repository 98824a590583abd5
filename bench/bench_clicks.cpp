// Clicks elsewhere: one mouse event through the handler against a desktop
// of 50 windows kept in memory, for each kind of event.
#include "controller/QuillomarController.h"
#include "support/FakePointerWorld.h"

#include <benchmark/benchmark.h>

namespace {

using Kind = platform::TapPointerEvent::Kind;

// 50 windows front to back; the press lands on the 40th, under 39 others
// that lie elsewhere, with the desktop behind all of them.
std::unique_ptr<test::FakePointerWorld> desktopOf50() {
    auto world = std::make_unique<test::FakePointerWorld>();
    for (int i = 0; i < 49; ++i) {
        const QRectF bounds = i == 39 ? QRectF(100, 100, 400, 300) : QRectF(900 + i, 500, 50, 50);
        world->addWindow(1000 + i, bounds);
        world->identifiers[1000 + i] = QStringLiteral("org.example.app%1").arg(i);
    }
    world->addWindow(600, QRectF(0, 0, 1440, 900), -1);
    return world;
}

void BM_PointerEvent(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    QuillomarController c;
    c.pointerWorld = desktopOf50();
    c.buildPanel();
    c.show();
    // A menu is open: the close requests run their guard but the panel stays,
    // so every event meets a visible panel.
    c.isShowingMenu = true;
    const platform::TapPointerEvent press{Kind::leftDown, 0, QPoint(200, 600)};
    const platform::TapPointerEvent event{kind, 0, QPoint(202, 600)};
    for (auto _ : state) {
        if (kind != Kind::leftDown && kind != Kind::rightDown)
            c.clickElsewhere(press); // what the release or drag follows
        c.clickElsewhere(event);
        benchmark::DoNotOptimize(c.outsidePress);
    }
    if (!c.isPanelVisible())
        state.SkipWithError("the panel closed");
    state.SetLabel(kind == Kind::leftDown      ? "left press"
                   : kind == Kind::leftUp      ? "release after a press"
                   : kind == Kind::leftDragged ? "drag after a press"
                                               : "right press");
}
BENCHMARK(BM_PointerEvent)
    ->Arg(int(Kind::leftDown))
    ->Arg(int(Kind::leftUp))
    ->Arg(int(Kind::leftDragged))
    ->Arg(int(Kind::rightDown))
    ->Unit(benchmark::kMicrosecond);

} // namespace
