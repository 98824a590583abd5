#pragma once

#include <QPoint>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

struct Services;

// Modifier flags as the hotkey rules name them; the tap produces them from
// the keys the user holds (Alt is Option, Ctrl is Command, Super is Control).
using EventFlags = quint64;
namespace modifierFlags {
inline constexpr EventFlags shift = 0x20000;
inline constexpr EventFlags control = 0x40000;
inline constexpr EventFlags option = 0x80000;
inline constexpr EventFlags command = 0x100000;
inline constexpr EventFlags watched = shift | control | option | command;
} // namespace modifierFlags

// Key codes of the hotkey rules (the positions of a US keyboard).
namespace keyCodes {
inline constexpr qint64 tab = 48;
inline constexpr qint64 space = 49;
inline constexpr qint64 unknown = 0xffff;
} // namespace keyCodes

// One keyboard event as the hotkey rules see it: a key press (with its
// auto-repeat flag) or a change of the held modifiers. Times are seconds on
// the tap's own clock, which only ever grows.
struct TapKeyEvent {
    enum class Type { keyDown, flagsChanged, tapDisabled };
    Type type = Type::keyDown;
    qint64 keyCode = keyCodes::unknown;
    bool autorepeat = false;
    EventFlags flags = 0;
    double time = 0;
    // The tap took the keyboard by itself at this event, which completes a
    // double tap it was told of (see foreseeDoubleTaps): the keys typed next
    // are held until the panel takes them or releaseKeyboard gives them back.
    bool keyboardTaken = false;
};

// The double taps that bring the panel up, as the tap is told of them: the
// modifier of each (0: none), whether the panel is up (then a lone press
// starts no double tap, it closes), the longest gap between the two presses
// (strictly less counts), and how long the tap may keep the keyboard it
// took by itself when nobody asks it to hold it.
struct DoubleTaps {
    EventFlags mainModifier = 0;
    EventFlags sidebarModifier = 0;
    bool panelVisible = true;
    double window = 0.45;
    double holdLimit = 2.0;
    bool operator==(const DoubleTaps&) const = default;
};

// Tells, from the key events alone and by their times, which event is the
// second press of a double tap that opens the panel, by the rules the
// hotkeys follow: a lone press of the modifier (no other watched modifier
// held) within the window after another, while the panel is down; any key
// press in between, or a lone press while the panel is up, starts over.
// Pure: how late an event is read changes nothing.
class DoubleTapWatch {
public:
    // A modifier that changes forgets its half-made double tap.
    void setTaps(const DoubleTaps& taps);
    const DoubleTaps& taps() const { return m_taps; }
    // Whether `event` completes a double tap.
    bool completes(const TapKeyEvent& event);
    // The modifiers whose next lone press may complete a double tap (their
    // first press was seen, the panel is down), and when the latest of those
    // first presses was; none once the window has passed at `now`.
    struct Awaited {
        EventFlags modifiers = 0;
        double since = 0;
    };
    Awaited awaited(double now) const;

private:
    bool track(EventFlags modifier, std::optional<double>& clock, EventFlags flags, double now);

    DoubleTaps m_taps;
    EventFlags m_lastFlags = 0;
    std::optional<double> m_mainClock;
    std::optional<double> m_sidebarClock;
};

// A key event as the display server stamped it: its key code and its time
// in the server's milliseconds.
struct KeyStamp {
    quint32 keycode = 0;
    quint64 millis = 0;
};

// A mouse button pressed or released anywhere on the display, with where the
// pointer was when the tap saw it (X pixels of the root window).
struct TapButtonEvent {
    int button = 1; // 1 left, 2 middle, 3 right, 4-7 wheel
    bool pressed = true;
    double time = 0;
    QPoint rootPosition;
};

// A mouse event that went to another program, as a global mouse monitor
// reports it: the left button pressed, released or dragged, or the right
// button pressed. Presses over the program's own windows are left out, and
// so are the releases and drags that follow them; the middle button and the
// wheel never count.
struct TapPointerEvent {
    enum class Kind { leftDown, leftUp, leftDragged, rightDown };
    Kind kind = Kind::leftDown;
    double time = 0;
    // Where the pointer was when the tap handled the event (X pixels of the
    // root window); none for drags, whose position is read only when asked
    // (pointerLocation), so a motion nobody waits for costs no request.
    std::optional<QPoint> rootPosition;
};

