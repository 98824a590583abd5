// Clicks elsewhere: one mouse event through the handler against a desktop
// of 50 windows kept in memory, for each kind of event; and a real left press
// read from an X server holding 30 windows (a private Xvfb).
#include "bench/support/PanelSteps.h"
#include "controller/QuillomarController.h"
#include "platform/KeyTap.h"
#include "platform/WindowService.h"
#include "platform/linux/X11WindowService.h"
#include "summon/SummonPart.h"
#include "support/FakePointerWorld.h"
#include "support/VirtualDisplay.h"
#include "support/XClient.h"

#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <optional>
#include <xcb/xcb.h>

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
    c.summon().pointerWorld = desktopOf50();
    bench::showPanel(c);
    // A menu is open: the close requests run their guard but the panel stays,
    // so every event meets a visible panel.
    c.summon().isShowingMenu = true;
    const platform::TapPointerEvent press{Kind::leftDown, 0, QPoint(200, 600)};
    const platform::TapPointerEvent event{kind, 0, QPoint(202, 600)};
    for (auto _ : state) {
        if (kind != Kind::leftDown && kind != Kind::rightDown)
            c.summon().clickElsewhere(press); // what the release or drag follows
        c.summon().clickElsewhere(event);
        benchmark::DoNotOptimize(c.summon().outsidePress);
    }
    if (!bench::panelShowing(c))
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

// A private Xvfb with 30 mapped windows, each with its pid, no window manager.
class Desktop {
public:
    Desktop() {
        if (m_xvfb.display.isEmpty())
            return;
        display = m_xvfb.display;
        m_client.emplace(display);
        xcb_connection_t* c = m_client->c;
        const xcb_window_t root = m_client->root;
        const xcb_atom_t pidAtom = m_client->atom("_NET_WM_PID");
        for (int i = 0; i < 30; ++i) {
            const xcb_window_t w = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 20 * i, 10 * i, 300, 200, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
            const uint32_t pid = 100000 + uint32_t(i);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, pidAtom, XCB_ATOM_CARDINAL, 32, 1,
                                &pid);
            xcb_map_window(c, w);
        }
        m_client->sync();
    }
    QByteArray display;

private:
    test::VirtualDisplay m_xvfb{QStringLiteral("1280x800x24")};
    std::optional<test::XClient> m_client; // the windows' owner, gone before the server
};

// A left press over the windows: the stay-open and desktop questions each
// read the stacking order and every window's facts in one batch.
void BM_RealLeftPress30Windows(benchmark::State& state) {
    static Desktop desktop;
    if (desktop.display.isEmpty()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    const auto windows = platform::xdg::X11WindowService::connect(desktop.display.constData());
    platform::WindowService::setShared(windows.get());
    {
        QuillomarController c;
        bench::showPanel(c);
        c.summon().isShowingMenu = true;
        const platform::TapPointerEvent press{Kind::leftDown, 0, QPoint(300, 250)};
        for (auto _ : state) {
            c.summon().clickElsewhere(press);
            benchmark::DoNotOptimize(c.summon().outsidePress);
        }
        if (!c.summon().outsidePress)
            state.SkipWithError("the press was not recorded as one in another program");
    }
    platform::WindowService::setShared(nullptr);
}
BENCHMARK(BM_RealLeftPress30Windows)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
