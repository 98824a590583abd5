/*
 * Asks the X server whether a client owns the system tray selection of the display's default
 * screen, over a connection opened and closed within the call.
 */
#include "platform/linux/SessionShortcuts.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace platform::xdg {

bool hasXEmbedTray(const QByteArray& display) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber);
    // The 1 asks for an existing atom only, so a name nobody has interned gives none and the owner
    // query is skipped.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, quint16(name.size()), name.constData()), nullptr);
    bool found = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        found = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
    }
    std::free(atom);
    xcb_disconnect(c);
    return found;
}

} // namespace platform::xdg