// Turns raw button and motion events into what a global mouse monitor
// reports. Pure: the tap tells it whether a press lies over one of the
// program's own windows.
class PointerFilter {
public:
    // Reports nothing until watching; stopping forgets a held button.
    void setWatching(bool on);
    bool isWatching() const { return m_watching; }
    // A button pressed or released; none when nothing is to be reported.
    std::optional<TapPointerEvent> button(int button, bool pressed, bool overOwnWindow, double time,
                                          std::optional<QPoint> rootPosition);
    // The pointer moved.
    std::optional<TapPointerEvent> motion(double time);
    // The left button went down outside: motion is worth listening to.
    bool wantsMotion() const { return m_watching && m_leftOutside; }

private:
    bool m_watching = false;
    bool m_leftOutside = false;
};

struct KeyCombination {
    EventFlags modifiers = 0;
    qint64 keyCode = 0;
    bool operator==(const KeyCombination&) const = default;
};

// The global keyboard (and button) tap: sees every key press and modifier
// change of the session before the focused program handles it, swallows the
// one combination it is given, and can hold the keyboard for a moment so
// that what is typed while the panel comes up reaches the panel. Everything
// it reports arrives on the main thread in order. It keeps no record of
// typed keys beyond what it holds during such a moment.
class KeyTap {
public:
    enum class InstallResult {
        installed,
        retryLater, // no display, no suitable input extension, a lost connection
        unsupported // the session cannot offer a global tap at all (Wayland)
    };
    enum class GrabResult { grabbed, refused, none };

    virtual ~KeyTap() = default;

    virtual InstallResult install() = 0;
    virtual bool isInstalled() const = 0;

    // Key and button events, called on the main thread in arrival order.
    std::function<void(const TapKeyEvent&)> onKey;
    std::function<void(const TapButtonEvent&)> onButton;
    // Mouse events that go to other programs, while watchPointer is on.
    std::function<void(const TapPointerEvent&)> onPointer;
    // The tap stopped working (the display went away); install() again.
    std::function<void()> onLost;

    // Swallows exactly this combination from now on (also with Caps Lock or
    // Num Lock on); nothing releases any combination held before. Refused
    // when another program owns it. Kept and applied again on install.
    virtual GrabResult setCombination(std::optional<KeyCombination> combination) = 0;

    // Takes the keyboard until releaseKeyboard or, whatever happens, until
    // `maxSeconds` have passed; keys typed meanwhile are held back. A
    // keyboard the tap took by itself at a double tap is kept, with this
    // limit from now.
    virtual void holdKeyboard(double maxSeconds) = 0;
    // Gives the keyboard back and hands the keys held back, in order, to
    // `window` (a native window id; 0 = the window with the input focus),
    // which gets the input focus too, so that what is typed after goes there
    // as well; also a keyboard the tap took by itself.
    virtual void releaseKeyboard(quintptr window) = 0;
    // Whether a hold that holdKeyboard asked for is on (not one the tap took
    // by itself and nobody has kept yet).
    virtual bool isHoldingKeyboard() const = 0;
    // The double taps to foresee: a tap that reads its events as they come
    // takes the keyboard at once at the second press (TapKeyEvent::
    // keyboardTaken), before the event reaches onKey, so that what is typed
    // right after it waits for the panel. Until holdKeyboard keeps it, it
    // gives the keyboard back by itself after the taps' holdLimit.
    virtual void foreseeDoubleTaps(const DoubleTaps& taps) { (void)taps; }

    // Reports mouse events that go to other programs through onPointer, as
    // a global mouse monitor does; kept across installs. False when nothing
    // can be watched now (no display): then nothing is reported.
    virtual bool watchPointer(bool on) {
        (void)on;
        return false;
    }
    // The pointer's position now, X pixels of the root window; nothing
    // without a display.
    virtual std::optional<QPoint> pointerLocation() const { return std::nullopt; }
    // The modifier keys held, as the tap saw them pressed and released (it
    // sees every key whoever has the keyboard, so a release that reached the
    // screen before a window took the keyboard counts); events already sent
    // are read first. With a key event's stamp, those held when that key went
    // down, if the tap saw it; else those held now. Nothing while not
    // installed.
    virtual std::optional<EventFlags> heldModifierFlags(std::optional<KeyStamp> key = {}) {
        (void)key;
        return std::nullopt;
    }

    // The installed services' tap (see Services.h): X11's, or one that
    // installs nothing.
    static KeyTap& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static KeyTap& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(KeyTap* tap);
};

// Installs nothing: a session where other programs' keys cannot be seen.
class UnsupportedKeyTap final : public KeyTap {
public:
    explicit UnsupportedKeyTap(InstallResult answer) : m_answer(answer) {}
    InstallResult install() override { return m_answer; }
    bool isInstalled() const override { return false; }
    GrabResult setCombination(std::optional<KeyCombination>) override { return GrabResult::none; }
    void holdKeyboard(double) override {}
    void releaseKeyboard(quintptr) override {}
    bool isHoldingKeyboard() const override { return false; }

private:
    InstallResult m_answer;
};

} // namespace platform
