#include "platform/linux/X11KeyTap.h"

#include "platform/linux/OwnPresses.h"
#include "platform/linux/XcbReplies.h"
#include "platform/linux/XcbXkb.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QWindow>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace platform {

namespace x11 {

X11KeyTap::X11KeyTap() = default;

X11KeyTap::~X11KeyTap() {
    teardown();
}

void X11KeyTap::teardown() {
    // With the reader gone the rest is the main thread's alone.
    stopReader();
    ++m_generation;
    m_holdLimit.cancel();
    m_holding = false;
    m_takenByItself = false;
    m_collecting = false;
    m_held.clear();
    m_grabs.clear();
    m_armed.reset();
    m_armedFor.reset();
    m_passOn.reset();
    m_ownPresses.reset();
    if (m_state)
        xkb_state_unref(m_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_context)
        xkb_context_unref(m_context);
    m_state = nullptr;
    m_keymap = nullptr;
    m_context = nullptr;
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

KeyTap::InstallResult X11KeyTap::install() {
    if (m_connection)
        return InstallResult::installed;
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        teardown();
        return InstallResult::retryLater;
    }
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    m_root = xcb_setup_roots_iterator(setup).data->root;

    // XInput 2.1 or later: raw events reach the root even during grabs.
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!input || !input->present) {
        teardown();
        return InstallResult::retryLater;
    }
    m_inputOpcode = input->major_opcode;
    auto version = freed(xcb_input_xi_query_version_reply(
        m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr));
    if (!version || version->major_version < 2 ||
        (version->major_version == 2 && version->minor_version < 1)) {
        teardown();
        return InstallResult::retryLater;
    }

    std::uint8_t xkbBase = 0;
    if (!xkb_x11_setup_xkb_extension(
            m_connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbBase, nullptr)) {
        teardown();
        return InstallResult::retryLater;
    }
    m_xkbEventBase = xkbBase;
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    m_keyboard = xkb_x11_get_core_keyboard_device_id(m_connection);
    if (!m_context || m_keyboard < 0 || !loadKeymap()) {
        teardown();
        return InstallResult::retryLater;
    }

    // Keymap and layout changes.
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                 XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const std::uint16_t mapParts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
        XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
        XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = XCB_XKB_STATE_PART_GROUP_BASE | XCB_XKB_STATE_PART_GROUP_LATCH |
                          XCB_XKB_STATE_PART_GROUP_LOCK | XCB_XKB_STATE_PART_MODIFIER_BASE |
                          XCB_XKB_STATE_PART_MODIFIER_LATCH | XCB_XKB_STATE_PART_MODIFIER_LOCK;
    details.stateDetails = details.affectState;
    xcb_xkb_select_events_aux(m_connection, static_cast<xcb_xkb_device_spec_t>(m_keyboard), events,
                              0, 0, mapParts, mapParts, &details);

    // Raw key and button events of the master devices.
    m_motionSelected = false;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
             XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                 XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                 XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    if (auto error =
            freed(xcb_request_check(m_connection, xcb_input_xi_select_events_checked(
                                                      m_connection, m_root, 1, &select.head)))) {
        teardown();
        return InstallResult::retryLater;
    }

    // Keys already down (a modifier held while the tap starts) count at once.
    if (auto keys =
            freed(xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr))) {
        std::bitset<256> down;
        for (int k = 0; k < 256; ++k)
            if (keys->keys[k / 8] & (1u << (k % 8)))
                down.set(static_cast<size_t>(k));
        m_translator.setKeysDown(down);
    }

    m_ownPresses = std::make_unique<OwnPresses>();
    if (m_combination)
        grabCombination();
    xcb_flush(m_connection);
    // A half-made double tap of an earlier connection does not count.
    m_doubleTapWatch = DoubleTapWatch();
    m_doubleTapWatch.setTaps(m_doubleTaps);
    if (!m_mainSide)
        m_mainSide = std::make_unique<QObject>();
    if (::pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_wakePipe[0] = m_wakePipe[1] = -1;
        teardown();
        return InstallResult::retryLater;
    }
    startReader();
    return InstallResult::installed;
}

void X11KeyTap::startReader() {
    m_lostTold = false;
    m_stopReader = false;
    m_reader = std::thread([this] { readLoop(); });
    // Named for whoever looks at the program's threads.
    pthread_setname_np(m_reader.native_handle(), "Quillomar.keys");
}

