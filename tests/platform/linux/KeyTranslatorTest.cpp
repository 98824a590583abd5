#include "platform/linux/KeyTranslator.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

using platform::TapKeyEvent;
using platform::x11::KeyTranslator;
namespace f = platform::modifierFlags;

// A small keyboard: key codes as an evdev keymap numbers them.
enum : std::uint8_t {
    kAltL = 64,
    kAltR = 108,
    kCtrlL = 37,
    kSuperL = 133,
    kShiftL = 50,
    kAltGr = 92,
    kCaps = 66,
    kSpace = 65,
    kA = 38,
    kQ = 24,
    kTab = 23
};

KeyTranslator::Keysyms usKeys() {
    KeyTranslator::Keysyms k{};
    k[kAltL] = XKB_KEY_Alt_L;
    k[kAltR] = XKB_KEY_Alt_R;
    k[kCtrlL] = XKB_KEY_Control_L;
    k[kSuperL] = XKB_KEY_Super_L;
    k[kShiftL] = XKB_KEY_Shift_L;
    k[kAltGr] = XKB_KEY_ISO_Level3_Shift;
    k[kCaps] = XKB_KEY_Caps_Lock;
    k[kSpace] = XKB_KEY_space;
    k[kA] = XKB_KEY_a;
    k[kQ] = XKB_KEY_q;
    k[kTab] = XKB_KEY_Tab;
    return k;
}

struct Expect {
    bool press;
    std::uint8_t code;
    std::optional<TapKeyEvent::Type> type; // none: no event
    qint64 keyCode = 0;
    platform::EventFlags flags = 0;
    bool repeat = false;
};

void run(KeyTranslator& t, const std::vector<Expect>& steps) {
    double time = 1;
    for (const Expect& e : steps) {
        SCOPED_TRACE(testing::Message() << (e.press ? "press " : "release ") << int(e.code));
        const auto out = e.press ? t.press(e.code, time) : t.release(e.code, time);
        time += 0.01;
        ASSERT_EQ(out.has_value(), e.type.has_value());
        if (!out)
            continue;
        EXPECT_EQ(out->type, *e.type);
        EXPECT_EQ(out->flags, e.flags);
        EXPECT_EQ(out->autorepeat, e.repeat);
        if (out->type == TapKeyEvent::Type::keyDown) {
            EXPECT_EQ(out->keyCode, e.keyCode);
        }
    }
}

constexpr auto mod = TapKeyEvent::Type::flagsChanged;
constexpr auto down = TapKeyEvent::Type::keyDown;

TEST(KeyTranslator, givesTheFourModifiersTheirFlagsAndKeysTheirCodes) {
    KeyTranslator t;
    t.setKeymap(usKeys());
    run(t, {
               {true, kAltL, mod, 0, f::option},
               {true, kSpace, down, 49, f::option},
               {true, kSpace, down, 49, f::option, true}, // held: a repeat
               {false, kSpace, {}},
               {false, kAltL, mod, 0, 0},
               // Both Alt keys count alike; one still held keeps Option.
               {true, kAltR, mod, 0, f::option},
               {true, kAltL, mod, 0, f::option},
               {false, kAltR, mod, 0, f::option},
               {false, kAltL, mod, 0, 0},
               {true, kCtrlL, mod, 0, f::command},
               {true, kSuperL, mod, 0, f::command | f::control},
               {true, kShiftL, mod, 0, f::command | f::control | f::shift},
               {true, kTab, down, 48, f::command | f::control | f::shift},
               {false, kCtrlL, mod, 0, f::control | f::shift},
               {false, kSuperL, mod, 0, f::shift},
               {false, kShiftL, mod, 0, 0},
               // AltGr, Caps Lock: not watched, no event.
               {true, kAltGr, {}},
               {true, kA, down, 0, 0},
               {false, kAltGr, {}},
               {true, kCaps, {}},
               {false, kCaps, {}},
           });
}

