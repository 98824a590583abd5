/*
 * Feeds a DoubleTapWatch hand-made modifier and key events and checks which press completes a
 * double tap and which modifiers still await their second press. The events carry their own times,
 * so no test waits or depends on a real clock. The watch remembers earlier presses between calls,
 * so the settings go in first through setTaps(), the events follow in order, and each scenario
 * starts with a fresh watch.
 */
#include "platform/KeyTap.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::DoubleTaps;
using platform::DoubleTapWatch;
using platform::EventFlags;
using platform::TapKeyEvent;
namespace f = platform::modifierFlags;

// A tap takes two of these events: one with the modifier's flag set, then one with flags 0 for its
// release.
TapKeyEvent mods(EventFlags flags, double t) {
    return {TapKeyEvent::Type::flagsChanged, 0, false, flags, t};
}
TapKeyEvent key(double t) {
    return {TapKeyEvent::Type::keyDown, 0, false, 0, t};
}

// One event, or (with `taps`) what the tap is told before it.
struct Step {
    TapKeyEvent event;
    // Left out, it says that completes() must answer false for this event.
    bool completes = false;
    std::optional<DoubleTaps> taps = {};
};

// The 0.45 is the window in seconds that the cases count against: presses at 1.0 and 1.2 make a
// pair, presses at 5.0 and 5.45 do not. A modifier of 0 asks for no double tap.
DoubleTaps hidden(EventFlags main, EventFlags sidebar = 0) {
    return {main, sidebar, false, 0.45, 2.0};
}

TEST(DoubleTapWatch, completesOnlyTheSecondLonePressInTime) {
    DoubleTaps shown = hidden(f::option);
    shown.panelVisible = true;
    struct Case {
        const char* what;
        DoubleTaps taps;
        std::vector<Step> steps;
    };
    // A completed pair is used up: after presses at 1.0 and 1.2 the one at 1.4 completes nothing,
    // though it is only 0.2 s later. A press that comes too late counts as a first press, so 5.45
    // pairs with 5.7.
    const Case cases[] = {
        {"told of no double tap",
         hidden(0),
         {{mods(f::option, 1.0)}, {mods(0, 1.1)}, {mods(f::option, 1.2)}}},
        {"in time",
         hidden(f::option),
         {{mods(f::option, 1.0)},
          {mods(0, 1.1)},
          {mods(f::option, 1.2), true},
          {mods(0, 1.3)},
          {mods(f::option, 1.4)}}},
        {"0.45 s apart is too slow, and starts a new pair",
         hidden(f::option),
         {{mods(f::option, 5.0)},
          {mods(0, 5.1)},
          {mods(f::option, 5.45)},
          {mods(0, 5.5)},
          {mods(f::option, 5.7), true}}},
        {"a server clock that went back is no double tap",
         hidden(f::option),
         {{mods(f::option, 5.0)}, {mods(0, 5.1)}, {mods(f::option, 4.9)}}},
        {"a key between the presses",
         hidden(f::option),
         {{mods(f::option, 1.0)}, {mods(0, 1.1)}, {key(1.15)}, {mods(f::option, 1.2)}}},
        {"with the panel up a press starts nothing, even once it is down",
         shown,
         {{mods(f::option, 1.0)},
          {mods(0, 1.1)},
          {mods(f::option, 1.2), false, hidden(f::option)},
          {mods(0, 1.25)},
          {mods(f::option, 1.3), true}}},
        {"a changed modifier forgets the first press",
         hidden(f::option),
         {{mods(f::option, 1.0)},
          {mods(0, 1.1), false, hidden(f::command)},
          {mods(f::option, 1.2)},
          {mods(0, 1.25), false, hidden(f::option)},
          {mods(f::option, 1.3)}}},
        {"each double tap keeps its own clock",
         hidden(f::option, f::shift),
         {{mods(f::shift, 1.0)},
          {mods(0, 1.05)},
          {mods(f::option, 1.1)},
          {mods(0, 1.15)},
          {mods(f::shift, 1.2), true},
          {mods(0, 1.25)},
          {mods(f::option, 1.3), true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoubleTapWatch watch;
        watch.setTaps(c.taps);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            // New settings must arrive before the step's event: in the panel case the press at 1.2
            // counts as a first press because the panel is already down by then.
            if (c.steps[i].taps)
                watch.setTaps(*c.steps[i].taps);
            EXPECT_EQ(watch.completes(c.steps[i].event), c.steps[i].completes);
        }
    }
}

TEST(DoubleTapWatch, awaitsASecondPressOnlyInTheWindowWithThePanelDown) {
    DoubleTapWatch watch;
    watch.setTaps(hidden(f::option, f::shift));
    EXPECT_EQ(watch.awaited(1.0).modifiers, 0u) << "nothing pressed yet";
    watch.completes(mods(f::option, 1.0));
    watch.completes(mods(0, 1.1));
    // The option press at 1.0 is 0.1 s old here and still waits; at 1.5 it is 0.5 s old, past the
    // 0.45 s window.
    EXPECT_EQ(watch.awaited(1.1).modifiers, f::option);
    EXPECT_DOUBLE_EQ(watch.awaited(1.1).since, 1.0);
    EXPECT_EQ(watch.awaited(1.5).modifiers, 0u) << "the window has passed";
    watch.completes(mods(f::shift, 1.2));
    watch.completes(mods(0, 1.25));
    EXPECT_EQ(watch.awaited(1.3).modifiers, f::option | f::shift);
    EXPECT_DOUBLE_EQ(watch.awaited(1.3).since, 1.2) << "the latest first press";
    ASSERT_TRUE(watch.completes(mods(f::option, 1.3)));
    EXPECT_EQ(watch.awaited(1.3).modifiers, f::shift) << "a completed double tap awaits nothing";

    DoubleTaps up = hidden(f::option, f::shift);
    up.panelVisible = true;
    watch.setTaps(up);
    // The shift press at 1.2 would still be waiting at 1.35, so the empty answer comes from the
    // panel alone.
    EXPECT_EQ(watch.awaited(1.35).modifiers, 0u) << "the panel is up";

    DoubleTapWatch keyed;
    keyed.setTaps(hidden(f::option));
    keyed.completes(mods(f::option, 1.0));
    keyed.completes(mods(0, 1.1));
    keyed.completes(key(1.15));
    EXPECT_EQ(keyed.awaited(1.2).modifiers, 0u) << "a key between starts over";
}

} // namespace