void X11KeyTap::stopReader() {
    if (m_reader.joinable()) {
        m_stopReader = true;
        wake();
        m_reader.join();
    }
    for (int& fd : m_wakePipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void X11KeyTap::wake() const {
    if (m_wakePipe[1] < 0)
        return;
    const char byte = 0;
    // A full pipe wakes the reader just as well.
    [[maybe_unused]] const ssize_t written = ::write(m_wakePipe[1], &byte, 1);
}

void X11KeyTap::readLoop() {
    // The connection and the pipe stay as they are until this thread is joined.
    const int socket = xcb_get_file_descriptor(m_connection);
    for (;;) {
        int timeout = -1;
        {
            const std::lock_guard lock(m_mutex);
            const auto until = [&](Clock::time_point when) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
                const int millis =
                    static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60000));
                timeout = timeout < 0 ? millis : std::min(timeout, millis);
            };
            if (m_takenByItself)
                until(m_takenUntil);
            if (m_armed.any())
                until(m_armedUntil);
        }
        pollfd fds[2] = {{socket, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        const int polled = ::poll(fds, 2, timeout);
        if (m_stopReader)
            return;
        if (polled < 0 && errno != EINTR) {
            // Nothing can be read any more: as a lost connection.
            const std::lock_guard lock(m_mutex);
            if (!m_lostTold) {
                m_lostTold = true;
                post([this] { connectionLost(); });
            }
            return;
        }
        if (polled < 0)
            continue;
        if (fds[1].revents & POLLIN) {
            char drained[64];
            while (::read(m_wakePipe[0], drained, sizeof drained) > 0) {
            }
        }
        const std::lock_guard lock(m_mutex);
        if (!readEvents())
            return;
        // Nobody kept the keyboard taken at a double tap (the main thread is
        // stuck): it goes back to whoever has the focus. The limit is a
        // guard of this thread's own, on the monotonic clock.
        if (m_takenByItself && Clock::now() >= m_takenUntil)
            giveKeyboardBack(XCB_NONE);
        if (m_armed.any() && Clock::now() >= m_armedUntil) {
            disarm();
            xcb_flush(m_connection);
        }
    }
}

void X11KeyTap::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(
        m_mainSide.get(),
        [this, generation = m_generation, fn = std::move(fn)] {
            if (generation == m_generation)
                fn();
        },
        Qt::QueuedConnection);
}

void X11KeyTap::connectionLost() {
    teardown();
    if (onLost)
        onLost();
}

bool X11KeyTap::loadKeymap() {
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(m_context, m_connection, m_keyboard,
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return false;
    xkb_state* state = xkb_x11_state_new_from_device(keymap, m_connection, m_keyboard);
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    if (m_state)
        xkb_state_unref(m_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
    m_state = state;
    // The first-level keysym of every key in the layout now in force.
    KeyTranslator::Keysyms keysyms{};
    for (std::uint32_t code = xkb_keymap_min_keycode(m_keymap);
         code <= xkb_keymap_max_keycode(m_keymap) && code < 256; ++code) {
        xkb_layout_index_t layout = xkb_state_key_get_layout(m_state, code);
        if (layout == XKB_LAYOUT_INVALID)
            layout = 0;
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(m_keymap, code, layout, 0, &syms) > 0)
            keysyms[code] = syms[0];
    }
    m_translator.setKeymap(keysyms);
    readModifierMasks();
    return true;
}

void X11KeyTap::readModifierMasks() {
    m_altMask = m_superMask = m_numLockMask = 0;
    auto reply = freed(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!reply)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.p);
    const int perModifier = reply->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod) {
        for (int i = 0; i < perModifier; ++i) {
            const std::uint32_t sym = m_translator.keymap()[codes[mod * perModifier + i]];
            const std::uint16_t bit = static_cast<std::uint16_t>(1u << mod);
            if (sym == XKB_KEY_Alt_L || sym == XKB_KEY_Alt_R || sym == XKB_KEY_Meta_L ||
                sym == XKB_KEY_Meta_R)
                m_altMask |= bit;
            else if (sym == XKB_KEY_Super_L || sym == XKB_KEY_Super_R)
                m_superMask |= bit;
            else if (sym == XKB_KEY_Num_Lock)
                m_numLockMask |= bit;
        }
    }
}

