#pragma once

#include "platform/KeyTap.h"

#include <optional>
#include <vector>

// What the hotkey tap decides for one keyboard event: whether the event goes
// on to the focused program and which actions to queue, in order. It keeps a
// little bookkeeping between events and nothing else; the panel's state and
// the chosen hotkeys come in with every event.
class HotkeyTap {
public:
    using EventFlags = platform::EventFlags;

    // Gap between the two presses of a double tap; strictly less counts.
    static constexpr double doubleTapWindow = 0.45;

    enum class Action { toggle, searchBar, closeSidebar, openSidebar, close, openWide };

    // The state the tap reads at each event.
    struct Snapshot {
        bool panelVisible = false;
        bool panelIsSidebar = false;
        std::optional<EventFlags> mainModifier;    // the main double tap
        std::optional<EventFlags> sidebarModifier; // the sidebar double tap
        std::optional<platform::KeyCombination> combination;
    };

    struct Result {
        bool pass = true;      // false: the event is swallowed
        bool reenable = false; // the tap was switched off and must be switched on
        std::vector<Action> actions;
    };

    Result handle(const platform::TapKeyEvent& event, const Snapshot& snapshot);

    // Forgets both half-made double taps and every pending single tap.
    void clear();
    void clearMainClock() { lastModifierTapTime.reset(); }
    void clearSidebarClock() { lastSidebarTapTime.reset(); }

    // Time of the first lone press of a double tap; none while no first press
    // is pending (a clock of its own, so a press at time 0 still counts).
    std::optional<double> lastModifierTapTime;
    std::optional<double> lastSidebarTapTime;
    bool pendingCloseTap = false;
    bool pendingOptionTap = false;
    bool pendingSidebarCloseTap = false;
    EventFlags lastFlags = 0;

private:
    void track(EventFlags m, EventFlags flags, double now, const Snapshot& s, bool sidebar,
               std::vector<Action>& actions);
};
