#include "platform/linux/X11DragWatch.h"

#include "platform/linux/XcbReplies.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace platform::xdg {

namespace {

// Silent unless asked for (QT_LOGGING_RULES="quillomar.clicks.debug=true"),
// with the clicks-elsewhere monitor that asks this watch.
Q_LOGGING_CATEGORY(dragLog, "quillomar.clicks", QtInfoMsg)

using x11::freed;
using x11::internAll;

// A property's type and length, asked for without a byte of its value.
x11::Freed<xcb_get_property_reply_t> shapeOf(xcb_connection_t* c, xcb_window_t window,
                                             xcb_atom_t property) {
    return freed(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
}

} // namespace

std::unique_ptr<X11DragWatch> X11DragWatch::connect(const QByteArray& display) {
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    std::unique_ptr<X11DragWatch> watch(new X11DragWatch());
    watch->m_c = c;
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!fixes || !fixes->present)
        return nullptr;
    auto version =
        freed(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    if (!version)
        return nullptr;
    watch->m_fixesEvent = fixes->first_event;
    // Made on the first press outside the shown panel: one round trip for all.
    const auto atoms =
        internAll<7>(c, {"XdndSelection", "XdndTypeList", "TARGETS", "QUILLOMAR_DRAG_TARGETS",
                         "text/uri-list", "QUILLOMAR_DRAG_PROBE", "INCR"});
    if (std::find(atoms.begin(), atoms.end(), xcb_atom_t{XCB_ATOM_NONE}) != atoms.end())
        return nullptr;
    watch->m_selection = atoms[0];
    watch->m_typeList = atoms[1];
    watch->m_targets = atoms[2];
    watch->m_property = atoms[3];
    watch->m_uriList = atoms[4];
    watch->m_probe = atoms[5];
    watch->m_incr = atoms[6];
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    watch->m_window = xcb_generate_id(c);
    // Property changes tell when the next piece of an answer has come.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, watch->m_window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_flush(c);
    X11DragWatch* self = watch.get();
    watch->m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    QObject::connect(watch->m_notifier.get(), &QSocketNotifier::activated, watch->m_notifier.get(),
                     [self] { self->readEvents(); });
    return watch;
}

X11DragWatch::~X11DragWatch() {
    m_notifier.reset(); // before the connection it listens on
    if (m_c)
        xcb_disconnect(m_c);
}

void X11DragWatch::watch(bool on) {
    if (on == m_watching)
        return;
    m_watching = on;
    // Off, the server reports no owner changes at all: no drag elsewhere
    // wakes the program or is asked anything.
    xcb_xfixes_select_selection_input(m_c, m_window, m_selection,
                                      on ? XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER : 0);
    xcb_flush(m_c);
}

void X11DragWatch::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
        handle(event);
        std::free(event);
    }
    // A server gone for good: nothing more will come.
    if (xcb_connection_has_error(m_c) && m_notifier)
        m_notifier->setEnabled(false);
}

void X11DragWatch::catchUp() {
    // The answer comes after every event the server sent before it.
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    readEvents();
}

qint64 X11DragWatch::changeCount() {
    catchUp();
    return m_count;
}

void X11DragWatch::handle(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == m_fixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(raw);
        // Reports sent before the watch was switched off are left alone.
        if (!m_watching || notify->owner == XCB_NONE)
            return; // a drag that ended leaves what it offered readable
        ++m_count;
        m_owner = notify->owner;
        m_ownerTime = notify->selection_timestamp;
        m_types.clear();
        m_probed.clear();
        if (m_typeListAsked)
            xcb_discard_reply(m_c, *m_typeListAsked);
        if (m_targetsAsked)
            xcb_discard_reply(m_c, *m_targetsAsked);
        m_targetsAsked.reset();
        // Every question goes out now; the answers are read when asked for.
        m_typeListAsked =
            xcb_get_property(m_c, 0, m_owner, m_typeList, XCB_ATOM_ATOM, 0, maxTypes).sequence;
        // Qt answers no TARGETS and lists its types only when it has more
        // than three (a list on its window may be an earlier drag's): a file
        // it drags offers just the address list and two aliases. Asked for by
        // name, the list is given only while the drag's time is still the one
        // it began with, until its next position: so it is asked at once.
        // Its answer is removed unread.
        m_asking = {m_targets, m_uriList};
        xcb_convert_selection(m_c, m_window, m_selection, m_targets, m_property, m_ownerTime);
        xcb_convert_selection(m_c, m_window, m_selection, m_uriList, m_probe, m_ownerTime);
        xcb_flush(m_c);
        return;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(raw);
        if (m_probePieces && notify->window == m_window && notify->atom == m_probe &&
            notify->state == XCB_PROPERTY_NEW_VALUE)
            dropProbePiece();
        return;
    }
    if (type == XCB_SELECTION_NOTIFY) {
        const auto* notify = static_cast<const xcb_selection_notify_event_t*>(raw);
        // Every answer given is removed, an earlier drag's too: a source
        // sending pieces waits until each is.
        if (notify->requestor == m_window && notify->property == m_probe)
            dropProbeAnswer();
        // Only answers about the current drag (a few sources answer with no time).
        if (notify->requestor != m_window ||
            (notify->time != m_ownerTime && notify->time != XCB_CURRENT_TIME))
            return;
        // A source answers in the order it was asked; Qt names no target in
        // a refusal, so that order tells what was refused.
        std::uint32_t asked = notify->target;
        if (asked == XCB_NONE && !m_asking.empty())
            asked = m_asking.front();
        if (const auto at = std::find(m_asking.begin(), m_asking.end(), asked);
            at != m_asking.end())
            m_asking.erase(at);
        else
            return;
        if (asked == m_targets && notify->property != XCB_NONE) {
            if (m_targetsAsked)
                xcb_discard_reply(m_c, *m_targetsAsked);
            m_targetsAsked =
                xcb_get_property(m_c, 1, m_window, m_property, XCB_ATOM_ATOM, 0, maxTypes).sequence;
            xcb_flush(m_c);
        } else if (asked == m_uriList && notify->property != XCB_NONE) {
            qCDebug(dragLog, "the drag's source gives an address list");
            m_probed = QStringList{QStringLiteral("text/uri-list")};
        } else if (asked == m_uriList) {
            qCDebug(dragLog, "the drag's source gives no address list");
        }
    }
}

