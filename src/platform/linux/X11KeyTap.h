#pragma once

#include "platform/KeyTap.h"
#include "platform/Scheduler.h"
#include "platform/linux/KeyTranslator.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::x11 {

class OwnPresses;

// The tap on X11. On a connection of its own it listens to XInput 2 raw key
// and button events of the master devices on the root window (they arrive
// even while another program grabs the keyboard), reads the keymap through
// xkbcommon and follows layout changes, swallows the combination with a
// passive key grab and holds the keyboard with an active grab. It reads
// its socket from the main loop and never waits on anything but the server.
class X11KeyTap final : public KeyTap {
public:
    X11KeyTap();
    ~X11KeyTap() override;

    InstallResult install() override;
    bool isInstalled() const override { return m_connection != nullptr; }
    GrabResult setCombination(std::optional<KeyCombination> combination) override;
    void holdKeyboard(double maxSeconds) override;
    void releaseKeyboard(quintptr window) override;
    bool isHoldingKeyboard() const override { return m_holding; }
    bool watchPointer(bool on) override;
    std::optional<QPoint> pointerLocation() const override;
    std::optional<EventFlags> heldModifierFlags(std::optional<KeyStamp> key) override;

private:
    void teardown();
    void readEvents();
    void dispatch(const void* event);
    // One key pressed or released, by its X key code, to the tap's event.
    void translate(std::uint8_t keycode, bool press, std::uint32_t serverMillis);
    bool loadKeymap();
    void readModifierMasks();
    GrabResult grabCombination();
    void ungrabCombination();
    // Collects what the server sent up to now (a round trip makes sure).
    void collectHeldKeys();
    void sendHeldKeys(std::uint32_t window);
    // Asks for the raw events the tap needs now: motion only while a left
    // press that went to another program is held.
    void selectRawEvents();
    // Whether the pointer path from the root down (the windows under the
    // pointer, front to back) meets one of the program's visible windows.
    bool pointerOverOwnWindow(std::uint32_t rootChild) const;

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint8_t m_inputOpcode = 0;
    std::uint8_t m_xkbEventBase = 0;
    std::int32_t m_keyboard = -1;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    KeyTranslator m_translator;
    ModifierHistory m_modifierHistory;

    std::optional<KeyCombination> m_combination;
    struct Grab {
        std::uint8_t keycode;
        std::uint16_t modifiers;
    };
    std::vector<Grab> m_grabs;
    // Keys whose press was the combination: their release is swallowed too.
    std::bitset<256> m_swallowed;
    std::uint16_t m_altMask = 0;
    std::uint16_t m_superMask = 0;
    std::uint16_t m_numLockMask = 0;

    bool m_holding = false;
    bool m_collecting = false;
    TimerHandle m_holdLimit;
    // Key events (32-byte X events) typed while the keyboard is held.
    std::vector<std::array<char, 32>> m_held;

    PointerFilter m_pointer;
    bool m_motionSelected = false;
    // The presses Qt delivered to the program's own windows, by server time:
    // Qt may handle a press (and close the menu it chose from) before the
    // tap reads the same press's raw event.
    std::unique_ptr<OwnPresses> m_ownPresses;
};

} // namespace platform::x11
