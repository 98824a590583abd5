// Raw key events from the X server, in any order and any keymap, through the
// translation into the tap's events and the hotkey tap's decisions. Promises:
// once every key is up no modifier is held, times only grow, only the chosen
// combination is ever swallowed.
#include "platform/linux/KeyTranslator.h"
#include "summon/HotkeyTap.h"
#include "summon/Hotkeys.h"
#include "support/Fuzz.h"

#include <algorithm>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

// Keysyms the bytes pick from: the modifiers, locks, letters, Space and Tab.
constexpr std::uint32_t keysyms[] = {
    XKB_KEY_Alt_L,     XKB_KEY_Alt_R,     XKB_KEY_Meta_L,         XKB_KEY_Control_L,
    XKB_KEY_Control_R, XKB_KEY_Super_L,   XKB_KEY_Super_R,        XKB_KEY_Shift_L,
    XKB_KEY_Shift_R,   XKB_KEY_Caps_Lock, XKB_KEY_Num_Lock,       XKB_KEY_ISO_Level3_Shift,
    XKB_KEY_Hyper_L,   XKB_KEY_space,     XKB_KEY_ISO_Next_Group, XKB_KEY_Tab,
    XKB_KEY_a,         XKB_KEY_Q,         XKB_KEY_Return,         0,
};
constexpr size_t keysymCount = sizeof keysyms / sizeof keysyms[0];

const QString ids[] = {
    QStringLiteral("doubleOption"),  QStringLiteral("doubleCommand"),
    QStringLiteral("doubleControl"), QStringLiteral("doubleShift"),
    QStringLiteral("optionSpace"),   QStringLiteral("controlSpace"),
    QStringLiteral("optionTab"),     QStringLiteral("off"),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    using platform::x11::KeyTranslator;
    // The first bytes choose the hotkeys and a keymap of 16 keys (codes 8…23).
    const QString hotkey = ids[data[0] % 8], sidebar = ids[data[1] % 8];
    KeyTranslator::Keysyms map{};
    for (size_t k = 0; k < 16; ++k)
        map[8 + k] = keysyms[(data[2] + k * 7) % keysymCount];
    KeyTranslator translator;
    translator.setKeymap(map);
    HotkeyTap tap;
    HotkeyTap::Snapshot snapshot;
    snapshot.mainModifier = hotkeys::doubleTapModifier(hotkey);
    snapshot.sidebarModifier = hotkeys::sidebarTapModifier(sidebar, hotkey);
    snapshot.combination = hotkeys::hotkeyCombination(hotkey);

    // Near the wrap of the server's 32-bit clock as often as not.
    std::uint32_t millis = static_cast<std::uint32_t>(data[3]) << 24;
    double lastTime = -1;
    // Each further byte: bit 7 press or release, bits 4-6 a time step, bits
    // 0-3 the key; 0xff switches the layout, 0xfe shows or hides the panel.
    for (size_t i = 4; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b == 0xff) {
            std::rotate(map.begin() + 8, map.begin() + 9, map.begin() + 24);
            translator.setKeymap(map);
            continue;
        }
        if (b == 0xfe) {
            snapshot.panelVisible = !snapshot.panelVisible;
            snapshot.panelIsSidebar = snapshot.panelVisible && (i & 1);
            continue;
        }
        millis += ((b >> 4) & 7) * 97u;
        const double time = translator.seconds(millis);
        fuzz::check(time >= lastTime, "the tap's clock went back");
        lastTime = time;
        const auto code = static_cast<std::uint8_t>(8 + (b & 15));
        const auto event =
            (b & 0x80) ? translator.press(code, time) : translator.release(code, time);
        if (!event)
            continue;
        const HotkeyTap::Result r = tap.handle(*event, snapshot);
        if (!r.pass)
            fuzz::check(snapshot.combination && event->keyCode == snapshot.combination->keyCode,
                        "swallowed a key that is not the combination");
    }
    for (int k = 8; k < 24; ++k)
        translator.release(static_cast<std::uint8_t>(k), lastTime + 1);
    fuzz::check(translator.flags() == 0, "a modifier stayed held with every key up");
    return 0;
}
