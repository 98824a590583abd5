/*
 * Finds a services record's key tap and holds two state machines that work from events alone.
 * PointerFilter turns buttons and motion into reports about other programs' windows, remembering
 * whether the left press began outside the program's own. DoubleTapWatch keeps one clock per
 * modifier, the time of its first lone press. It needs the events in order, since each modifier
 * change is compared with the flags of the one before.
 */
#include "platform/KeyTap.h"

#include "platform/Services.h"

#include <algorithm>

namespace platform {

KeyTap& KeyTap::of(const Services& record) {
    if (KeyTap* tap = record.keyTap)
        return *tap;
    services::missing("key tap");
    // With retryLater the missing service reads as a passing state, not as a session that can have
    // no tap.
    static UnsupportedKeyTap none(KeyTap::InstallResult::retryLater);
    return none;
}

KeyTap& KeyTap::shared() {
    return of(services::current());
}

void KeyTap::setShared(KeyTap* tap) {
    services::current().keyTap = tap ? tap : services::asInstalled().keyTap;
}

} // namespace platform

namespace platform {

void PointerFilter::setWatching(bool on) {
    m_watching = on;
    // Cleared on starting too, so a button already down when watching begins yields no drags or
    // release.
    m_leftOutside = false;
}

std::optional<TapPointerEvent> PointerFilter::button(int button, bool pressed, bool overOwnWindow,
                                                     double time,
                                                     std::optional<QPoint> rootPosition) {
    if (!m_watching)
        return std::nullopt;
    using Kind = TapPointerEvent::Kind;
    if (button == 1) {
        if (pressed) {
            // The release and the drags go where the press went.
            m_leftOutside = !overOwnWindow;
            if (overOwnWindow)
                return std::nullopt;
            return TapPointerEvent{Kind::leftDown, time, rootPosition};
        }
        // Where the release lands does not matter: overOwnWindow is ignored here, so a press
        // outside gets its release even over an own window.
        if (!m_leftOutside)
            return std::nullopt;
        m_leftOutside = false;
        return TapPointerEvent{Kind::leftUp, time, rootPosition};
    }
    if (button == 3 && pressed && !overOwnWindow)
        return TapPointerEvent{Kind::rightDown, time, rootPosition};
    return std::nullopt;
}

std::optional<TapPointerEvent> PointerFilter::motion(double time) {
    if (!wantsMotion())
        return std::nullopt;
    return TapPointerEvent{TapPointerEvent::Kind::leftDragged, time, std::nullopt};
}

void DoubleTapWatch::setTaps(const DoubleTaps& taps) {
    if (taps.mainModifier != m_taps.mainModifier)
        m_mainClock.reset();
    if (taps.sidebarModifier != m_taps.sidebarModifier)
        m_sidebarClock.reset();
    m_taps = taps;
}

bool DoubleTapWatch::completes(const TapKeyEvent& event) {
    switch (event.type) {
    case TapKeyEvent::Type::tapDisabled:
        return false;
    case TapKeyEvent::Type::keyDown:
        m_mainClock.reset();
        m_sidebarClock.reset();
        return false;
    case TapKeyEvent::Type::flagsChanged:
        break;
    }
    bool completed = false;
    if (m_taps.sidebarModifier)
        completed |= track(m_taps.sidebarModifier, m_sidebarClock, event.flags, event.time);
    if (m_taps.mainModifier)
        completed |= track(m_taps.mainModifier, m_mainClock, event.flags, event.time);
    // Updated only after both track calls, which need the earlier flags to tell a new press from a
    // modifier still held.
    m_lastFlags = event.flags;
    return completed;
}

DoubleTapWatch::Awaited DoubleTapWatch::awaited(double now) const {
    Awaited out;
    if (m_taps.panelVisible)
        return out;
    const auto take = [&](EventFlags modifier, const std::optional<double>& clock) {
        if (!modifier || !clock || now < *clock || now - *clock >= m_taps.window)
            return;
        out.modifiers |= modifier;
        // With both modifiers awaited, the later first press counts.
        out.since = std::max(out.since, *clock);
    };
    take(m_taps.mainModifier, m_mainClock);
    take(m_taps.sidebarModifier, m_sidebarClock);
    return out;
}

bool DoubleTapWatch::track(EventFlags modifier, std::optional<double>& clock, EventFlags flags,
                           double now) {
    // Pressing Control with Shift held gives flags 0x60000; without Control 0x20000 remains, so
    // the press is not lone. Releasing Shift then starts nothing, as Control was already down.
    const bool lonePress = (flags & modifier) && !(m_lastFlags & modifier) &&
                           !((flags & modifierFlags::watched) & ~modifier);
    if (!lonePress)
        return false;
    // A lone press on a panel that is up closes it and starts nothing.
    if (m_taps.panelVisible) {
        clock.reset();
        return false;
    }
    // With a window of 0.45, presses at 10.0 and 10.4 complete a double tap. Clearing the clock
    // makes a third press a new first one. A second press at 10.5 is too late and becomes the
    // first of a new pair.
    if (clock && now >= *clock && now - *clock < m_taps.window) {
        clock.reset();
        return true;
    }
    clock = now;
    return false;
}

} // namespace platform
