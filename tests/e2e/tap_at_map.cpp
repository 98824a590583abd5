// Taps Alt twice through XTest and lets the second Alt go the moment a window
// is mapped on the screen, as a quick hand does: the release reaches the
// server while the window that is just coming up has not yet taken the
// keyboard.
#include <X11/keysym.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

int main() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_Alt_L);
    if (!codes || codes[0] == XCB_NO_SYMBOL) {
        std::fprintf(stderr, "no Alt key\n");
        return 1;
    }
    const xcb_keycode_t alt = codes[0];
    std::free(codes);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    // Every window mapped on the screen: a window manager's frame or a window of its own.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    const auto key = [&](bool press) {
        xcb_test_fake_input(connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, alt,
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection);
    };
    using namespace std::chrono_literals;
    key(true);
    std::this_thread::sleep_for(15ms);
    key(false);
    std::this_thread::sleep_for(60ms);
    key(true);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        std::free(event);
        if (mapped) {
            key(false);
            // Handled before we leave: a client's own presses are forgotten as it goes.
            std::free(
                xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            std::printf("released at the map\n");
            break;
        }
    }
    xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
    return 0;
}
