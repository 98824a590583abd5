/*
 * Drives a PointerFilter with raw button and motion events and checks which of them it reports as
 * pointer events. The filter remembers whether a left press it reported is still held, which
 * decides if later motion is a drag and if a release is reported. It has to be told to watch
 * before it reports anything, so every test calls setWatching(true) before expecting an event.
 */
#include "platform/KeyTap.h"

#include <gtest/gtest.h>

namespace {

using platform::PointerFilter;
using Kind = platform::TapPointerEvent::Kind;

// One raw event: a button (0 = motion), pressed, over one of our windows.
struct Raw {
    int button;
    bool pressed;
    bool own;
};

// All the events go through the one filter in order, since what it does with a motion or release
// depends on the press before it. Events it leaves out add nothing to the result.
std::vector<Kind> feed(PointerFilter& filter, const std::vector<Raw>& raws) {
    std::vector<Kind> out;
    for (const Raw& r : raws) {
        const auto event = r.button == 0
                               ? filter.motion(0)
                               : filter.button(r.button, r.pressed, r.own, 0, QPoint(1, 2));
        if (event)
            out.push_back(event->kind);
    }
    return out;
}

TEST(PointerFilter, reportsWhatAGlobalMonitorWouldSee) {
    const Raw leftDown{1, true, false}, leftUp{1, false, false}, motion{0, false, false};
    struct Case {
        const char* what;
        std::vector<Raw> raws;
        std::vector<Kind> reported;
    };
    // Where the press was decides the whole gesture: after a press on our own window, the motion
    // and the release elsewhere are left out too.
    const Case cases[] = {
        {"a click elsewhere", {leftDown, leftUp}, {Kind::leftDown, Kind::leftUp}},
        {"a drag elsewhere",
         {leftDown, motion, motion, leftUp},
         {Kind::leftDown, Kind::leftDragged, Kind::leftDragged, Kind::leftUp}},
        {"a click on our own window, released elsewhere", {{1, true, true}, motion, leftUp}, {}},
        {"motion with no button down", {motion, motion}, {}},
        {"right presses: ours left out, releases never reported",
         {{3, true, true}, {3, false, false}, {3, true, false}},
         {Kind::rightDown}},
        {"the middle button and the wheel",
         {{2, true, false}, {4, true, false}, {5, true, false}, {6, true, false}, {7, true, false}},
         {}},
        {"a release with no press", {leftUp}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PointerFilter filter;
        filter.setWatching(true);
        EXPECT_EQ(feed(filter, k.raws), k.reported);
    }
}

TEST(PointerFilter, reportsNothingWhileNotWatchingAndForgetsAHeldButtonWhenStopped) {
    PointerFilter filter;
    EXPECT_FALSE(filter.button(1, true, false, 0, QPoint()));
    filter.setWatching(true);
    ASSERT_TRUE(filter.button(1, true, false, 0, QPoint()));
    EXPECT_TRUE(filter.wantsMotion());
    // Stopping with the button held must drop that press. Otherwise, motion after the restart
    // would be taken for a drag, and the later release would be reported without its press.
    filter.setWatching(false);
    filter.setWatching(true);
    EXPECT_FALSE(filter.wantsMotion());
    EXPECT_FALSE(filter.motion(0));
    EXPECT_FALSE(filter.button(1, false, false, 0, QPoint()));
}

TEST(PointerFilter, dragsCarryNoPositionSoNothingIsAskedForThem) {
    PointerFilter filter;
    filter.setWatching(true);
    const auto down = filter.button(1, true, false, 1.5, QPoint(10, 20));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->rootPosition, QPoint(10, 20));
    EXPECT_EQ(down->time, 1.5);
    const auto drag = filter.motion(2);
    ASSERT_TRUE(drag);
    // A press brings its position with it, but a drag leaves the field empty, so a reader must
    // test it before use.
    EXPECT_FALSE(drag->rootPosition);
}

} // namespace