bool X11KeyTap::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        dispatch(event);
        std::free(event);
    }
    if (!xcb_connection_has_error(m_connection))
        return true;
    if (!m_lostTold) {
        m_lostTold = true;
        post([this] { connectionLost(); });
    }
    return false;
}

void X11KeyTap::dispatch(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == 0)
        return; // an error of a request that needed no answer: nothing to do
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        // Only grabs send these here: the combination (swallowed) or a hold.
        // The combination's own press and release never reach anyone.
        // While one of our own grabs is active the server sends us no raw
        // events, so these stand in for them: else a key released during a
        // hold (the second Alt of a double tap) would stay down for the tap.
        const auto* key = static_cast<const xcb_key_press_event_t*>(raw);
        const std::uint16_t locks = XCB_MOD_MASK_LOCK | m_numLockMask;
        if (type == XCB_KEY_PRESS) {
            const bool combination =
                std::any_of(m_grabs.begin(), m_grabs.end(), [&](const Grab& g) {
                    return g.keycode == key->detail &&
                           (g.modifiers & ~locks) == (key->state & ~locks & 0xff);
                });
            m_swallowed.set(key->detail, combination);
            // The press that starts a passive grab came as a raw event too.
            if (combination)
                return;
            // The second press of a double tap, sent by an armed key's grab:
            // its raw event took the keyboard; the window in front gets it.
            if (m_passOn && m_passOn->first == key->detail && m_passOn->second == key->time) {
                m_passOn.reset();
                std::array<char, 32> copy;
                std::memcpy(copy.data(), raw, copy.size());
                auto focus = freed(xcb_get_input_focus_reply(
                    m_connection, xcb_get_input_focus(m_connection), nullptr));
                if (focus && focus->focus > XCB_INPUT_FOCUS_POINTER_ROOT)
                    sendKey(copy, focus->focus);
                xcb_flush(m_connection);
                return;
            }
            // Holding nothing, a press comes here only through an armed
            // key's grab, which stopped the keyboard: it goes on as if never
            // grabbed (its raw event was read already).
            if (!m_holding && !m_collecting) {
                xcb_allow_events(m_connection, XCB_ALLOW_REPLAY_KEYBOARD, key->time);
                xcb_flush(m_connection);
                return;
            }
            translate(key->detail, true, key->time);
        } else {
            translate(key->detail, false, key->time);
            if (m_swallowed.test(key->detail)) {
                m_swallowed.reset(key->detail);
                return;
            }
        }
        if (m_holding || m_collecting) {
            std::array<char, 32> copy;
            std::memcpy(copy.data(), raw, copy.size());
            if (m_held.size() < 4096)
                m_held.push_back(copy);
        }
        return;
    }
    if (type == m_xkbEventBase) {
        const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(raw)[1];
        if (xkbType == XCB_XKB_STATE_NOTIFY) {
            const auto* state = static_cast<const xcb_xkb_state_notify_event_t*>(raw);
            const xkb_layout_index_t before =
                xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE);
            xkb_state_update_mask(m_state, state->baseMods, state->latchedMods, state->lockedMods,
                                  static_cast<xkb_layout_index_t>(state->baseGroup),
                                  static_cast<xkb_layout_index_t>(state->latchedGroup),
                                  static_cast<xkb_layout_index_t>(state->lockedGroup));
            if (xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE) != before)
                loadKeymap();
        } else if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) {
            loadKeymap();
            if (m_combination)
                grabCombination();
        }
        return;
    }
    if (type != XCB_GE_GENERIC)
        return;
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(raw);
    if (generic->extension != m_inputOpcode)
        return;
    switch (generic->event_type) {
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE: {
        const auto* key = static_cast<const xcb_input_raw_key_press_event_t*>(raw);
        if (key->detail > 255)
            return;
        translate(static_cast<std::uint8_t>(key->detail),
                  generic->event_type == XCB_INPUT_RAW_KEY_PRESS, key->time);
        return;
    }
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE: {
        const auto* button = static_cast<const xcb_input_raw_button_press_event_t*>(raw);
        TapButtonEvent out;
        out.button = static_cast<int>(button->detail);
        out.pressed = generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
        out.time = m_translator.seconds(button->time);
        // Where the pointer is now, for the buttons that click (not the wheel).
        std::optional<QPoint> where;
        std::uint32_t rootChild = XCB_NONE;
        if (out.button <= 3)
            if (auto pointer = freed(xcb_query_pointer_reply(
                    m_connection, xcb_query_pointer(m_connection, m_root), nullptr))) {
                where = QPoint(pointer->root_x, pointer->root_y);
                rootChild = pointer->child;
            }
        post([this, out, where, rootChild, millis = button->time] {
            buttonRead(out, where, rootChild, millis);
        });
        return;
    }
    case XCB_INPUT_RAW_MOTION: {
        const auto* motion = static_cast<const xcb_input_raw_motion_event_t*>(raw);
        post([this, time = m_translator.seconds(motion->time)] {
            if (const std::optional<TapPointerEvent> out = m_pointer.motion(time); out && onPointer)
                onPointer(*out);
        });
        return;
    }
    default:
        return;
    }
}

