/*
 * Feeds made-up keyboard events with hand-set times through the hotkey logic and checks which
 * actions come out and whether each event is let through. One table of sequences drives two tests,
 * the first on HotkeyTap and the second on platform::DoubleTapWatch, which holds the two to the
 * same answer about which press opens the panel. A sequence runs in order on one object, because a
 * press is judged by those before it. An action changes nothing in these tests, so the table
 * itself has to say at each step whether the panel is up. Combination hotkeys and a disabled tap
 * have tests of their own at the end.
 */
#include "summon/HotkeyTap.h"

#include "summon/Hotkeys.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Action = HotkeyTap::Action;
using platform::TapKeyEvent;
namespace f = platform::modifierFlags;

constexpr platform::EventFlags opt = f::option, cmd = f::command, shift = f::shift, caps = 0x10000;

// One event with the panel's state at that moment and what must come of it.
struct TapStep {
    TapKeyEvent event;
    bool visible = false;
    bool sidebar = false;
    std::vector<Action> actions = {};
    // The helpers below leave this at its default, so the table expects its events to be let
    // through even when they open or close the panel.
    bool pass = true;
};

// The flags are the whole set held after the change, not the key that moved. So opt | cmd followed
// by opt is Command let go with Option still down, and 0 is the last modifier released.
TapKeyEvent mods(platform::EventFlags flags, double t) {
    return {TapKeyEvent::Type::flagsChanged, 0, false, flags, t};
}
TapKeyEvent key(qint64 code, platform::EventFlags flags, double t, bool repeat = false) {
    return {TapKeyEvent::Type::keyDown, code, repeat, flags, t};
}
TapStep hidden(TapKeyEvent e, std::vector<Action> a = {}) {
    return {e, false, false, std::move(a)};
}
TapStep shown(TapKeyEvent e, std::vector<Action> a = {}) {
    return {e, true, false, std::move(a)};
}
// A sidebar is a visible panel too, so both flags are set, while shown() means the wide layout.
// The difference decides whether the sidebar's own tap closes anything.
TapStep asSidebar(TapKeyEvent e, std::vector<Action> a = {}) {
    return {e, true, true, std::move(a)};
}

struct TapCase {
    const char* name;
    // Both hotkeys are the choices' stored names rather than flags, so the tests also run the
    // conversion in hotkeys, including its rule for two equal modifiers.
    QString hotkey;
    QString sidebarHotkey;
    std::vector<TapStep> steps;
};

const QString dOpt = QStringLiteral("doubleOption"), dShift = QStringLiteral("doubleShift"),
              dCmd = QStringLiteral("doubleCommand"), optSpace = QStringLiteral("optionSpace"),
              off = QStringLiteral("off");

