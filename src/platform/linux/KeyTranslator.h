#pragma once

#include "platform/KeyTap.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

namespace platform::x11 {

// Turns raw key presses and releases (X key codes) into the tap's events by
// the keysyms of the current layout. It knows which keys are down and what
// each held key contributed to the modifier flags when it went down, so a
// layout switch, a release of a key that is already up or a modifier held
// before the tap started never leaves a modifier stuck.
class KeyTranslator {
public:
    // The first-level keysym of every key code in the active layout.
    using Keysyms = std::array<std::uint32_t, 256>;

    void setKeymap(const Keysyms& keysyms) { m_keysyms = keysyms; }
    const Keysyms& keymap() const { return m_keysyms; }
    // The keys down when the tap starts; held modifiers count at once.
    void setKeysDown(const std::bitset<256>& down);

    // Server times are 32-bit milliseconds that wrap; these give seconds
    // that only grow.
    double seconds(std::uint32_t serverMillis);

    std::optional<TapKeyEvent> press(std::uint8_t keycode, double time);
    std::optional<TapKeyEvent> release(std::uint8_t keycode, double time);

    EventFlags flags() const;
    bool isDown(std::uint8_t keycode) const { return m_down.test(keycode); }

    // The modifier flag a keysym stands for: Alt and Meta are Option, Ctrl is
    // Command, Super is Control, Shift is Shift. AltGr, locks and layout
    // switches stand for none.
    static EventFlags modifierFlag(std::uint32_t keysym);
    // Any modifier, lock or layout-switch key: pressing one is no key press.
    static bool isModifierKeysym(std::uint32_t keysym);
    // The key code of the hotkey rules for a keysym, by its US position.
    static qint64 keyCode(std::uint32_t keysym);

private:
    Keysyms m_keysyms{};
    std::bitset<256> m_down;
    std::array<EventFlags, 256> m_heldFlag{};
    std::uint32_t m_lastMillis = 0;
    std::uint64_t m_wraps = 0;
    bool m_haveTime = false;
};

// The modifier flags after each of the latest raw key events. A window reads
// its key events later than the tap reads the raw ones; a quick chord's
// release read meanwhile must not take the modifier off the key it went with.
class ModifierHistory {
public:
    void record(std::uint8_t keycode, bool press, std::uint32_t serverMillis, EventFlags after);
    // The flags right after the press of that key at that server time, if
    // it is among the latest events.
    std::optional<EventFlags> afterPress(std::uint8_t keycode, std::uint32_t serverMillis) const;

private:
    struct Entry {
        std::uint32_t millis = 0;
        std::uint8_t keycode = 0;
        bool press = false;
        EventFlags after = 0;
    };
    // Keys typed faster than windows read them: a few dozen at most.
    std::array<Entry, 64> m_entries{};
    std::size_t m_next = 0;
    std::size_t m_count = 0;
};

} // namespace platform::x11