TEST(KeyTranslator, leavesNoModifierStuck) {
    KeyTranslator t;
    t.setKeymap(usKeys());
    // A release of a key that is already up (as xdotool sends) changes nothing.
    run(t, {{false, kAltL, {}}, {false, kA, {}}});
    // A modifier held while the tap starts counts, and its release clears it.
    std::bitset<256> held;
    held.set(kShiftL);
    t.setKeysDown(held);
    EXPECT_EQ(t.flags(), f::shift);
    run(t, {{true, kA, down, 0, f::shift}, {false, kShiftL, mod, 0, 0}});
    // A layout switch while Alt is held: its release still clears Option.
    run(t, {{true, kAltL, mod, 0, f::option}});
    KeyTranslator::Keysyms other = usKeys();
    other[kAltL] = XKB_KEY_ISO_Level3_Shift;
    other[kQ] = XKB_KEY_a;
    t.setKeymap(other);
    run(t, {{true, kQ, down, 0, f::option}, {false, kAltL, mod, 0, 0}});
    EXPECT_EQ(t.flags(), 0u);
    // A thousand keys at once: every one reported, none left down.
    KeyTranslator many;
    many.setKeymap(usKeys());
    int downs = 0;
    for (int i = 0; i < 1000; ++i) {
        downs += many.press(kA, i).has_value();
        many.release(kA, i + 0.5);
    }
    EXPECT_EQ(downs, 1000);
    EXPECT_FALSE(many.isDown(kA));
    EXPECT_EQ(many.flags(), 0u);
}

TEST(KeyTranslator, letsServerTimesGrowThroughTheirWrap) {
    KeyTranslator t;
    EXPECT_DOUBLE_EQ(t.seconds(1000), 1.0);
    const double before = t.seconds(0xffffff00u);
    const double after = t.seconds(0x100u);
    EXPECT_GT(after, before);
    EXPECT_NEAR(after - before, 0.512, 1e-9);
}

// A Ctrl+Y typed quickly: by the time the window reads the Y, the tap has
// read Ctrl's release too. The Y is judged by what was held when it went down.
TEST(ModifierHistory, givesTheModifiersHeldWhenTheKeyWentDown) {
    KeyTranslator t;
    t.setKeymap(usKeys());
    platform::x11::ModifierHistory history;
    const auto key = [&](bool press, std::uint8_t code, std::uint32_t millis) {
        press ? t.press(code, millis / 1000.0) : t.release(code, millis / 1000.0);
        history.record(code, press, millis, t.flags());
    };
    key(true, kCtrlL, 100);
    key(true, kQ, 110);
    key(false, kQ, 112);
    key(false, kCtrlL, 115);
    key(true, kQ, 120); // the same key again, alone
    key(true, kShiftL, 130);
    key(true, kA, 130);
    EXPECT_EQ(t.flags(), f::shift);

    struct Case {
        std::uint8_t code;
        std::uint32_t millis;
        std::optional<platform::EventFlags> held;
    };
    for (const Case& c : std::vector<Case>{
             {kQ, 110, f::command},
             {kQ, 120, 0},
             {kA, 130, f::shift},
             {kCtrlL, 100, f::command}, // a modifier counts itself
             {kQ, 112, std::nullopt},   // a release is no press
             {kA, 110, std::nullopt},   // no such press
         }) {
        SCOPED_TRACE(testing::Message() << int(c.code) << " at " << c.millis);
        EXPECT_EQ(history.afterPress(c.code, c.millis), c.held);
    }

    // Only the latest events are kept: a key long gone is not found.
    for (std::uint32_t i = 0; i < 100; ++i)
        key(i % 2 == 0, kSpace, 200 + i);
    EXPECT_EQ(history.afterPress(kQ, 110), std::nullopt);
    EXPECT_EQ(history.afterPress(kSpace, 298), f::shift);
}

} // namespace
