// The tap's watching of other programs' clicks against a private Xvfb, the
// clicks made with the XTEST extension as xdotool makes them.
#include "platform/linux/X11KeyTap.h"
#include "support/WaitFor.h"
#include "support/XServerTest.h"

#include <QMouseEvent>
#include <QProcess>
#include <QWindow>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using platform::TapPointerEvent;
using Kind = platform::TapPointerEvent::Kind;

namespace {

class X11PointerWatchTest : public test::XServerTest {
protected:
    void SetUp() override {
        XServerTest::SetUp();
        if (setUpStopped())
            return;
        ASSERT_EQ(tap.install(), platform::KeyTap::InstallResult::installed);
        tap.onPointer = [this](const TapPointerEvent& e) { seen.push_back(e); };
        tap.onButton = [this](const platform::TapButtonEvent&) { ++buttons; };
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
    // Waits until `count` events were seen; what they were.
    std::vector<Kind> kinds(size_t count) {
        test::waitFor([&] { return seen.size() >= count; }, 5000);
        std::vector<Kind> out;
        for (const TapPointerEvent& e : seen)
            out.push_back(e.kind);
        return out;
    }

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

// Qt reads its own connection, so it may handle a press on one of the
// program's windows, and hide that window (a menu closed by its item), before
// the tap reads the press's raw event; the pointer is then over whatever lay
// below. Such a press is still the program's own, and so is its release.
TEST_F(X11PointerWatchTest, aPressQtDeliveredToItsOwnWindowIsNotElsewhere) {
    // A window of the test's own, under the whole screen, tells the server
    // time of each press; to the tap it is another program's.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t other = xcb_generate_id(c);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, other, root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, other);
    move(100, 100);
    const auto pressTime = [this] {
        while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
            const bool press = (event->response_type & 0x7f) == XCB_BUTTON_PRESS;
            const xcb_timestamp_t time = reinterpret_cast<xcb_button_press_event_t*>(event)->time;
            std::free(event);
            if (press)
                return time;
        }
        ADD_FAILURE() << "the X connection broke";
        return xcb_timestamp_t(0);
    };

    // The program's window, 200 by 100 at the screen's corner, showing; Qt
    // hands it the press at `at`.
    QWindow own;
    own.setGeometry(0, 0, 200, 100);
    own.show();
    const auto deliver = [&own](QPointF at, xcb_timestamp_t time) {
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        press.setTimestamp(time);
        QCoreApplication::sendEvent(&own, &press);
    };

    struct Case {
        const char* what;
        int button;
        bool qtFirst;   // Qt handled the press before the tap read it
        QPointF at;     // where in the window Qt had the press
        int timeOffset; // Qt's press time against the raw press's
        std::vector<Kind> reported;
    };
    const std::vector<Case> cases = {
        {"left press Qt handled first", 1, true, {10, 10}, 0, {}},
        {"right press Qt handled first", 3, true, {199, 99}, 0, {}},
        {"Qt's press outside its window", 1, true, {250, 10}, 0, {Kind::leftDown, Kind::leftUp}},
        // A time before this press's belongs to another press (a later one
        // could be the next case's).
        {"Qt's left press at another time", 1, true, {10, 10}, -1, {Kind::leftDown, Kind::leftUp}},
        {"Qt's right press at another time", 3, true, {10, 10}, -1, {Kind::rightDown}},
        // The window is still there when the tap reads first; this one is
        // not on the X server, so the press lies elsewhere.
        {"the tap read the raw press first", 1, false, {10, 10}, 0, {Kind::leftDown, Kind::leftUp}},
    };
    ASSERT_TRUE(tap.watchPointer(true));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        seen.clear();
        const size_t before = buttons;
        // The server holds each press back a millisecond, so that no two
        // presses share a server time.
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, static_cast<std::uint8_t>(k.button), 1, XCB_NONE,
                            0, 0, 0);
        sync();
        const xcb_timestamp_t time = pressTime();
        if (!k.qtFirst)
            tapCaughtUp(before + 1);
        deliver(k.at, static_cast<xcb_timestamp_t>(time + k.timeOffset));
        button(k.button, false);
        tapCaughtUp(before + 2);
        std::vector<Kind> got;
        for (const TapPointerEvent& e : seen)
            got.push_back(e.kind);
        EXPECT_EQ(got, k.reported);
    }
}

} // namespace
