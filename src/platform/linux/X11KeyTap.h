#pragma once

#include "platform/KeyTap.h"
#include "platform/Scheduler.h"
#include "platform/linux/KeyTranslator.h"

#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QObject;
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
// passive key grab and holds the keyboard with an active grab. A thread of
// its own reads the socket as events come, so that a busy main thread does
// not delay them: there keys are translated and stamped, the keyboard is
// taken at once at the press that completes a foreseen double tap, and what
// is to be reported is queued to the main thread in order. One mutex guards
// the connection and everything the two threads share; the handlers are
// called on the main thread only, with it unlocked. It never waits on
// anything but the server.
class X11KeyTap final : public KeyTap {
public:
    X11KeyTap();
    ~X11KeyTap() override;

    InstallResult install() override;
    bool isInstalled() const override { return m_connection != nullptr; }
    GrabResult setCombination(std::optional<KeyCombination> combination) override;
    void holdKeyboard(double maxSeconds) override;
    void releaseKeyboard(quintptr window) override;
    bool isHoldingKeyboard() const override;
    void foreseeDoubleTaps(const DoubleTaps& taps) override;
    bool watchPointer(bool on) override;
    std::optional<QPoint> pointerLocation() const override;
    std::optional<EventFlags> heldModifierFlags(std::optional<KeyStamp> key) override;

private:
    using Clock = std::chrono::steady_clock;

    void teardown();
    void startReader();
    void stopReader();
    // The reader thread's loop: waits on the socket and the wake pipe.
    void readLoop();
    // Makes the reader look at the connection again: a reply awaited on the
    // main thread may have brought events into xcb's queue.
    void wake() const;
    // Runs `fn` on the main thread after what was queued before, unless the
    // connection it came from is gone by then. Called with the lock held, so
    // that the order of the queue is the order of the events.
    void post(std::function<void()> fn);
    // Dispatches what the server sent; false once the connection broke (the
    // main thread is told). Lock held.
    bool readEvents();
    void dispatch(const void* event);
    // A raw button event, on the main thread: whether it landed on one of the
    // program's windows needs Qt's windows.
    void buttonRead(TapButtonEvent event, std::optional<QPoint> where, std::uint32_t rootChild,
                    std::uint32_t serverMillis);
    void connectionLost();
    // Takes the keyboard with an active grab; lock held.
    bool grabKeyboard();
    // Gives it back and hands over the keys held; lock held.
    void giveKeyboardBack(std::uint32_t window);
    // One key pressed or released, by its X key code, to the tap's event.
    void translate(std::uint8_t keycode, bool press, std::uint32_t serverMillis);
    bool loadKeymap();
    void readModifierMasks();
    GrabResult grabCombination();
    void ungrabCombination();
    // Collects what the server sent up to now (a round trip makes sure).
    void collectHeldKeys();
    void sendHeldKeys(std::uint32_t window);
    // A key event (32 bytes) sent on to `window` as if typed there.
    void sendKey(std::array<char, 32>& key, std::uint32_t window);
    // From a double tap's first press until its window has passed, the
    // modifier's keys are grabbed so that their next press stops the
    // keyboard at the server until this thread has read it: letters typed
    // at once after the second press wait, however late the thread runs.
    // Re-evaluated after each key event at server time `now`; lock held.
    void armSecondPress(double now);
    void disarm();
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
    // Guards everything below that the reader thread touches: the
    // connection's use, the keymap, the translator, the grabs and the hold.
    mutable std::mutex m_mutex;
    std::thread m_reader;
    std::atomic<bool> m_stopReader{false};
    int m_wakePipe[2] = {-1, -1};
    bool m_lostTold = false;
    // Lives on the main thread: what the reader queues there runs through it.
    std::unique_ptr<QObject> m_mainSide;
    // Counts connections: what was queued for an earlier one is dropped.
    std::uint64_t m_generation = 0;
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

    DoubleTaps m_doubleTaps;
    DoubleTapWatch m_doubleTapWatch;
    bool m_holding = false;
    // The keyboard was taken here at a double tap and nobody has kept it
    // yet: the reader gives it back at this time.
    bool m_takenByItself = false;
    Clock::time_point m_takenUntil;
    bool m_collecting = false;
    TimerHandle m_holdLimit;
    // Key events (32-byte X events) typed while the keyboard is held.
    std::vector<std::array<char, 32>> m_held;
    // The keys grabbed for a double tap's second press (of those asked
    // for: another program may hold one), and until when.
    std::bitset<256> m_armed;
    std::bitset<256> m_armedFor;
    Clock::time_point m_armedUntil;
    double m_lastKeyTime = 0;
    // The second press, by key and server time, that took the keyboard while
    // stopped by those grabs: its copy from the grab goes on to the focus.
    std::optional<std::pair<std::uint8_t, std::uint32_t>> m_passOn;

    // Main thread only.
    PointerFilter m_pointer;
    bool m_motionSelected = false;
    // The presses Qt delivered to the program's own windows, by server time:
    // Qt may handle a press (and close the menu it chose from) before the
    // tap reads the same press's raw event.
    std::unique_ptr<OwnPresses> m_ownPresses;
};

} // namespace platform::x11
