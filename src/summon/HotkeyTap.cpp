/*
 * Turns key and modifier events into panel actions. handle() takes each event with a snapshot of
 * the panel and the chosen keys, and track() follows one modifier: a double tap opens a hidden
 * panel, a single tap closes a shown one. Both find presses and releases by comparing the new
 * flags with lastFlags, so events must arrive in order.
 */
#include "summon/HotkeyTap.h"

namespace {

using platform::EventFlags;
namespace flags = platform::modifierFlags;

bool othersHeld(EventFlags m, EventFlags f) {
    return ((f & flags::watched) & ~m) != 0;
}

} // namespace

void HotkeyTap::clear() {
    lastModifierTapTime.reset();
    lastSidebarTapTime.reset();
    pendingSidebarCloseTap = false;
    pendingCloseTap = false;
    pendingOptionTap = false;
}

HotkeyTap::Result HotkeyTap::handle(const platform::TapKeyEvent& event, const Snapshot& s) {
    using Type = platform::TapKeyEvent::Type;
    Result result;
    switch (event.type) {
    case Type::tapDisabled:
        result.reenable = true;
        return result;
    case Type::keyDown: {
        // Any key press cancels a half-made double tap and any pending tap.
        clear();
        if (s.combination && event.keyCode == s.combination->keyCode &&
            (event.flags & flags::watched) == s.combination->modifiers) {
            // Holding the combination down toggles once, yet the repeats are still kept from other
            // programs by the line below.
            if (!event.autorepeat)
                result.actions.push_back(Action::toggle);
            result.pass = false;
        }
        return result;
    }
    case Type::flagsChanged:
        break;
    }

    const EventFlags f = event.flags;
    const EventFlags opt = flags::option;
    // The Option tap that shows the search bar.
    if (s.panelVisible && s.mainModifier != opt) {
        const bool down = f & opt, wasDown = lastFlags & opt, others = othersHeld(opt, f);
        if (down && !wasDown && !others)
            pendingOptionTap = true;
        else if (!down && wasDown && !others && pendingOptionTap) {
            pendingOptionTap = false;
            result.actions.push_back(Action::searchBar);
        } else if (others)
            pendingOptionTap = false;
    }
    if (s.sidebarModifier)
        track(*s.sidebarModifier, f, event.time, s, true, result.actions);
    if (s.mainModifier)
        track(*s.mainModifier, f, event.time, s, false, result.actions);
    // Set only after both track() calls, which need the previous flags to tell a press from a key
    // already held.
    lastFlags = f;
    return result;
}

void HotkeyTap::track(EventFlags m, EventFlags f, double now, const Snapshot& s, bool sidebar,
                      std::vector<Action>& actions) {
    std::optional<double>& clock = sidebar ? lastSidebarTapTime : lastModifierTapTime;
    bool& pending = sidebar ? pendingSidebarCloseTap : pendingCloseTap;
    const bool down = f & m, wasDown = lastFlags & m, others = othersHeld(m, f);
    const bool lonePress = down && !wasDown && !others;
    const bool loneRelease = !down && wasDown && !others;
    if (!s.panelVisible) {
        if (!lonePress)
            return;
        // Opens on the second press, without waiting for its release. If the window were 0.3,
        // presses at 10.0 and 10.2 would open, while one at 10.5 would start a new count. A time
        // earlier than the first press also starts anew.
        if (clock && now >= *clock && now - *clock < doubleTapWindow) {
            clock.reset();
            actions.push_back(sidebar ? Action::openSidebar : Action::openWide);
        } else {
            clock = now;
        }
        return;
    }
    if (lonePress) {
        // The sidebar's modifier closes only a sidebar; the main one closes either.
        pending = sidebar ? s.panelIsSidebar : true;
        // A press that may close the panel must not count later as the first half of an opening
        // double tap.
        clock.reset();
    } else if (loneRelease && pending) {
        pending = false;
        actions.push_back(sidebar ? Action::closeSidebar : Action::close);
    } else if (others) {
        pending = false;
    }
}
