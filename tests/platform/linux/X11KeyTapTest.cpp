// The tap's own reading thread against a private Xvfb, keys typed with the
// XTEST extension as xdotool types them: the keyboard is taken at the second
// press of a double tap while the main thread runs no event loop at all.
#include "platform/linux/X11KeyTap.h"

#include "support/WaitFor.h"
#include "support/XServerTest.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using platform::TapKeyEvent;

class X11KeyTapTest : public test::XServerTest {
protected:
    void SetUp() override {
        XServerTest::SetUp();
        if (setUpStopped())
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // A window of another program, with the focus, that hears its keys
        // and its focus changes.
        window = xcb_generate_id(c);
        const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                          &mask);
        xcb_map_window(c, window);
        sync();
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        alt = keycodeOf(0xffe9); // Alt_L
        letter = keycodeOf('a');
        ASSERT_NE(alt, 0);
        ASSERT_NE(letter, 0);
        ASSERT_EQ(tap.install(), platform::KeyTap::InstallResult::installed);
        tap.onKey = [this](const TapKeyEvent& e) { seen.push_back(e); };
        sync();
        drain();
    }
    std::uint8_t keycodeOf(std::uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)),
            nullptr);
        std::uint8_t found = 0;
        if (reply) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
            for (int k = 0; k < count && !found; ++k)
                if (syms[k * reply->keysyms_per_keycode] == keysym)
                    found = static_cast<std::uint8_t>(setup->min_keycode + k);
            std::free(reply);
        }
        return found;
    }
    void key(std::uint8_t code, bool press) {
        xcb_test_fake_input(c, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
    }
    // Alt pressed and let go twice, as fast as the server takes it.
    void tapAltTwice() {
        for (int i = 0; i < 2; ++i) {
            key(alt, true);
            key(alt, false);
        }
    }
    // Whether the window next hears its focus go with `mode` (a grab taking
    // it, or its end giving it back).
    bool windowHearsFocus(std::uint8_t type, std::uint8_t mode) {
        std::uint8_t heard = 0;
        return windowHears(type, nullptr, &heard) && heard == mode;
    }
    void drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
    }
    // The next event the window hears of the given type, waiting up to five
    // seconds for it without running the main thread's event loop; or, not
    // patient, among what came before the last sync only.
    bool windowHears(std::uint8_t type, std::uint8_t* detail = nullptr,
                     std::uint8_t* mode = nullptr, bool patient = true) {
        for (int waits = 0; waits < 50;) {
            xcb_generic_event_t* e = patient ? xcb_poll_for_event(c) : xcb_poll_for_queued_event(c);
            if (!e && !patient)
                return false;
            if (!e) {
                pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
                if (::poll(&fd, 1, 100) == 0)
                    ++waits;
                continue;
            }
            const bool match = (e->response_type & 0x7f) == type;
            if (match && detail)
                *detail = reinterpret_cast<xcb_key_press_event_t*>(e)->detail;
            if (match && mode)
                *mode = reinterpret_cast<xcb_focus_out_event_t*>(e)->mode;
            std::free(e);
            if (match)
                return true;
        }
        return false;
    }

    // Whether the window hears a press of `code` (other keys' presses are
    // passed over).
    bool windowHearsKey(std::uint8_t code, bool patient = true) {
        std::uint8_t detail = 0;
        while (windowHears(XCB_KEY_PRESS, &detail, nullptr, patient))
            if (detail == code)
                return true;
        return false;
    }

    xcb_window_t window = 0;
    std::uint8_t alt = 0, letter = 0;
    platform::x11::X11KeyTap tap;
    std::vector<TapKeyEvent> seen;
};

TEST_F(X11KeyTapTest, takesTheKeyboardAtTheSecondPressOfAForeseenDoubleTap) {
    tap.foreseeDoubleTaps({platform::modifierFlags::option, 0, false, 0.45, 2.0});
    tapAltTwice();
    sync();
    // The grab takes the focus from the window: the tap's thread did it.
    ASSERT_TRUE(windowHearsFocus(XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB));
    key(letter, true);
    key(letter, false);
    sync();
    EXPECT_FALSE(windowHearsKey(letter, false));

    // Reported in order on the main thread, the second press marked.
    ASSERT_TRUE(test::waitFor([&] { return seen.size() >= 4; }, 5000));
    ASSERT_GE(seen.size(), 4u);
    EXPECT_FALSE(seen[0].keyboardTaken);
    EXPECT_TRUE(seen[2].keyboardTaken);
    EXPECT_FALSE(tap.isHoldingKeyboard()); // nobody kept it yet

    // Kept, then given to the window with the letter typed meanwhile.
    tap.holdKeyboard(5.0);
    EXPECT_TRUE(tap.isHoldingKeyboard());
    tap.releaseKeyboard(window);
    EXPECT_FALSE(tap.isHoldingKeyboard());
    EXPECT_TRUE(windowHearsKey(letter));
}