// Sequences of events with the panel's state at each, and what the hotkeys
// make of them.
std::vector<TapCase> tapCases() {
    // Opening happens on a press, closing on a release. Presses at 10.0 and 10.3 make a pair;
    // those at 5.0 and 5.45 do not, but 5.45 then counts as a first press and pairs with 5.7. A
    // completed pair is used up: after opening at 0.2, the press at 0.3 opens nothing. A release
    // closes only if its press also came with the panel up, so letting go at 10.101, just after
    // the opening press at 10.1, leaves the panel open, while the press at 11.0 and release at
    // 11.05 close it.
    return {
        {"a double tap opens at the second press, the presses pass",
         dOpt,
         dShift,
         {hidden(mods(opt, 10.0)), hidden(mods(0, 10.1)),
          hidden(mods(opt, 10.3), {Action::openWide})}},
        {"a first press right after the clock starts is only a first press",
         dOpt,
         dShift,
         {hidden(mods(opt, 0.0)), hidden(mods(0, 0.05)), hidden(mods(opt, 0.2), {Action::openWide}),
          hidden(mods(0, 0.25)), hidden(mods(opt, 0.3))}},
        {"a lone first press at time 0.2 of a fresh tap opens nothing",
         dOpt,
         dShift,
         {hidden(mods(opt, 0.2)), hidden(mods(0, 0.25))}},
        {"0.45 s apart is too slow; the second press starts a new pair",
         dOpt,
         dShift,
         {hidden(mods(opt, 5.0)), hidden(mods(0, 5.1)), hidden(mods(opt, 5.45)),
          hidden(mods(0, 5.5)), hidden(mods(opt, 5.7), {Action::openWide})}},
        {"a key between the presses cancels the pair",
         dOpt,
         dShift,
         {hidden(mods(opt, 1.0)), hidden(mods(0, 1.05)), hidden(key(0, 0, 1.1)),
          hidden(mods(opt, 1.2))}},
        {"presses with another modifier held are not lone",
         dOpt,
         dShift,
         {hidden(mods(shift, 1.0)), hidden(mods(shift | opt, 1.1)), hidden(mods(shift, 1.15)),
          hidden(mods(shift | opt, 1.2))}},
        {"a Shift tap between the Option presses does not cancel them",
         dOpt,
         off,
         {hidden(mods(opt, 1.0)), hidden(mods(0, 1.05)), hidden(mods(shift, 1.1)),
          hidden(mods(0, 1.15)), hidden(mods(opt, 1.3), {Action::openWide})}},
        {"Caps Lock is ignored",
         dOpt,
         dShift,
         {hidden(mods(caps | opt, 1.0)), hidden(mods(caps, 1.05)),
          hidden(mods(caps | opt, 1.2), {Action::openWide})}},
        {"with the panel up, one tap closes on the release",
         dOpt,
         dShift,
         {shown(mods(opt, 2.0)), shown(mods(0, 2.1), {Action::close})}},
        {"Command pressed while Option is held cancels the close",
         dOpt,
         dShift,
         {shown(mods(opt, 2.0)), shown(mods(opt | cmd, 2.1)), shown(mods(opt, 2.2)),
          shown(mods(0, 2.3))}},
        {"a key press cancels a pending close",
         dOpt,
         dShift,
         {shown(mods(opt, 2.0)), shown(key(1, opt, 2.1)), shown(mods(0, 2.2))}},
        {"the sidebar's tap does nothing on the wide panel and closes a sidebar",
         dOpt,
         dShift,
         {shown(mods(shift, 3.0)), shown(mods(0, 3.1)), asSidebar(mods(shift, 3.2)),
          asSidebar(mods(0, 3.3), {Action::closeSidebar})}},
        {"the sidebar's double tap opens the sidebar",
         dOpt,
         dShift,
         {hidden(mods(shift, 4.0)), hidden(mods(0, 4.1)),
          hidden(mods(shift, 4.2), {Action::openSidebar})}},
        {"a lone Option tap on the panel shows the search bar when Option is not the hotkey",
         dShift,
         off,
         {shown(mods(opt, 5.0)), shown(mods(0, 5.1), {Action::searchBar})}},
        {"one Option tap queues the search bar, then closes the sidebar",
         dShift,
         dOpt,
         {asSidebar(mods(opt, 6.0)),
          asSidebar(mods(0, 6.1), {Action::searchBar, Action::closeSidebar})}},
        {"the same sidebar and main modifier: the main hotkey wins",
         dOpt,
         dOpt,
         {hidden(mods(opt, 7.0)), hidden(mods(0, 7.1)),
          hidden(mods(opt, 7.2), {Action::openWide})}},
        {"a combination hotkey: no double tap opens anything",
         optSpace,
         off,
         {hidden(mods(opt, 8.0)), hidden(mods(0, 8.1)), hidden(mods(opt, 8.2)),
          hidden(mods(0, 8.25))}},
        {"the main hotkey's own flag never changes while up-down repeats",
         dCmd,
         off,
         {hidden(mods(cmd, 9.0)), hidden(mods(0, 9.1)), hidden(mods(cmd, 9.2), {Action::openWide}),
          shown(mods(0, 9.25)), shown(mods(cmd, 9.4)), shown(mods(0, 9.5), {Action::close})}},
        {"the second Alt let go a moment after the panel took the keyboard is no tap: the "
         "next tap closes and the next double tap opens",
         dOpt,
         dShift,
         {hidden(mods(opt, 10.0)), hidden(mods(0, 10.05)),
          hidden(mods(opt, 10.1), {Action::openWide}), shown(mods(0, 10.101)),
          shown(mods(opt, 11.0)), shown(mods(0, 11.05), {Action::close}), hidden(mods(opt, 12.0)),
          hidden(mods(0, 12.05)), hidden(mods(opt, 12.1), {Action::openWide})}},
    };
}

// The tap is made anew for each sequence, so a first press left over at the end of one cannot pair
// with the start of the next.
TEST(HotkeyTap, followsTheStateTableForEverySequence) {
    for (const TapCase& c : tapCases()) {
        SCOPED_TRACE(c.name);
        HotkeyTap tap;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            const TapStep& step = c.steps[i];
            // The snapshot is rebuilt for each event because the panel's state may change between
            // two steps. The sidebar's modifier needs the main hotkey as well: with doubleOption
            // for both it comes out empty, and the pair opens the wide panel.
            HotkeyTap::Snapshot s{step.visible, step.sidebar, hotkeys::doubleTapModifier(c.hotkey),
                                  hotkeys::sidebarTapModifier(c.sidebarHotkey, c.hotkey),
                                  hotkeys::hotkeyCombination(c.hotkey)};
            const HotkeyTap::Result r = tap.handle(step.event, s);
            // The order counts too: one Option tap on a sidebar must give searchBar before
            // closeSidebar.
            EXPECT_EQ(r.actions, step.actions);
            EXPECT_EQ(r.pass, step.pass);
        }
    }
}