void X11DragWatch::dropProbeAnswer() {
    const auto reply = shapeOf(m_c, m_window, m_probe);
    // Removing an INCR answer asks for its first piece.
    m_probePieces = reply && reply->type == m_incr;
    if (m_probePieces)
        qCDebug(dragLog, "the drag's source gives its address list in pieces");
    xcb_delete_property(m_c, m_window, m_probe);
    xcb_flush(m_c);
}

void X11DragWatch::dropProbePiece() {
    const auto reply = shapeOf(m_c, m_window, m_probe);
    // Gone already, or another answer that starts over (its notice removes it).
    if (!reply || reply->type == XCB_NONE || reply->type == m_incr)
        return;
    // Asked for no bytes, what remains is the piece's whole length.
    if (reply->bytes_after == 0)
        m_probePieces = false;
    xcb_delete_property(m_c, m_window, m_probe);
    xcb_flush(m_c);
}

std::vector<std::uint32_t> X11DragWatch::typeAtoms(std::uint32_t type, std::uint8_t format,
                                                   const void* value, int valueBytes) {
    std::vector<std::uint32_t> atoms;
    if (type != XCB_ATOM_ATOM || format != 32 || !value || valueBytes <= 0)
        return atoms;
    const int count = std::min<int>(valueBytes / 4, int(maxTypes));
    atoms.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::uint32_t atom = 0;
        std::memcpy(&atom, static_cast<const char*>(value) + 4 * i, sizeof atom);
        if (atom != XCB_ATOM_NONE)
            atoms.push_back(atom);
    }
    return atoms;
}

QStringList X11DragWatch::namesOf(const void* propertyReply) {
    const auto* reply = static_cast<const xcb_get_property_reply_t*>(propertyReply);
    if (!reply)
        return {};
    const auto atoms = typeAtoms(reply->type, reply->format, xcb_get_property_value(reply),
                                 xcb_get_property_value_length(reply));
    // The names not known yet are asked for together.
    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (const std::uint32_t atom : atoms)
        if (!m_names.contains(atom) &&
            std::none_of(asked.begin(), asked.end(),
                         [atom](const auto& a) { return a.first == atom; }))
            asked.emplace_back(atom, xcb_get_atom_name(m_c, atom));
    for (const auto& [atom, cookie] : asked) {
        auto name = freed(xcb_get_atom_name_reply(m_c, cookie, nullptr));
        m_names.insert(atom, name ? QString::fromLatin1(xcb_get_atom_name_name(name.p),
                                                        xcb_get_atom_name_name_length(name.p))
                                  : QString());
    }
    return typeNames(atoms, [this](std::uint32_t atom) { return m_names.value(atom); });
}

QStringList X11DragWatch::readAsked(std::optional<unsigned>& asked) {
    if (!asked)
        return {};
    xcb_get_property_cookie_t cookie{*asked};
    asked.reset();
    xcb_generic_error_t* error = nullptr;
    auto reply = freed(xcb_get_property_reply(m_c, cookie, &error));
    std::free(error); // the source went away meanwhile
    return namesOf(reply.p);
}

QStringList X11DragWatch::types() {
    catchUp();
    if (m_typeListAsked) {
        m_types = readAsked(m_typeListAsked);
        if (!m_types.isEmpty() && m_targetsAsked) {
            xcb_discard_reply(m_c, *m_targetsAsked);
            m_targetsAsked.reset();
        }
    }
    if (m_types.isEmpty() && m_targetsAsked)
        m_types = readAsked(m_targetsAsked);
    QStringList types = m_types;
    for (const QString& type : m_probed)
        if (!types.contains(type))
            types << type;
    return types;
}

} // namespace platform::xdg