void X11KeyTap::buttonRead(TapButtonEvent out, std::optional<QPoint> where, std::uint32_t rootChild,
                           std::uint32_t serverMillis) {
    if (where)
        out.rootPosition = *where;
    bool overOwn = false;
    // Qt may have handled this press already, and what it landed on may be
    // gone by now (a menu closed by its item).
    if (where && out.pressed && m_pointer.isWatching()) {
        overOwn = m_ownPresses && m_ownPresses->contains(serverMillis);
        if (!overOwn) {
            const std::lock_guard lock(m_mutex);
            overOwn = m_connection && pointerOverOwnWindow(rootChild);
            wake();
        }
    }
    // Copied first: a handler may stop the watching.
    const std::optional<TapPointerEvent> pointerEvent =
        m_pointer.button(out.button, out.pressed, overOwn, out.time, where);
    if (m_pointer.wantsMotion() != m_motionSelected)
        selectRawEvents();
    if (onButton)
        onButton(out);
    if (pointerEvent && onPointer)
        onPointer(*pointerEvent);
}

KeyTap::GrabResult X11KeyTap::setCombination(std::optional<KeyCombination> combination) {
    const std::lock_guard lock(m_mutex);
    m_combination = combination;
    if (!m_connection)
        return combination ? GrabResult::refused : GrabResult::none;
    const GrabResult result = grabCombination();
    wake();
    return result;
}

void X11KeyTap::ungrabCombination() {
    for (const Grab& grab : m_grabs)
        xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.modifiers);
    m_grabs.clear();
}