// The key tap, reading events as they come, takes the keyboard at the press
// the hotkeys will open the panel on: exactly there, told the panel's state
// as the hotkeys see it, in every sequence of the table.
TEST(HotkeyTap, theKeyTapForeseesEveryDoubleTapThatOpens) {
    for (const TapCase& c : tapCases()) {
        SCOPED_TRACE(c.name);
        platform::DoubleTapWatch watch;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            const TapStep& step = c.steps[i];
            platform::DoubleTaps taps;
            // DoubleTaps takes plain flags, so 0 stands for a hotkey that is no double tap, as
            // with optionSpace. Such a case must then complete no pair.
            taps.mainModifier = hotkeys::doubleTapModifier(c.hotkey).value_or(0);
            taps.sidebarModifier =
                hotkeys::sidebarTapModifier(c.sidebarHotkey, c.hotkey).value_or(0);
            taps.panelVisible = step.visible;
            // Sharing HotkeyTap's window keeps the two from disagreeing about a slow pair such as
            // 5.0 and 5.45.
            taps.window = HotkeyTap::doubleTapWindow;
            // Set again before each event, even in the middle of a pair, so setting the taps must
            // not forget a first press already seen.
            watch.setTaps(taps);
            // Only opening counts here. Steps that close the panel or show the search bar must not
            // be reported as a completed double tap.
            const bool opens = std::any_of(step.actions.begin(), step.actions.end(), [](Action a) {
                return a == Action::openWide || a == Action::openSidebar;
            });
            // The watch is given the releases and ordinary keys as well, since a key between two
            // presses has to cancel the pair.
            EXPECT_EQ(watch.completes(step.event), opens);
        }
    }
}

TEST(HotkeyTap, swallowsTheCombinationAndActsOnlyOnItsFirstPress) {
    HotkeyTap tap;
    HotkeyTap::Snapshot s;
    s.combination = hotkeys::hotkeyCombination(optSpace);
    const auto space = platform::keyCodes::space;
    // The rows share one tap and run in order. The modifiers must match exactly apart from Caps
    // Lock: Option with Shift passes on untouched, Option with Caps Lock still toggles. A repeat
    // is swallowed without an action, or holding the keys would flip the panel back and forth.
    struct {
        TapKeyEvent event;
        bool pass;
        std::vector<Action> actions;
    } const table[] = {
        {key(space, opt, 1.0), false, {Action::toggle}},
        {key(space, opt, 1.5, true), false, {}},                // held: swallowed, no second toggle
        {key(space, opt | shift, 2.0), true, {}},               // Alt+Shift+Space passes
        {key(space, caps | opt, 2.5), false, {Action::toggle}}, // Caps Lock on counts alike
        {key(space, 0, 3.0), true, {}},
        {key(platform::keyCodes::tab, opt, 3.5), true, {}},
    };
    for (const auto& row : table) {
        const HotkeyTap::Result r = tap.handle(row.event, s);
        EXPECT_EQ(r.pass, row.pass) << row.event.time;
        EXPECT_EQ(r.actions, row.actions) << row.event.time;
    }
}

TEST(HotkeyTap, aDisabledTapAsksToBeSwitchedOnAndClearingForgetsFirstPresses) {
    HotkeyTap tap;
    // A tapDisabled event carries no key, so an empty snapshot is enough. The answer is a request
    // in the result; switching the tap on again is left to the caller.
    const HotkeyTap::Result r = tap.handle({TapKeyEvent::Type::tapDisabled}, {});
    EXPECT_TRUE(r.reenable);
    EXPECT_TRUE(r.pass);

    HotkeyTap::Snapshot s;
    s.mainModifier = opt;
    tap.handle(mods(opt, 1.0), s);
    tap.handle(mods(0, 1.1), s);
    // Without a remembered first press the last check would hold for the wrong reason, so the test
    // stops here if there is none.
    ASSERT_TRUE(tap.lastModifierTapTime.has_value());
    tap.clearMainClock();
    // The presses at 1.0 and 1.2 are close enough to open the panel; the empty result shows that
    // clearing dropped the first one.
    EXPECT_TRUE(tap.handle(mods(opt, 1.2), s).actions.empty());
}

} // namespace
