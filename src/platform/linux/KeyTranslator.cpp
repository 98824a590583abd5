/*
 * Turns key presses and releases, given as X keycodes with server times, into key events with a
 * key code and modifier flags. For each keycode it keeps whether the key is down and which flag it
 * added when pressed; the flags of an event are the union over the keys held. Modifiers report a
 * change both when pressed and when released, other keys only when pressed. A separate ring
 * remembers recent modifier changes, so the flags that followed a given press can be looked up
 * later by keycode and time.
 */
#include "platform/linux/KeyTranslator.h"

#include <algorithm>
#include <unordered_map>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace platform::x11 {

// Replaces the whole state, for keys already held whose presses were not seen. `m_keysyms` must be
// filled before, since the flags are derived from it.
void KeyTranslator::setKeysDown(const std::bitset<256>& down) {
    m_down = down;
    for (int k = 0; k < 256; ++k)
        m_heldFlag[k] = down.test(k) ? modifierFlag(m_keysyms[k]) : 0;
}

double KeyTranslator::seconds(std::uint32_t serverMillis) {
    // The server's 32-bit clock starts over after about 49.7 days. Only a step back of more than
    // half its range counts as that; a smaller one is an event out of order. From 4294967290 to 5
    // the step is 4294967285, so a wrap is counted.
    if (m_haveTime && serverMillis < m_lastMillis && m_lastMillis - serverMillis > 0x80000000u)
        ++m_wraps;
    m_haveTime = true;
    m_lastMillis = serverMillis;
    // The wraps form the upper 32 bits: 5 ms after the first wrap is 4294967301 ms, or 4294967.301
    // s.
    return static_cast<double>((m_wraps << 32) | serverMillis) / 1000.0;
}

// Built from each key held, so with both Shift keys down, releasing one leaves shift set.
EventFlags KeyTranslator::flags() const {
    EventFlags flags = 0;
    for (int k = 0; k < 256; ++k)
        if (m_down.test(k))
            flags |= m_heldFlag[k];
    return flags;
}

std::optional<TapKeyEvent> KeyTranslator::press(std::uint8_t keycode, double time) {
    const std::uint32_t sym = m_keysyms[keycode];
    const bool repeat = m_down.test(keycode);
    if (isModifierKeysym(sym)) {
        // A held modifier repeats without changing anything.
        if (repeat)
            return std::nullopt;
        m_down.set(keycode);
        m_heldFlag[keycode] = modifierFlag(sym);
        // Some modifiers, such as Num Lock, have no flag: they are marked down but make no event.
        if (!m_heldFlag[keycode])
            return std::nullopt;
        return TapKeyEvent{TapKeyEvent::Type::flagsChanged, keyCode(sym), false, flags(), time};
    }
    // Set after `repeat` was read; a second press without a release between is reported as a
    // repeat.
    m_down.set(keycode);
    m_heldFlag[keycode] = 0;
    return TapKeyEvent{TapKeyEvent::Type::keyDown, keyCode(sym), repeat, flags(), time};
}

std::optional<TapKeyEvent> KeyTranslator::release(std::uint8_t keycode, double time) {
    // A release whose press was not seen changes nothing.
    if (!m_down.test(keycode))
        return std::nullopt;
    // Cleared before flags() is called below, so the event carries the state after the release.
    m_down.reset(keycode);
    // The flag stored at the press decides, not the present keysym, so the same flag goes away
    // that was added. Zero means an ordinary key or a flagless modifier.
    const EventFlags held = m_heldFlag[keycode];
    m_heldFlag[keycode] = 0;
    if (!held)
        return std::nullopt;
    return TapKeyEvent{TapKeyEvent::Type::flagsChanged, keyCode(m_keysyms[keycode]), false, flags(),
                       time};
}

// Control counts as command, Alt and Meta as option, Super as control. Control with C therefore
// arrives as command with key code 8.
EventFlags KeyTranslator::modifierFlag(std::uint32_t keysym) {
    switch (keysym) {
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
        return modifierFlags::shift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
        return modifierFlags::command;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
        return modifierFlags::option;
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R:
        return modifierFlags::control;
    default:
        return 0;
    }
}

// Wider than modifierFlag(): it also covers the locks, Hyper and the ISO level and group keys such
// as ISO_Level3_Shift. They must not pass for typed keys, though they carry no flag.
bool KeyTranslator::isModifierKeysym(std::uint32_t keysym) {
    return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) ||
           (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Last_Group_Lock) ||
           keysym == XKB_KEY_Mode_switch || keysym == XKB_KEY_Num_Lock;
}