KeyTap::GrabResult X11KeyTap::grabCombination() {
    ungrabCombination();
    if (!m_combination) {
        xcb_flush(m_connection);
        return GrabResult::none;
    }
    std::uint16_t modifiers = 0;
    const EventFlags wanted = m_combination->modifiers;
    if (wanted & modifierFlags::shift)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (wanted & modifierFlags::command)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (wanted & modifierFlags::option)
        modifiers |= m_altMask;
    if (wanted & modifierFlags::control)
        modifiers |= m_superMask;
    std::vector<std::uint8_t> keycodes;
    for (int code = 8; code < 256; ++code)
        if (KeyTranslator::keyCode(m_translator.keymap()[code]) == m_combination->keyCode &&
            !KeyTranslator::isModifierKeysym(m_translator.keymap()[code]))
            keycodes.push_back(static_cast<std::uint8_t>(code));
    // The keyboard has no such key or no such modifier: nothing can be grabbed.
    if (keycodes.empty() || ((wanted & modifierFlags::option) && !m_altMask) ||
        ((wanted & modifierFlags::control) && !m_superMask))
        return GrabResult::refused;

    const std::uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, m_numLockMask,
                                   static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | m_numLockMask)};
    std::vector<std::pair<Grab, xcb_void_cookie_t>> asked;
    for (const std::uint8_t code : keycodes)
        for (const std::uint16_t lock : locks) {
            const Grab grab{code, static_cast<std::uint16_t>(modifiers | lock)};
            if (std::any_of(asked.begin(), asked.end(), [&](const auto& a) {
                    return a.first.keycode == grab.keycode && a.first.modifiers == grab.modifiers;
                }))
                continue;
            asked.emplace_back(grab,
                               xcb_grab_key_checked(m_connection, 0, m_root, grab.modifiers, code,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    bool refused = false;
    for (const auto& [grab, cookie] : asked) {
        if (auto error = freed(xcb_request_check(m_connection, cookie)))
            refused = true;
        else
            m_grabs.push_back(grab);
    }
    if (refused)
        ungrabCombination();
    xcb_flush(m_connection);
    return refused ? GrabResult::refused : GrabResult::grabbed;
}

void X11KeyTap::translate(std::uint8_t keycode, bool press, std::uint32_t serverMillis) {
    const double time = m_translator.seconds(serverMillis);
    std::optional<TapKeyEvent> out =
        press ? m_translator.press(keycode, time) : m_translator.release(keycode, time);
    m_modifierHistory.record(keycode, press, serverMillis, m_translator.flags());
    if (!out)
        return;
    m_lastKeyTime = out->time;
    // The press that completes a double tap: what is typed next waits for
    // the panel, however late the main thread reads this press.
    const bool armedPress = press && m_armed.test(keycode);
    if (m_doubleTapWatch.completes(*out) && !m_holding && !m_collecting && grabKeyboard()) {
        m_takenByItself = true;
        m_takenUntil = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(m_doubleTaps.holdLimit));
        out->keyboardTaken = true;
        if (armedPress)
            m_passOn = std::pair(keycode, serverMillis);
    }
    armSecondPress(out->time);
    post([this, event = *out] {
        if (onKey)
            onKey(event);
    });
}

bool X11KeyTap::grabKeyboard() {
    auto reply =
        freed(xcb_grab_keyboard_reply(m_connection,
                                      xcb_grab_keyboard(m_connection, 0, m_root, XCB_CURRENT_TIME,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                      nullptr));
    // Another program holds the keyboard (a menu is open): leave it be.
    if (!reply || reply->status != XCB_GRAB_STATUS_SUCCESS)
        return false;
    m_holding = true;
    m_held.clear();
    // A press while the keyboard is held comes here anyway; an armed key's
    // grab could only stop the keyboard after the hold, with nobody to start it again.
    disarm();
    return true;
}

void X11KeyTap::armSecondPress(double now) {
    const DoubleTapWatch::Awaited awaited =
        m_holding || m_collecting ? DoubleTapWatch::Awaited{} : m_doubleTapWatch.awaited(now);
    std::bitset<256> keys;
    if (awaited.modifiers)
        for (int code = 8; code < 256; ++code)
            if (KeyTranslator::modifierFlag(m_translator.keymap()[size_t(code)]) &
                awaited.modifiers)
                keys.set(size_t(code));
    if (keys != m_armedFor) {
        disarm();
        m_armedFor = keys;
        std::vector<std::pair<std::uint8_t, xcb_void_cookie_t>> asked;
        for (int code = 8; code < 256; ++code)
            if (keys.test(size_t(code)))
                asked.emplace_back(code,
                                   xcb_grab_key_checked(m_connection, 0, m_root, XCB_MOD_MASK_ANY,
                                                        static_cast<std::uint8_t>(code),
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC));
        // Answered before the first press is reported: the grab is in place
        // at the server before anything that press leads to. A key another
        // program grabbed stays as it is: its second press is read late.
        for (const auto& [code, cookie] : asked) {
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie))
                std::free(error);
            else
                m_armed.set(code);
        }
    }
    if (m_armed.any())
        m_armedUntil = Clock::now() +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                           m_doubleTaps.window - (now - awaited.since)));
}

void X11KeyTap::disarm() {
    for (int code = 8; code < 256; ++code)
        if (m_armed.test(size_t(code)))
            xcb_ungrab_key(m_connection, static_cast<std::uint8_t>(code), m_root, XCB_MOD_MASK_ANY);
    m_armed.reset();
    m_armedFor.reset();
}

void X11KeyTap::holdKeyboard(double maxSeconds) {
    {
        const std::lock_guard lock(m_mutex);
        if (!m_connection || (m_holding && !m_takenByItself))
            return;
        // Taken at the double tap: kept, with the caller's limit from now.
        const bool kept = m_holding;
        m_takenByItself = false;
        const bool held = kept || grabKeyboard();
        wake();
        if (!held)
            return;
    }
    m_holdLimit = Scheduler::shared().after(maxSeconds, [this] { releaseKeyboard(0); });
}

bool X11KeyTap::isHoldingKeyboard() const {
    const std::lock_guard lock(m_mutex);
    return m_holding && !m_takenByItself;
}

void X11KeyTap::foreseeDoubleTaps(const DoubleTaps& taps) {
    const std::lock_guard lock(m_mutex);
    m_doubleTaps = taps;
    m_doubleTapWatch.setTaps(taps);
    if (m_connection) {
        armSecondPress(m_lastKeyTime);
        xcb_flush(m_connection);
    }
}

