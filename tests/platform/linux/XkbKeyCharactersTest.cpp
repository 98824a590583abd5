#include "platform/linux/XkbKeyCharacters.h"

#include "platform/KeyCharacters.h"

#include <QKeyEvent>
#include <gtest/gtest.h>
#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace {

using platform::xdg::xkbCharacters;

// X key codes (evdev + 8) of a few keys by their US position.
constexpr std::uint32_t keyZ = 52, keyC = 54, key1 = 10, keyQ = 24, keySpace = 65, keyF1 = 67;

struct Keymap {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{nullptr, &xkb_keymap_unref};

    explicit Keymap(const char* layouts) {
        const xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
        keymap.reset(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
};

TEST(XkbKeyCharacters, keysReadTheirShiftLevelAndNonLatinLayoutsTheUsersLatinOne) {
    struct Case {
        const char* layouts;
        std::uint32_t keycode;
        std::uint32_t layout;
        bool shift;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"us", keyZ, 0, false, "z"},
        {"us", keyZ, 0, true, "Z"},
        {"us", key1, 0, true, "!"}, // Shift still counts: Ctrl+Shift+1 is no digit
        {"us", key1, 0, false, "1"},
        {"us", keySpace, 0, false, " "},
        {"us", keyF1, 0, false, ""},
        {"us,ru", keyZ, 1, false, "z"}, // Ctrl+Z undoes on the Russian layout
        {"us,ru", keyC, 1, true, "C"},
        {"us,ru", key1, 1, false, "1"},
        {"ru,us", keyZ, 0, false, "z"},   // the Latin layout need not come first
        {"ru", keyZ, 0, false, "\u044f"}, // no Latin layout: the key's own letter
        {"fr", keyQ, 0, false, "a"},      // AZERTY's A where US has Q
        {"fr", key1, 0, false, "&"},
        {"us,ru", keyZ, 5, false, "z"}, // a layout past the keymap's wraps
        {"us", 3, 0, false, ""},        // no such key
        {"us", 300, 0, false, ""},      // no X key code
    };
    for (const Case& c : cases) {
        Keymap map(c.layouts);
        ASSERT_TRUE(map.keymap) << "xkb-data has the layout " << c.layouts;
        EXPECT_EQ(xkbCharacters(map.keymap.get(), c.keycode, c.layout, c.shift), c.expected)
            << c.layouts << " key " << c.keycode << " layout " << c.layout;
    }
    EXPECT_EQ(xkbCharacters(nullptr, keyZ, 0, false), "");
}

TEST(XkbKeyCharacters, theLayoutComesFromTheCoreStatesGroupBits) {
    EXPECT_EQ(platform::xdg::layoutOfCoreState(0x0004), 0u);          // Ctrl alone
    EXPECT_EQ(platform::xdg::layoutOfCoreState(0x2000 | 0x0001), 1u); // group 2, Shift
    EXPECT_EQ(platform::xdg::layoutOfCoreState(0x6000), 3u);
}

TEST(XkbKeyCharacters, withoutAKeyboardMapQtsKeyCodeServes) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString expected;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Z, Qt::ControlModifier, "z"},    {Qt::Key_Z, Qt::ShiftModifier, "Z"},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!"}, {Qt::Key_Space, Qt::NoModifier, " "},
        {Qt::Key_Escape, Qt::NoModifier, ""},     {Qt::Key_F1, Qt::NoModifier, ""},
        {Qt::Key_unknown, Qt::NoModifier, ""},    {0x44f, Qt::NoModifier, "\u044f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::charactersOfQtKey(c.key, c.mods), c.expected) << c.key;
}

} // namespace
