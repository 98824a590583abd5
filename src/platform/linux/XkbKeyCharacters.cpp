// Key characters from the X server's keyboard map through xkbcommon.
#include "platform/linux/XkbKeyCharacters.h"

#include "platform/KeyCharacters.h"
#include "platform/linux/XcbXkb.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <memory>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace platform::xdg {

namespace {

// False for XKB_KEY_NoSymbol (0) too, so a layout with nothing on the key is passed over in the
// search below.
bool isLatin(xkb_keysym_t sym) {
    // Keysyms up to 0xff are the Latin-1 characters themselves.
    return sym >= 0x20 && sym <= 0xff && sym != 0x7f;
}

// Empty for keysyms without a character, such as Shift or the arrows.
QString textOf(xkb_keysym_t sym) {
    const char32_t scalar = xkb_keysym_to_utf32(sym);
    if (scalar == 0)
        return {};
    return QString::fromUcs4(&scalar, 1);
}

} // namespace

// Gives the key's text with at most Shift applied, preferring a Latin character. With layouts us
// (0) and ru (1) and ru current, the key for "ф" is not Latin in layout 1, so layout 0 answers
// "a".
QString xkbCharacters(xkb_keymap* keymap, std::uint32_t keycode, std::uint32_t layout, bool shift) {
    if (!keymap || !xkb_keycode_is_legal_x11(keycode))
        return {};
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts(keymap);
    if (layouts == 0)
        return {};
    // A fresh state holds no locked or latched modifiers, so Caps Lock or Ctrl on the real
    // keyboard cannot change the result.
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap),
                                                                 &xkb_state_unref);
    if (!state)
        return {};
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t mods =
        shift && shiftIndex != XKB_MOD_INVALID ? xkb_mod_mask_t(1) << shiftIndex : 0;
    // Shift goes in as a depressed modifier and the group as the locked layout. Each call replaces
    // the whole mask, so nothing carries over from one layout to the next.
    auto symIn = [&](xkb_layout_index_t group) {
        xkb_state_update_mask(state.get(), mods, 0, 0, 0, 0, group);
        return xkb_state_key_get_one_sym(state.get(), keycode);
    };
    // Wraps an index beyond the map's layouts: 3 with two layouts reads layout 1.
    const xkb_layout_index_t current = layout % layouts;
    const xkb_keysym_t own = symIn(current);
    // A key with no symbol in its own layout ends here with empty text; the other layouts are not
    // searched.
    if (own == XKB_KEY_NoSymbol || isLatin(own))
        return textOf(own);
    for (xkb_layout_index_t other = 0; other < layouts; ++other) {
        if (other == current)
            continue;
        if (const xkb_keysym_t sym = symIn(other); isLatin(sym))
            return textOf(sym);
    }
    return textOf(own);
}

namespace {

// The keyboard map of Qt's own X connection, read when first needed and again
// after the server says it changed.
class XkbKeyCharacters final : public KeyCharacters, public QAbstractNativeEventFilter {
public:
    // Without an X connection from Qt the context stays null and no filter is installed, so
    // lookups go through charactersOfQtKey.
    XkbKeyCharacters() {
        // A console program (a fuzz target, a tool) has a QCoreApplication only.
        auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        m_connection = x11 ? x11->connection() : nullptr;
        if (!m_connection)
            return;
        m_context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
        if (const auto* ext = xcb_get_extension_data(m_connection, &xcb_xkb_id);
            ext && ext->present)
            m_xkbEvent = ext->first_event;
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    // The application object may already be gone, and the filter was installed only if there was a
    // connection.
    ~XkbKeyCharacters() override {
        if (m_connection && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    QString ignoringModifiers(const QKeyEvent& event) const override {
        const bool shift = event.modifiers() & Qt::ShiftModifier;
        // A scan code of 0 means the event names no physical key, so the Qt key has to do.
        if (xkb_keymap* keymap = currentKeymap(); keymap && event.nativeScanCode() != 0)
            return xkbCharacters(keymap, event.nativeScanCode(),
                                 layoutOfCoreState(event.nativeModifiers()), shift);
        return charactersOfQtKey(event.key(), event.modifiers());
    }

    // Only marks the map as stale, so a burst of notices costs one reload at the next lookup.
    // Returning false lets Qt handle the event as well.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (m_xkbEvent < 0 || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // An XKB event carries its kind in the byte after the response type.
        if ((event->response_type & 0x7f) == m_xkbEvent &&
            (event->pad0 == XCB_XKB_NEW_KEYBOARD_NOTIFY || event->pad0 == XCB_XKB_MAP_NOTIFY))
            m_stale = true;
        return false;
    }

private:
    // When a reload fails, the previous map stays in use until the next change notice; with no map
    // yet, each call tries again.
    xkb_keymap* currentKeymap() const {
        if (!m_context)
            return nullptr;
        if (m_keymap && !m_stale)
            return m_keymap.get();
        m_stale = false;
        const std::int32_t device = xkb_x11_get_core_keyboard_device_id(m_connection);
        if (device < 0)
            return m_keymap.get();
        if (xkb_keymap* fresh = xkb_x11_keymap_new_from_device(m_context.get(), m_connection,
                                                               device, XKB_KEYMAP_COMPILE_NO_FLAGS))
            m_keymap.reset(fresh);
        return m_keymap.get();
    }

    // Borrowed from Qt and not closed here.
    xcb_connection_t* m_connection = nullptr;
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> m_context{nullptr,
                                                                         &xkb_context_unref};
    mutable std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> m_keymap{nullptr,
                                                                              &xkb_keymap_unref};
    mutable bool m_stale = false;
    // Stays -1 without the XKB extension, which makes the event filter ignore everything.
    int m_xkbEvent = -1;
};

} // namespace

// Needs the application object to exist already, since the constructor looks up the connection
// just once.
std::unique_ptr<KeyCharacters> makeKeyCharacters() {
    return std::make_unique<XkbKeyCharacters>();
}

} // namespace platform::xdg
