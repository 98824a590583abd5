// The tap's watching of other programs' clicks against a private Xvfb, the
// clicks made with the XTEST extension as xdotool makes them.
#include "platform/linux/X11KeyTap.h"
#include "support/VirtualDisplay.h"
#include "support/WaitFor.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using platform::TapPointerEvent;
using Kind = platform::TapPointerEvent::Kind;

namespace {

class X11PointerWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        m_xvfb = std::make_unique<test::VirtualDisplay>(QStringLiteral("640x480x24"));
        ASSERT_FALSE(m_xvfb->display.isEmpty());
        const QByteArray display = m_xvfb->display;
        m_oldDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", display);
        c = xcb_connect(display.constData(), nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        ASSERT_EQ(tap.install(), platform::KeyTap::InstallResult::installed);
        tap.onPointer = [this](const TapPointerEvent& e) { seen.push_back(e); };
        tap.onButton = [this](const platform::TapButtonEvent&) { ++buttons; };
    }
    void TearDown() override {
        if (c)
            xcb_disconnect(c);
        if (m_xvfb && !m_xvfb->display.isEmpty())
            qputenv("DISPLAY", m_oldDisplay);
        m_xvfb.reset();
    }
    void move(int x, int y) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, x, y, 0);
        sync();
    }
    void button(int which, bool press) {
        xcb_test_fake_input(c, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, which,
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    void sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
    // Waits until `count` events were seen; what they were.
    std::vector<Kind> kinds(size_t count) {
        test::waitFor([&] { return seen.size() >= count; }, 5000);
        std::vector<Kind> out;
        for (const TapPointerEvent& e : seen)
            out.push_back(e.kind);
        return out;
    }

    std::unique_ptr<test::VirtualDisplay> m_xvfb;
    QByteArray m_oldDisplay;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    platform::x11::X11KeyTap tap;
    std::vector<TapPointerEvent> seen;
    size_t buttons = 0; // every raw button event the tap read, watched or not
    // Waits until the tap has read the button events sent so far.
    void tapCaughtUp(size_t sent) {
        ASSERT_TRUE(test::waitFor([&] { return buttons >= sent; }, 5000));
    }
};

TEST_F(X11PointerWatchTest, reportsClicksAndDragsOnlyWhileWatching) {
    // Not watching: a click reports nothing (the right press afterwards
    // shows that the events before it were read).
    move(100, 100);
    button(1, true);
    button(1, false);
    tapCaughtUp(2);
    ASSERT_TRUE(tap.watchPointer(true));
    button(3, true);
    button(3, false);
    EXPECT_EQ(kinds(1), std::vector<Kind>{Kind::rightDown});
    EXPECT_EQ(seen[0].rootPosition, QPoint(100, 100));

    seen.clear();
    button(2, true); // the middle button and the wheel never count
    button(2, false);
    button(4, true);
    button(4, false);
    button(1, true);
    // Motion is listened to from the press on: the tap asked for it before
    // reporting the press, and a reply on its connection (the pointer's
    // place) comes only after the server has taken that request.
    kinds(1);
    tap.pointerLocation();
    move(130, 110);
    move(140, 110);
    button(1, false);
    const std::vector<Kind> got = kinds(4);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got.front(), Kind::leftDown);
    EXPECT_EQ(seen.front().rootPosition, QPoint(100, 100));
    EXPECT_EQ(got.back(), Kind::leftUp);
    EXPECT_EQ(seen.back().rootPosition, QPoint(140, 110));
    for (size_t i = 1; i + 1 < got.size(); ++i)
        EXPECT_EQ(got[i], Kind::leftDragged);
    EXPECT_EQ(tap.pointerLocation(), QPoint(140, 110));

    // Motion with no button down reports nothing; neither does anything
    // after the watching stopped.
    seen.clear();
    move(200, 200);
    tap.watchPointer(false);
    const size_t before = buttons;
    button(1, true);
    button(1, false);
    tapCaughtUp(before + 2);
    ASSERT_TRUE(tap.watchPointer(true));
    button(3, true);
    button(3, false);
    EXPECT_EQ(kinds(1), std::vector<Kind>{Kind::rightDown});
}

} // namespace