// Looks up the unshifted keysym; one not in the table gives keyCodes::unknown. ISO_Left_Tab, which
// Shift+Tab commonly produces, shares Tab's code.
qint64 KeyTranslator::keyCode(std::uint32_t keysym) {
    static const std::unordered_map<std::uint32_t, qint64> codes = {
        {XKB_KEY_a, 0},
        {XKB_KEY_s, 1},
        {XKB_KEY_d, 2},
        {XKB_KEY_f, 3},
        {XKB_KEY_h, 4},
        {XKB_KEY_g, 5},
        {XKB_KEY_z, 6},
        {XKB_KEY_x, 7},
        {XKB_KEY_c, 8},
        {XKB_KEY_v, 9},
        {XKB_KEY_b, 11},
        {XKB_KEY_q, 12},
        {XKB_KEY_w, 13},
        {XKB_KEY_e, 14},
        {XKB_KEY_r, 15},
        {XKB_KEY_y, 16},
        {XKB_KEY_t, 17},
        {XKB_KEY_1, 18},
        {XKB_KEY_2, 19},
        {XKB_KEY_3, 20},
        {XKB_KEY_4, 21},
        {XKB_KEY_6, 22},
        {XKB_KEY_5, 23},
        {XKB_KEY_equal, 24},
        {XKB_KEY_9, 25},
        {XKB_KEY_7, 26},
        {XKB_KEY_minus, 27},
        {XKB_KEY_8, 28},
        {XKB_KEY_0, 29},
        {XKB_KEY_bracketright, 30},
        {XKB_KEY_o, 31},
        {XKB_KEY_u, 32},
        {XKB_KEY_bracketleft, 33},
        {XKB_KEY_i, 34},
        {XKB_KEY_p, 35},
        {XKB_KEY_Return, 36},
        {XKB_KEY_l, 37},
        {XKB_KEY_j, 38},
        {XKB_KEY_apostrophe, 39},
        {XKB_KEY_k, 40},
        {XKB_KEY_semicolon, 41},
        {XKB_KEY_backslash, 42},
        {XKB_KEY_comma, 43},
        {XKB_KEY_slash, 44},
        {XKB_KEY_n, 45},
        {XKB_KEY_m, 46},
        {XKB_KEY_period, 47},
        {XKB_KEY_Tab, 48},
        {XKB_KEY_ISO_Left_Tab, 48},
        {XKB_KEY_space, 49},
        {XKB_KEY_grave, 50},
        {XKB_KEY_BackSpace, 51},
        {XKB_KEY_Escape, 53},
        {XKB_KEY_Control_R, 54},
        {XKB_KEY_Control_L, 55},
        {XKB_KEY_Shift_L, 56},
        {XKB_KEY_Caps_Lock, 57},
        {XKB_KEY_Alt_L, 58},
        {XKB_KEY_Super_L, 59},
        {XKB_KEY_Shift_R, 60},
        {XKB_KEY_Alt_R, 61},
        {XKB_KEY_Super_R, 62},
        {XKB_KEY_KP_Enter, 76},
        {XKB_KEY_F5, 96},
        {XKB_KEY_F6, 97},
        {XKB_KEY_F7, 98},
        {XKB_KEY_F3, 99},
        {XKB_KEY_F8, 100},
        {XKB_KEY_F9, 101},
        {XKB_KEY_F11, 103},
        {XKB_KEY_F10, 109},
        {XKB_KEY_F12, 111},
        {XKB_KEY_Help, 114},
        {XKB_KEY_Home, 115},
        {XKB_KEY_Prior, 116},
        {XKB_KEY_Delete, 117},
        {XKB_KEY_F4, 118},
        {XKB_KEY_End, 119},
        {XKB_KEY_F2, 120},
        {XKB_KEY_Next, 121},
        {XKB_KEY_F1, 122},
        {XKB_KEY_Left, 123},
        {XKB_KEY_Right, 124},
        {XKB_KEY_Down, 125},
        {XKB_KEY_Up, 126},
    };
    // Letters count alike in either case.
    const std::uint32_t lower =
        keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z ? keysym - XKB_KEY_A + XKB_KEY_a : keysym;
    // A capital was shifted to its small letter above: C, 0x43, becomes 0x63 and finds 8.
    const auto it = codes.find(lower);
    return it == codes.end() ? keyCodes::unknown : it->second;
}

// `m_next` is the slot written next. Once the ring is full, each record replaces the oldest and
// the count stays at the ring's size.
void ModifierHistory::record(std::uint8_t keycode, bool press, std::uint32_t serverMillis,
                             EventFlags after) {
    m_entries[m_next] = Entry{serverMillis, keycode, press, after};
    m_next = (m_next + 1) % m_entries.size();
    m_count = std::min(m_count + 1, m_entries.size());
}

std::optional<EventFlags> ModifierHistory::afterPress(std::uint8_t keycode,
                                                      std::uint32_t serverMillis) const {
    // The newest first: a key pressed again at the same millisecond is the
    // later press.
    for (std::size_t i = 1; i <= m_count; ++i) {
        // Steps back from the slot written last. The size is added first because the indexes are
        // unsigned: in a ring of 8 with `m_next` 0, i = 1 gives slot 7.
        const Entry& e = m_entries[(m_next + m_entries.size() - i) % m_entries.size()];
        // The time must match exactly; a press already overwritten gives nothing.
        if (e.press && e.keycode == keycode && e.millis == serverMillis)
            return e.after;
    }
    return std::nullopt;
}

} // namespace platform::x11