TEST_F(X11KeyTapTest, takesNothingWhenThePanelIsUpOrNoDoubleTapIsForeseen) {
    for (const bool panelUp : {true, false}) {
        SCOPED_TRACE(panelUp ? "the panel is up" : "no double tap foreseen");
        seen.clear();
        tap.foreseeDoubleTaps(
            {panelUp ? platform::modifierFlags::option : 0, 0, panelUp, 0.45, 2.0});
        tapAltTwice();
        key(letter, true);
        key(letter, false);
        sync();
        // The letter reaches the window: the keyboard was never taken.
        ASSERT_TRUE(windowHearsKey(letter));
        ASSERT_TRUE(test::waitFor([&] { return seen.size() >= 5; }, 5000));
        for (const TapKeyEvent& e : seen)
            EXPECT_FALSE(e.keyboardTaken);
    }
}

TEST_F(X11KeyTapTest, givesBackAKeyboardNobodyKeptAfterItsLimit) {
    tap.foreseeDoubleTaps({platform::modifierFlags::option, 0, false, 0.45, 0.2});
    tapAltTwice();
    sync();
    ASSERT_TRUE(windowHearsFocus(XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB));
    // No event loop runs: the reader alone gives the keyboard back to the
    // window that has the focus.
    ASSERT_TRUE(windowHearsFocus(XCB_FOCUS_IN, XCB_NOTIFY_MODE_UNGRAB));
    key(letter, true);
    key(letter, false);
    sync();
    EXPECT_TRUE(windowHearsKey(letter));
}

// The first press read, the tap grabs Alt: the second press stops the
// keyboard at the server until the tap's thread has read it, so a letter
// typed at once after it waits for the panel however late that thread runs.
TEST_F(X11KeyTapTest, holdsALetterTypedAtOnceAfterTheSecondPressItAwaited) {
    // A window long enough for a loaded machine between the two taps.
    tap.foreseeDoubleTaps({platform::modifierFlags::option, 0, false, 30.0, 5.0});
    key(alt, true);
    key(alt, false);
    sync();
    // Reported only once the grab of Alt is in place at the server.
    ASSERT_TRUE(test::waitFor([&] { return seen.size() >= 2; }, 5000));
    // Sent in one go: the server has the letter before the tap could read
    // the second press.
    key(alt, true);
    key(alt, false);
    key(letter, true);
    key(letter, false);
    sync();
    ASSERT_TRUE(test::waitFor([&] { return seen.size() >= 4; }, 5000));
    EXPECT_TRUE(seen[2].keyboardTaken);
    // The window heard both presses of Alt (the second passed on by the tap)
    // and nothing typed after them.
    int alts = 0;
    std::uint8_t detail = 0;
    while (alts < 2 && windowHears(XCB_KEY_PRESS, &detail)) {
        EXPECT_EQ(detail, alt) << "a letter reached the window";
        alts += detail == alt;
    }
    EXPECT_EQ(alts, 2);
    sync();
    EXPECT_FALSE(windowHearsKey(letter, false));
    // Held, not lost: given to the window with the keyboard.
    tap.holdKeyboard(5.0);
    tap.releaseKeyboard(window);
    EXPECT_TRUE(windowHearsKey(letter));
}

// A press of the awaited key that completes nothing (Shift held) goes on to
// the window as if the tap had never grabbed it, and so does what follows.
TEST_F(X11KeyTapTest, passesOnAnAwaitedKeyPressThatCompletesNothing) {
    tap.foreseeDoubleTaps({platform::modifierFlags::option, 0, false, 30.0, 5.0});
    const std::uint8_t shift = keycodeOf(0xffe1); // Shift_L
    ASSERT_NE(shift, 0);
    key(alt, true);
    key(alt, false);
    sync();
    ASSERT_TRUE(test::waitFor([&] { return seen.size() >= 2; }, 5000));
    ASSERT_TRUE(windowHearsKey(alt));
    key(shift, true);
    key(alt, true);
    key(alt, false);
    key(shift, false);
    key(letter, true);
    key(letter, false);
    sync();
    EXPECT_TRUE(windowHearsKey(alt));
    EXPECT_TRUE(windowHearsKey(letter));
    ASSERT_TRUE(test::waitFor([&] { return seen.size() >= 7; }, 5000));
    for (const TapKeyEvent& e : seen)
        EXPECT_FALSE(e.keyboardTaken);
    EXPECT_FALSE(tap.isHoldingKeyboard());
}

// Given back for a window that does not have the focus yet (the window
// manager is late), the keyboard goes there with the focus: what is typed
// after the release does not reach the window behind.
TEST_F(X11KeyTapTest, givesTheKeyboardBackWithTheFocusToTheWindowItWasHeldFor) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t panel = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, root, 200, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    xcb_map_window(c, panel);
    sync();
    tap.holdKeyboard(5.0);
    ASSERT_TRUE(windowHearsFocus(XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB));
    tap.releaseKeyboard(panel);
    key(letter, true);
    key(letter, false);
    sync();
    // Both windows are this connection's: the letter's press says whose it is.
    xcb_window_t heard = XCB_NONE;
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c)) {
        const auto* press = reinterpret_cast<xcb_key_press_event_t*>(e);
        if ((e->response_type & 0x7f) == XCB_KEY_PRESS && press->detail == letter)
            heard = press->event;
        std::free(e);
    }
    EXPECT_EQ(heard, panel) << "the letter went to the window behind, or nowhere";
}

} // namespace