void X11KeyTap::collectHeldKeys() {
    // The answer comes after every event sent before it.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_connection)) {
        dispatch(event);
        std::free(event);
    }
}

void X11KeyTap::sendHeldKeys(std::uint32_t window) {
    if (window != XCB_NONE)
        for (std::array<char, 32>& held : m_held)
            sendKey(held, window);
    m_held.clear();
}

void X11KeyTap::sendKey(std::array<char, 32>& key, std::uint32_t window) {
    auto* event = reinterpret_cast<xcb_key_press_event_t*>(key.data());
    event->event = window;
    event->child = XCB_NONE;
    event->same_screen = 1;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                   key.data());
}

void X11KeyTap::releaseKeyboard(quintptr window) {
    const std::lock_guard lock(m_mutex);
    if (!m_connection || !m_holding)
        return;
    m_holdLimit.cancel();
    giveKeyboardBack(static_cast<std::uint32_t>(window));
    wake();
}

void X11KeyTap::giveKeyboardBack(std::uint32_t window) {
    m_takenByItself = false;
    std::uint32_t target = window;
    if (target == XCB_NONE) {
        if (auto focus = freed(xcb_get_input_focus_reply(
                m_connection, xcb_get_input_focus(m_connection), nullptr)))
            target = focus->focus > XCB_INPUT_FOCUS_POINTER_ROOT ? focus->focus : XCB_NONE;
    }
    // Hand over what came in while still holding, so nothing typed later
    // overtakes it; then what slipped in before the release took effect.
    m_collecting = true;
    collectHeldKeys();
    sendHeldKeys(target);
    // The window the keys were held for has the focus before the keyboard
    // is free: a window manager slowed down by a busy machine may not have
    // moved it yet, though the program was told its window is active, and
    // the next letter would go to the window behind.
    if (window != XCB_NONE)
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    m_holding = false;
    xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
    collectHeldKeys();
    sendHeldKeys(target);
    m_collecting = false;
    xcb_flush(m_connection);
}

std::optional<EventFlags> X11KeyTap::heldModifierFlags(std::optional<KeyStamp> key) {
    const std::lock_guard lock(m_mutex);
    if (!m_connection)
        return std::nullopt;
    // A key another window just got came with its raw events to us too: what
    // the reader has not read yet is read here.
    if (!readEvents())
        return std::nullopt;
    if (key && key->keycode <= 255)
        if (const auto then = m_modifierHistory.afterPress(static_cast<std::uint8_t>(key->keycode),
                                                           static_cast<std::uint32_t>(key->millis)))
            return then;
    return m_translator.flags();
}

bool X11KeyTap::watchPointer(bool on) {
    if (m_pointer.isWatching() != on)
        m_pointer.setWatching(on);
    if (m_connection && m_pointer.wantsMotion() != m_motionSelected)
        selectRawEvents();
    return on && m_connection != nullptr;
}

std::optional<QPoint> X11KeyTap::pointerLocation() const {
    const std::lock_guard lock(m_mutex);
    if (!m_connection)
        return std::nullopt;
    auto pointer = freed(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    wake();
    if (!pointer)
        return std::nullopt;
    return QPoint(pointer->root_x, pointer->root_y);
}

void X11KeyTap::selectRawEvents() {
    const std::lock_guard lock(m_mutex);
    if (!m_connection)
        return;
    m_motionSelected = m_pointer.wantsMotion();
    std::uint32_t mask =
        XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
        XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    if (m_motionSelected)
        mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    xcb_input_xi_select_events(m_connection, m_root, 1, &select.head);
    xcb_flush(m_connection);
}

bool X11KeyTap::pointerOverOwnWindow(std::uint32_t rootChild) const {
    std::vector<std::uint32_t> own;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->handle())
            own.push_back(static_cast<std::uint32_t>(window->winId()));
    if (own.empty())
        return false;
    // Down the windows under the pointer: a window manager's frame, then the
    // client inside it; Qt's own windows have no native children.
    std::uint32_t window = rootChild;
    for (int depth = 0; depth < 8 && window != XCB_NONE; ++depth) {
        if (std::find(own.begin(), own.end(), window) != own.end())
            return true;
        auto pointer = freed(xcb_query_pointer_reply(
            m_connection, xcb_query_pointer(m_connection, window), nullptr));
        if (!pointer)
            return false;
        window = pointer->child;
    }
    return false;
}

} // namespace x11

} // namespace platform
