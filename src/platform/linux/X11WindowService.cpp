/*
 * Reads and changes the windows of an X server over xcb, with or without a window manager.
 * connect() opens the connection, interns the atoms and looks up the extensions; the methods then
 * send requests through the shared Connection and wait for the replies, keeping no window state
 * between calls. Where a window manager matters its presence is asked anew, and the method uses
 * the manager's root properties and client messages, or else the window tree and direct requests.
 * describe() sends its requests in batches to cut the waiting. Root changes arrive through a
 * socket notifier that watchDesktop() sets up and readEvents() serves.
 */
#include "platform/linux/X11WindowService.h"

#include "platform/linux/WindowIcons.h"
#include "platform/linux/X11DragWatch.h"
#include "platform/linux/XcbReplies.h"

#include <QByteArray>
#include <QList>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace platform::xdg {

namespace {

using x11::Freed;

// The value EWMH gives _NET_WM_DESKTOP for a window shown on all desktops. desktopOf() and
// describe() hand it on unchanged, so a caller must not take it for a desktop index.
constexpr std::uint32_t allDesktops = 0xFFFFFFFFu;
// The longest window list read: no desktop shows more windows, and a list
// of 100,000 ids must not cost a request for each.
constexpr std::uint32_t windowListLimit = 2048;
constexpr std::uint32_t iconicState = 3; // ICCCM WM_STATE

// The 32-bit values of a property reply of `type`; nothing for another type.
std::optional<std::vector<uint32_t>> valuesOf(const xcb_get_property_reply_t* reply,
                                              xcb_atom_t type) {
    // A property the window lacks still gets a reply, with type None and format 0, and is turned
    // away here. A property that exists but is empty passes and gives an empty vector, which is
    // why callers test for both.
    if (!reply || reply->type != type || reply->format != 32)
        return std::nullopt;
    // The length is in bytes: 12 bytes are 3 values. xcb leaves them 32 bits wide as they came
    // over the wire, unlike Xlib, which widens them to long.
    const int count = xcb_get_property_value_length(reply) / 4;
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    return std::vector<uint32_t>(values, values + count);
}

} // namespace

// Owns the connections and the atoms. A helper that needs a reply blocks until the server has
// answered, and turns an error, such as that of a window destroyed meanwhile, into nullopt, 0,
// false or an empty list, so callers see a vanished window as an ordinary answer.
struct X11WindowService::Connection {
    xcb_connection_t* c = nullptr;
    xcb_ewmh_connection_t ewmh{};
    int screen = 0;
    xcb_window_t root = 0;
    xcb_window_t timeWindow = 0; // an unmapped window of ours, to learn the server time
    // WM_STATE is the name of the property and of its type as well, so this atom is passed for
    // both.
    xcb_atom_t wmState = 0;
    xcb_atom_t timeAtom = 0;
    xcb_atom_t opacityAtom = 0;
    bool hasRes = false;
    bool hasShape = false;
    QByteArray displayName; // as given to connect; empty: DISPLAY
    QByteArray hostName;    // this machine, as clients write WM_CLIENT_MACHINE
    // A second connection that only listens to the root's property changes,
    // so that no reply waited for on the first ever holds its events back.
    xcb_connection_t* watch = nullptr;
    std::function<void(DesktopChanges)> watcher;

    // Also runs for a Connection that connect() drops before it has a `c`, when the server could
    // not be reached.
    ~Connection() {
        if (watch)
            xcb_disconnect(watch);
        if (!c)
            return;
        if (ewmh._NET_WM_CM_Sn)
            xcb_ewmh_connection_wipe(&ewmh);
        xcb_disconnect(c);
    }

    xcb_atom_t intern(const char* name) const { return x11::intern(c, name); }

    // Drops what arrived on the connection meanwhile: errors of unchecked
    // requests and events nobody here waits for.
    void drainEvents() const {
        // The poll returns null at once when nothing is waiting, so this does not block. Events
        // are allocated for the caller, who must free them. Replies still awaited are not lost:
        // xcb keeps those apart, by sequence number.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            std::free(event);
    }

    // Sends a request and waits for the server's verdict; true when it took it.
    bool succeeded(xcb_void_cookie_t cookie) const {
        // The cookie must come from a _checked request. The error of an unchecked one goes to the
        // event queue instead and would be missed here. Freeing null, the case of success, does
        // nothing.
        xcb_generic_error_t* error = xcb_request_check(c, cookie);
        std::free(error);
        return error == nullptr;
    }

    std::optional<std::vector<uint32_t>> cardinals(xcb_window_t window, xcb_atom_t property,
                                                   xcb_atom_t type, uint32_t longs = 1024) const {
        // Offset and length count 4-byte units, so the default of 1024 reads at most 4096 bytes;
        // what lies beyond is cut off without a sign to the caller. The 0 after the connection
        // leaves the property in place after reading.
        const auto cookie = xcb_get_property(c, 0, window, property, type, 0, longs);
        Freed reply(xcb_get_property_reply(c, cookie, nullptr));
        return valuesOf(reply.p, type);
    }

    // A list of windows on the root, at most windowListLimit of them: its
    // first ones, or its last ones (the front of a list ordered bottom to top).
    std::optional<std::vector<uint32_t>> windowList(xcb_atom_t property, bool keepLast) const {
        const auto ask = [this, property](uint32_t offset) {
            return xcb_get_property(c, 0, root, property, XCB_ATOM_WINDOW, offset, windowListLimit);
        };
        // This reads the start of the list and, through bytes_after, learns how long the whole is.
        // A list that fits the limit is answered from this one reply, whichever end was asked for.
        Freed first(xcb_get_property_reply(c, ask(0), nullptr));
        if (!first || first->type != XCB_ATOM_WINDOW || first->format != 32)
            return std::nullopt;
        if (!keepLast || first->bytes_after == 0)
            return valuesOf(first.p, XCB_ATOM_WINDOW);
        // With 3000 ids the first reply holds 2048 of them (8192 bytes) and bytes_after is 3808,
        // so longs is 12000 / 4 = 3000.
        const uint64_t longs =
            (uint64_t(xcb_get_property_value_length(first.p)) + first->bytes_after) / 4;
        // For 3000 ids the offset is 952, and the second request reads ids 952 to 2999. The
        // subtraction cannot go below zero, because bytes_after above 0 means the list is longer
        // than the limit. If the list shrank below the offset meanwhile, the server answers with
        // an error and the result is nullopt.
        const auto offset = static_cast<uint32_t>(longs - windowListLimit);
        Freed last(xcb_get_property_reply(c, ask(offset), nullptr));
        return valuesOf(last.p, XCB_ATOM_WINDOW);
    }

    // A property that is present with the value 0 comes back as 0, not as nullopt, so a caller
    // that cannot use window 0 must test for it, as windowManagerRuns() does.
    std::optional<xcb_window_t> windowProperty(xcb_window_t window, xcb_atom_t property) const {
        const auto values = cardinals(window, property, XCB_ATOM_WINDOW, 1);
        if (!values || values->empty())
            return std::nullopt;
        return values->front();
    }

    std::vector<xcb_atom_t> atoms(xcb_window_t window, xcb_atom_t property) const {
        return cardinals(window, property, XCB_ATOM_ATOM).value_or(std::vector<uint32_t>{});
    }

    std::optional<xcb_get_window_attributes_reply_t> attributes(xcb_window_t window) const {
        // Id 0 names no window; asking would cost a round trip that is sure to end in an error.
        if (window == 0)
            return std::nullopt;
        Freed reply(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        if (!reply)
            return std::nullopt;
        return *reply.p;
    }

    // The window and its parent; nothing when the window is gone.
    std::optional<xcb_window_t> parentOf(xcb_window_t window) const {
        Freed reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!reply)
            return std::nullopt;
        return reply->parent;
    }

    // The server lists children from bottom to top, and unmanagedTopLevels() relies on that order.
    // The array lies inside the reply, so it is copied out before the reply goes.
    std::vector<xcb_window_t> rootChildren() const {
        Freed reply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (!reply)
            return {};
        const auto* children = xcb_query_tree_children(reply.p);
        return std::vector<xcb_window_t>(children,
                                         children + xcb_query_tree_children_length(reply.p));
    }

    // A client on another machine names a pid that means nothing here.
    bool isRemote(const xcb_get_property_reply_t* machine) const {
        // In doubt the client counts as local: a missing or malformed property, an empty name and
        // an unknown name of this machine all give false.
        if (!machine || machine->type != XCB_ATOM_STRING || machine->format != 8)
            return false;
        QByteArray name(static_cast<const char*>(xcb_get_property_value(machine)),
                        xcb_get_property_value_length(machine));
        // Some clients store the ending NUL as part of the text; without this "host\0" would
        // differ from "host" and a local client would be taken for a remote one.
        while (name.endsWith('\0'))
            name.chop(1);
        return !name.isEmpty() && !hostName.isEmpty() && name != hostName;
    }

    std::optional<qint64> resPid(xcb_res_query_client_ids_reply_t* reply) const {
        if (!reply)
            return std::nullopt;
        // The reply is a list of ids of several possible kinds. Entries that are not a pid or
        // carry no value are passed over, and so is pid 0, which names no usable process.
        for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem;
             xcb_res_client_id_value_next(&it)) {
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                xcb_res_client_id_value_value_length(it.data) >= 1) {
                const uint32_t pid = *xcb_res_client_id_value_value(it.data);
                if (pid > 0)
                    return static_cast<qint64>(pid);
            }
        }
        return std::nullopt;
    }

    bool windowManagerRuns() const {
        // Costs up to two round trips, and is asked again on each call since a window manager may
        // start or quit at any time. If the named window is gone, the second lookup gives nullopt,
        // which does not equal `check`, so the answer is false.
        const auto check = windowProperty(root, ewmh._NET_SUPPORTING_WM_CHECK);
        if (!check || *check == 0)
            return false;
        // A window manager that died leaves a stale id behind: the child must
        // name itself.
        return windowProperty(*check, ewmh._NET_SUPPORTING_WM_CHECK) == check;
    }

    // The client window that holds `window`: the first one up the tree that
    // carries WM_STATE (the window manager marks its clients so), else the
    // top-level window under the root.
    xcb_window_t clientOf(xcb_window_t window) const {
        // For a text field inside a client inside the manager's frame, the field has no WM_STATE,
        // its parent the client has, and the client is returned rather than the frame. Without a
        // window manager the climb ends at the child of the root. The result is 0 when a window on
        // the way is gone, when the start is the root itself, or when nothing was found within 64
        // steps.
        xcb_window_t current = window;
        for (int depth = 0; depth < 64 && current != 0 && current != root; ++depth) {
            if (!cardinals(current, wmState, wmState, 2).value_or(std::vector<uint32_t>{}).empty())
                return current;
            const auto parent = parentOf(current);
            if (!parent)
                return 0;
            if (*parent == root)
                return current;
            current = *parent;
        }
        return 0;
    }

    // The viewable top-level windows a user could see, bottom to top, for a
    // server without a window manager.
    // At most windowListLimit of the top-most, asked all at once.
    std::vector<WindowId> unmanagedTopLevels() const {
        std::vector<xcb_window_t> children = rootChildren();
        // Children come bottom to top, so the surplus is cut from the front: of 2100 children the
        // lowest 52 go and the top 2048 stay. The subtraction from end() needs the size test
        // before it.
        if (children.size() > windowListLimit)
            children.erase(children.begin(), children.end() - windowListLimit);
        std::vector<xcb_get_window_attributes_cookie_t> asked;
        asked.reserve(children.size());
        for (xcb_window_t child : children)
            asked.push_back(xcb_get_window_attributes(c, child));
        std::vector<WindowId> out;
        for (size_t i = 0; i < children.size(); ++i) {
            xcb_generic_error_t* error = nullptr;
            Freed attrs(xcb_get_window_attributes_reply(c, asked[i], &error));
            std::free(error);
            // Override-redirect windows are menus, tooltips and the like that place themselves,
            // and input-only windows have nothing to show; neither is a window a user would pick.
            // A child destroyed since the tree was read has no reply and is left out.
            if (attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE && !attrs->override_redirect &&
                attrs->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
                out.push_back(children[i]);
        }
        return out;
    }
};

std::unique_ptr<X11WindowService> X11WindowService::connect(const char* display) {
    auto d = std::make_unique<Connection>();
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display, &screenNumber);
    // xcb_connect returns an object even when it fails, so the error state has to be asked, and
    // the failed object still has to be released. It is done by hand here because `d` does not own
    // the connection until d->c is set.
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    d->c = c;
    d->screen = screenNumber;
    d->displayName = display ? QByteArray(display) : QByteArray();
    // The last byte is kept out of the call's reach, so a host name cut to fit still ends in NUL.
    // If the call fails, hostName stays empty and isRemote() takes every client for a local one.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        d->hostName = QByteArray(host);
    // xcb offers the screens through an iterator without index access. For display ":0.1"
    // screenNumber is 1 and the loop takes one step; `rem` reaching 0 means the server has no such
    // screen.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return nullptr;
    d->root = it.data->root;

    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(c, &d->ewmh);
    if (!xcb_ewmh_init_atoms_replies(&d->ewmh, cookies, nullptr))
        return nullptr;
    d->wmState = d->intern("WM_STATE");
    d->timeAtom = d->intern("_QUILLOMAR_TIME");
    d->opacityAtom = d->intern("_NET_WM_WINDOW_OPACITY");

    // These extension records belong to xcb's own cache and must not be freed, unlike the replies
    // elsewhere.
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
    d->hasRes = res && res->present;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    d->hasShape = shape && shape->present;

    d->timeWindow = xcb_generate_id(c);
    const uint32_t mask = XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
    // The values must stand in the order of their mask bits, lowest first: override-redirect, then
    // the event mask. Override-redirect keeps a window manager from handling the window, and the
    // property mask is what brings serverTime() its answer.
    const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    // An input-only window must have border width 0. Failure here is not fatal to connect(): with
    // timeWindow 0, serverTime() falls back to XCB_CURRENT_TIME. The server destroys the window
    // when the connection closes.
    if (!d->succeeded(xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, d->timeWindow, d->root, -1,
                                                -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                                                XCB_COPY_FROM_PARENT, mask, values)))
        d->timeWindow = 0;
    return std::unique_ptr<X11WindowService>(new X11WindowService(std::move(d)));
}

X11WindowService::X11WindowService(std::unique_ptr<Connection> connection)
    : d(std::move(connection)) {}

X11WindowService::~X11WindowService() {
    m_notifier.reset(); // before the connection it listens on
}

bool X11WindowService::hasWindowManager() const {
    return d->windowManagerRuns();
}

bool X11WindowService::hasCompositor() const {
    // A compositor announces itself by owning a selection named after its screen, _NET_WM_CM_S0
    // for screen 0, so an owner other than none is the sign that one runs.
    const auto cookie = xcb_get_selection_owner(d->c, d->ewmh._NET_WM_CM_Sn[d->screen]);
    Freed reply(xcb_get_selection_owner_reply(d->c, cookie, nullptr));
    return reply && reply->owner != XCB_NONE;
}

WindowId X11WindowService::activeWindow() const {
    // If the manager publishes the property with the value 0, that 0 is the answer and the focus
    // is not consulted. The focus is the fallback for no window manager, or one that does not
    // publish the property.
    if (d->windowManagerRuns()) {
        if (const auto active = d->windowProperty(d->root, d->ewmh._NET_ACTIVE_WINDOW))
            return *active;
    }
    return focusWindow();
}

WindowId X11WindowService::focusWindow() const {
    Freed reply(xcb_get_input_focus_reply(d->c, xcb_get_input_focus(d->c), nullptr));
    if (!reply)
        return noWindow;
    // The focus may be none or follow the pointer, and then no window holds it. Otherwise it often
    // sits on an inner window of a program, so clientOf() climbs to the window that the other
    // methods work with.
    const xcb_window_t focus = reply->focus;
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == d->root)
        return noWindow;
    return d->clientOf(focus);
}

// Gives a real server timestamp for the requests in activate(). XCB_CURRENT_TIME stands in when
// there is no window to ask through, the connection broke or the answer took too long. Other
// events that wait on this connection are read and thrown away on the way.
std::uint32_t X11WindowService::serverTime() {
    if (d->timeWindow == 0)
        return XCB_CURRENT_TIME;
    // A zero-length append changes nothing but earns a PropertyNotify that
    // carries the server's time.
    xcb_change_property(d->c, XCB_PROP_MODE_APPEND, d->timeWindow, d->timeAtom, XCB_ATOM_STRING, 8,
                        0, nullptr);
    xcb_flush(d->c);
    const int fd = xcb_get_file_descriptor(d->c);
    // At most 50 waits of 10 ms, so about half a second when the server stays silent. xcb's queue
    // is emptied before each wait, because an event already read off the socket would not wake
    // poll().
    for (int round = 0; round < 50; ++round) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(d->c)) {
            // The top bit of response_type only marks events sent by another client, so it is
            // masked off before comparing. The time is copied out before the event is freed.
            const bool ours =
                (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(event)->window == d->timeWindow;
            const xcb_timestamp_t time =
                ours ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
            std::free(event);
            if (ours)
                return time;
        }
        if (xcb_connection_has_error(d->c))
            break;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 10);
    }
    return XCB_CURRENT_TIME;
}

bool X11WindowService::activate(WindowId window) {
    const auto attrs = d->attributes(window);
    if (!attrs)
        return false;
    // serverTime() takes the first property event on its window as its answer. One left over from
    // an earlier call that gave up waiting would carry an old time, so the queue is emptied first.
    d->drainEvents();
    if (d->windowManagerRuns()) {
        const WindowId current = activeWindow();
        const auto cookie = xcb_ewmh_request_change_active_window(
            &d->ewmh, d->screen, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, serverTime(),
            current == window ? XCB_NONE : current);
        xcb_flush(d->c);
        (void)cookie;
        // True means that the request went out, not that the window became active: the window
        // manager decides on that. The currently active window goes along in the message, or none
        // if it is the target itself.
        return true;
    }
    // The server refuses the focus to a window that is not viewable. Testing first also avoids
    // raising a window that then could not get the focus.
    if (attrs->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(d->c, window, XCB_CONFIG_WINDOW_STACK_MODE, above);
    // A window that vanished or was unmapped meanwhile answers BadMatch or
    // BadWindow here, which is the answer "no".
    return d->succeeded(
        xcb_set_input_focus_checked(d->c, XCB_INPUT_FOCUS_PARENT, window, serverTime()));
}

// The window tree serves both without a window manager and with one that does not publish the
// list. Over the limit the first entries are kept here, whereas stackingOrder() keeps the last,
// which are the front-most.
std::vector<WindowId> X11WindowService::clientList() const {
    if (d->windowManagerRuns()) {
        if (auto clients = d->windowList(d->ewmh._NET_CLIENT_LIST, false))
            return std::vector<WindowId>(clients->begin(), clients->end());
    }
    return d->unmanagedTopLevels();
}

std::vector<WindowId> X11WindowService::stackingOrder() const {
    if (d->windowManagerRuns()) {
        if (auto clients = d->windowList(d->ewmh._NET_CLIENT_LIST_STACKING, true))
            return std::vector<WindowId>(clients->begin(), clients->end());
    }
    return d->unmanagedTopLevels();
}

bool X11WindowService::exists(WindowId window) const {
    return d->attributes(window).has_value();
}

bool X11WindowService::isViewable(WindowId window) const {
    const auto attrs = d->attributes(window);
    // Viewable is stricter than mapped: the ancestors must be mapped too. A mapped window in an
    // unmapped frame therefore gives false, and so does a window that is gone.
    return attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<qint64> X11WindowService::processId(WindowId window) const {
    if (window == 0)
        return std::nullopt;
    // The machine is read before any pid, since the number a remote client wrote could belong to
    // an unrelated local process. Then the client's own _NET_WM_PID is tried, and last the
    // server's record of the connection.
    Freed machine(xcb_get_property_reply(
        d->c, xcb_get_property(d->c, 0, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 0, 64),
        nullptr));
    if (d->isRemote(machine.p))
        return std::nullopt;
    if (const auto pid = d->cardinals(window, d->ewmh._NET_WM_PID, XCB_ATOM_CARDINAL, 1);
        pid && !pid->empty() && pid->front() > 0)
        return static_cast<qint64>(pid->front());
    // The server answers by the client part of the id, also for a window that is gone.
    if (!d->hasRes || !d->attributes(window))
        return std::nullopt;
    // The server knows which local process opened the connection that made the window.
    xcb_res_client_id_spec_t asked{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    Freed reply(
        xcb_res_query_client_ids_reply(d->c, xcb_res_query_client_ids(d->c, 1, &asked), nullptr));
    return d->resPid(reply.p);
}

std::optional<WindowClass> X11WindowService::windowClass(WindowId window) const {
    if (window == 0)
        return std::nullopt;
    const auto cookie =
        xcb_get_property(d->c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024);
    Freed reply(xcb_get_property_reply(d->c, cookie, nullptr));
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return std::nullopt;
    const QByteArray raw(static_cast<const char*>(xcb_get_property_value(reply.p)),
                         xcb_get_property_value_length(reply.p));
    // Two texts, each ending in NUL; a careless client may leave out the last NUL.
    const QList<QByteArray> parts = raw.split('\0');
    // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty rest, and without the last NUL
    // the first two are the same. value() gives an empty array for a part that is missing, so a
    // property with one text leaves className empty.
    WindowClass result;
    result.instance = QString::fromLocal8Bit(parts.value(0));
    result.className = QString::fromLocal8Bit(parts.value(1));
    return result;
}

namespace {

std::vector<WindowType> typesOf(const xcb_ewmh_connection_t& e,
                                const std::vector<uint32_t>& atoms) {
    const std::pair<xcb_atom_t, WindowType> known[] = {
        {e._NET_WM_WINDOW_TYPE_NORMAL, WindowType::Normal},
        {e._NET_WM_WINDOW_TYPE_DIALOG, WindowType::Dialog},
        {e._NET_WM_WINDOW_TYPE_UTILITY, WindowType::Utility},
        {e._NET_WM_WINDOW_TYPE_TOOLBAR, WindowType::Toolbar},
        {e._NET_WM_WINDOW_TYPE_MENU, WindowType::Menu},
        {e._NET_WM_WINDOW_TYPE_SPLASH, WindowType::Splash},
        {e._NET_WM_WINDOW_TYPE_DOCK, WindowType::Dock},
        {e._NET_WM_WINDOW_TYPE_DESKTOP, WindowType::Desktop},
        {e._NET_WM_WINDOW_TYPE_NOTIFICATION, WindowType::Notification},
    };
    std::vector<WindowType> types;
    // The order of the atoms is kept, because a client lists its types by preference. A type
    // missing from the table becomes Other instead of being dropped, so the positions still match
    // the client's list.
    for (xcb_atom_t atom : atoms) {
        const auto* hit = std::find_if(std::begin(known), std::end(known),
                                       [atom](const auto& k) { return k.first == atom; });
        types.push_back(hit == std::end(known) ? WindowType::Other : hit->second);
    }
    return types;
}

WindowStates statesOf(const xcb_ewmh_connection_t& e, const std::vector<uint32_t>& atoms) {
    const std::pair<xcb_atom_t, WindowState> known[] = {
        {e._NET_WM_STATE_MODAL, WindowState::Modal},
        {e._NET_WM_STATE_STICKY, WindowState::Sticky},
        {e._NET_WM_STATE_MAXIMIZED_VERT, WindowState::MaximizedVert},
        {e._NET_WM_STATE_MAXIMIZED_HORZ, WindowState::MaximizedHorz},
        {e._NET_WM_STATE_SHADED, WindowState::Shaded},
        {e._NET_WM_STATE_SKIP_TASKBAR, WindowState::SkipTaskbar},
        {e._NET_WM_STATE_SKIP_PAGER, WindowState::SkipPager},
        {e._NET_WM_STATE_HIDDEN, WindowState::Hidden},
        {e._NET_WM_STATE_FULLSCREEN, WindowState::Fullscreen},
        {e._NET_WM_STATE_ABOVE, WindowState::Above},
        {e._NET_WM_STATE_BELOW, WindowState::Below},
        {e._NET_WM_STATE_DEMANDS_ATTENTION, WindowState::DemandsAttention},
    };
    WindowStates states;
    // States are flags, so order and repeats do not matter, and an atom missing from the table
    // adds nothing.
    for (xcb_atom_t atom : atoms) {
        for (const auto& [known_atom, state] : known)
            if (atom == known_atom)
                states |= state;
    }
    return states;
}

std::optional<WindowClass> classOf(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return std::nullopt;
    const QByteArray raw(static_cast<const char*>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
    // Two texts, each ending in NUL; a careless client may leave out the last NUL.
    const QList<QByteArray> parts = raw.split('\0');
    return WindowClass{QString::fromLocal8Bit(parts.value(0)),
                       QString::fromLocal8Bit(parts.value(1))};
}

} // namespace

std::vector<WindowType> X11WindowService::windowTypes(WindowId window) const {
    return typesOf(d->ewmh, d->atoms(window, d->ewmh._NET_WM_WINDOW_TYPE));
}

WindowStates X11WindowService::windowStates(WindowId window) const {
    return statesOf(d->ewmh, d->atoms(window, d->ewmh._NET_WM_STATE));
}

std::optional<QRect> X11WindowService::geometry(WindowId window) const {
    if (window == 0)
        return std::nullopt;
    // Of this reply only the size is used: its position is relative to the parent, which under
    // many window managers is a frame. Translating the window's own corner (0, 0) to the root
    // gives the place on the screen. If the window disappears between the two requests, the result
    // is nullopt rather than half an answer.
    Freed geo(xcb_get_geometry_reply(d->c, xcb_get_geometry(d->c, window), nullptr));
    if (!geo)
        return std::nullopt;
    Freed at(xcb_translate_coordinates_reply(
        d->c, xcb_translate_coordinates(d->c, window, d->root, 0, 0), nullptr));
    if (!at)
        return std::nullopt;
    return QRect(at->dst_x, at->dst_y, geo->width, geo->height);
}

bool X11WindowService::hasChildAt(WindowId window, const QPoint& rootPoint) const {
    if (window == 0)
        return false;
    // Translating a point into a window also names the mapped child of it that contains the point.
    // That looks one level down, at direct children, and a window that is gone gives false.
    Freed at(xcb_translate_coordinates_reply(
        d->c,
        xcb_translate_coordinates(d->c, d->root, window, static_cast<int16_t>(rootPoint.x()),
                                  static_cast<int16_t>(rootPoint.y())),
        nullptr));
    return at && at->child != XCB_NONE;
}

QMargins X11WindowService::frameExtents(WindowId window) const {
    const auto v = d->cardinals(window, d->ewmh._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4);
    if (!v || v->size() < 4)
        return {};
    // left, right, top, bottom
    const auto side = [](uint32_t x) { return static_cast<int>(std::min<uint32_t>(x, 1u << 16)); };
    // QMargins takes left, top, right, bottom, so the middle two change places: the values 1, 2,
    // 30, 4 become left 1, top 30, right 2, bottom 4.
    return QMargins(side((*v)[0]), side((*v)[2]), side((*v)[1]), side((*v)[3]));
}

bool X11WindowService::isMinimized(WindowId window) const {
    // Two signs count, since window managers differ in which they set: the hidden state of EWMH,
    // or the value 3 at the head of the older WM_STATE.
    if (windowStates(window).testFlag(WindowState::Hidden))
        return true;
    const auto state = d->cardinals(window, d->wmState, d->wmState, 2);
    return state && !state->empty() && state->front() == iconicState;
}

void X11WindowService::setFloatingHints(WindowId window, const FloatingHints& hints) {
    const auto attrs = d->attributes(window);
    if (!attrs)
        return;
    auto& e = d->ewmh;
    // Anything but unmapped counts, so a window that is mapped inside an unmapped parent still
    // goes through the window manager.
    const bool mapped = attrs->map_state != XCB_MAP_STATE_UNMAPPED;
    if (mapped && d->windowManagerRuns()) {
        // A managed window's states belong to the window manager: ask it.
        const auto action = [](bool on) {
            return on ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE;
        };
        xcb_ewmh_request_change_wm_state(&e, d->screen, window, action(hints.above),
                                         e._NET_WM_STATE_ABOVE, 0,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        xcb_ewmh_request_change_wm_state(&e, d->screen, window, action(hints.skipTaskbar),
                                         e._NET_WM_STATE_SKIP_TASKBAR, 0,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        xcb_ewmh_request_change_wm_state(&e, d->screen, window, action(hints.skipPager),
                                         e._NET_WM_STATE_SKIP_PAGER, 0,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        // The desktop is touched here when the hint is set; without it a mapped window stays on
        // the desktop it is on.
        if (hints.allDesktops)
            xcb_ewmh_request_change_wm_desktop(&e, d->screen, window, allDesktops,
                                               XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        xcb_flush(d->c);
        return;
    }
    // A withdrawn window (or one nobody manages): the window manager reads the
    // properties when it maps it. Qt merges its own states into what it finds.
    std::vector<xcb_atom_t> states = d->atoms(window, e._NET_WM_STATE);
    const auto set = [&states](xcb_atom_t atom, bool on) {
        // Removing before adding keeps an atom from appearing twice when the state was already
        // set, and makes a false hint clear a state left from before.
        states.erase(std::remove(states.begin(), states.end(), atom), states.end());
        if (on)
            states.push_back(atom);
    };
    set(e._NET_WM_STATE_ABOVE, hints.above);
    set(e._NET_WM_STATE_SKIP_TASKBAR, hints.skipTaskbar);
    set(e._NET_WM_STATE_SKIP_PAGER, hints.skipPager);
    xcb_ewmh_set_wm_state(&e, window, static_cast<uint32_t>(states.size()), states.data());
    if (hints.allDesktops)
        xcb_ewmh_set_wm_desktop(&e, window, allDesktops);
    else
        xcb_delete_property(d->c, window, e._NET_WM_DESKTOP);
    // One round trip: the server has applied the changes before anybody maps
    // the window. A window gone meanwhile shows up as an error, dropped here.
    Freed sync(xcb_get_input_focus_reply(d->c, xcb_get_input_focus(d->c), nullptr));
    d->drainEvents();
}

void X11WindowService::setShape(WindowId window, const QRegion& region) {
    if (!d->hasShape || window == 0)
        return;
    // A mask of none removes the shape and gives the window its full rectangle back. A list of
    // zero rectangles would do the opposite and leave nothing of the window.
    if (region.isEmpty()) {
        d->succeeded(xcb_shape_mask_checked(d->c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window,
                                            0, 0, XCB_NONE));
        return;
    }
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(static_cast<size_t>(region.rectCount()));
    for (const QRect& r : region) {
        // The protocol has 16-bit fields, and a plain cast would wrap: an x of 40000 would become
        // -25536. Clamping puts it at 32767 instead.
        rects.push_back({static_cast<int16_t>(std::clamp(r.x(), -32768, 32767)),
                         static_cast<int16_t>(std::clamp(r.y(), -32768, 32767)),
                         static_cast<uint16_t>(std::clamp(r.width(), 0, 65535)),
                         static_cast<uint16_t>(std::clamp(r.height(), 0, 65535))});
    }
    // Waiting for the verdict means the shape is in force on return, and collects the error of a
    // window that is gone, which is then ignored.
    d->succeeded(xcb_shape_rectangles_checked(d->c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                                              XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                                              static_cast<uint32_t>(rects.size()), rects.data()));
}

bool X11WindowService::isTransparent(WindowId window) const {
    const auto v = d->cardinals(window, d->opacityAtom, XCB_ATOM_CARDINAL, 1);
    // A window without the property is opaque, so a missing value answers false.
    return v && !v->empty() && v->front() == 0;
}

std::optional<std::uint32_t> X11WindowService::desktopOf(WindowId window) const {
    const auto v = d->cardinals(window, d->ewmh._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1);
    if (!v || v->empty())
        return std::nullopt;
    return v->front();
}

QString X11WindowService::windowTitle(WindowId window) const {
    // One window's facts in one round trip; the title is read as for a list.
    const std::vector<WindowFacts> facts = describe({window});
    // describe() leaves out a window that is gone, and the title is then empty.
    return facts.empty() ? QString() : facts.front().title;
}

std::optional<std::uint32_t> X11WindowService::currentDesktop() const {
    const auto v = d->cardinals(d->root, d->ewmh._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL, 1);
    if (!v || v->empty())
        return std::nullopt;
    return v->front();
}

// The result may be shorter than `windows`, because those that are gone are skipped; match entries
// by their id, not by position. The order of the rest is kept.
std::vector<WindowFacts> X11WindowService::describe(const std::vector<WindowId>& windows) const {
    xcb_connection_t* c = d->c;
    const auto& e = d->ewmh;
    // Every request goes out before the first answer is read: one wait for
    // the lot instead of one a request.
    struct Asked {
        xcb_get_window_attributes_cookie_t attrs;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t at;
        xcb_get_property_cookie_t pid, machine, cls, types, states, wmState, opacity, desktop;
        xcb_get_property_cookie_t frame, name, legacyName;
    };
    const auto property = [c](xcb_window_t w, xcb_atom_t atom, xcb_atom_t type, uint32_t longs) {
        return xcb_get_property(c, 0, w, atom, type, 0, longs);
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    // Fourteen requests go out for each window, so 50 windows make 700 requests that are sent
    // without waiting in between. The fields of Asked are filled by position: a new request must
    // go in at the same place in both.
    for (WindowId w : windows) {
        asked.push_back({xcb_get_window_attributes(c, w), xcb_get_geometry(c, w),
                         xcb_translate_coordinates(c, w, d->root, 0, 0),
                         property(w, e._NET_WM_PID, XCB_ATOM_CARDINAL, 1),
                         property(w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 64),
                         property(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 1024),
                         property(w, e._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, 64),
                         property(w, e._NET_WM_STATE, XCB_ATOM_ATOM, 64),
                         property(w, d->wmState, d->wmState, 2),
                         property(w, d->opacityAtom, XCB_ATOM_CARDINAL, 1),
                         property(w, e._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 1),
                         property(w, e._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 4),
                         property(w, e._NET_WM_NAME, e.UTF8_STRING, 256),
                         property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 256)});
    }
    std::vector<WindowFacts> out;
    // Holds positions in `out`, not in `windows`; the two drift apart as soon as one window is
    // skipped.
    std::vector<size_t> askServer; // local clients without _NET_WM_PID
    out.reserve(windows.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        const Asked& a = asked[i];
        // Errors (a window gone meanwhile) come back here and are dropped.
        const auto reply = [c](auto fn, auto cookie) {
            xcb_generic_error_t* error = nullptr;
            auto* r = fn(c, cookie, &error);
            std::free(error);
            return r;
        };
        Freed attrs(reply(xcb_get_window_attributes_reply, a.attrs));
        Freed geo(reply(xcb_get_geometry_reply, a.geometry));
        Freed at(reply(xcb_translate_coordinates_reply, a.at));
        Freed pid(reply(xcb_get_property_reply, a.pid));
        Freed machine(reply(xcb_get_property_reply, a.machine));
        Freed cls(reply(xcb_get_property_reply, a.cls));
        Freed types(reply(xcb_get_property_reply, a.types));
        Freed states(reply(xcb_get_property_reply, a.states));
        Freed wmState(reply(xcb_get_property_reply, a.wmState));
        Freed opacity(reply(xcb_get_property_reply, a.opacity));
        Freed desktop(reply(xcb_get_property_reply, a.desktop));
        Freed frame(reply(xcb_get_property_reply, a.frame));
        Freed name(reply(xcb_get_property_reply, a.name));
        Freed legacyName(reply(xcb_get_property_reply, a.legacyName));
        // The test comes after all the replies of this window were taken. Leaving earlier would
        // let the unread ones pile up inside xcb.
        if (!attrs)
            continue; // gone
        WindowFacts f;
        f.id = windows[i];
        f.viewable = attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        if (geo && at)
            f.geometry = QRect(at->dst_x, at->dst_y, geo->width, geo->height);
        const bool remote = d->isRemote(machine.p);
        // The order is that of processId(): no pid for a remote client, then the client's own
        // word, then the server. The position noted for the server is out.size(), which is where
        // this window lands when it is pushed at the end of the round.
        if (const auto v = valuesOf(pid.p, XCB_ATOM_CARDINAL);
            !remote && v && !v->empty() && v->front() > 0)
            f.pid = static_cast<qint64>(v->front());
        else if (!remote && d->hasRes)
            askServer.push_back(out.size());
        f.windowClass = classOf(cls.p);
        f.types = typesOf(e, valuesOf(types.p, XCB_ATOM_ATOM).value_or(std::vector<uint32_t>{}));
        f.states = statesOf(e, valuesOf(states.p, XCB_ATOM_ATOM).value_or(std::vector<uint32_t>{}));
        const auto icccm = valuesOf(wmState.p, d->wmState);
        f.minimized = f.states.testFlag(WindowState::Hidden) ||
                      (icccm && !icccm->empty() && icccm->front() == iconicState);
        if (const auto v = valuesOf(opacity.p, XCB_ATOM_CARDINAL); v && !v->empty()) {
            f.transparent = v->front() == 0;
            // The property spreads 0 to 1 over the full 32-bit range: 0xFFFFFFFF gives 1.0 and
            // 0x80000000 about 0.5. Without it the fields keep the defaults of WindowFacts.
            f.opacity = v->front() / double(0xFFFFFFFFu);
        }
        if (const auto v = valuesOf(frame.p, XCB_ATOM_CARDINAL); v && v->size() >= 4) {
            // left, right, top, bottom; a window manager's frame is never huge
            const auto side = [](uint32_t x) {
                return static_cast<int>(std::min<uint32_t>(x, 1u << 16));
            };
            f.frame = QMargins(side((*v)[0]), side((*v)[2]), side((*v)[1]), side((*v)[3]));
        }
        // The UTF-8 name wins, and the old WM_NAME serves clients that set no other; its STRING
        // type is Latin-1 by definition. Both were asked for with 256 units of 4 bytes, so a title
        // is cut after 1024 bytes.
        if (name && name->type == e.UTF8_STRING && name->format == 8)
            f.title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.p)),
                                        xcb_get_property_value_length(name.p));
        else if (legacyName && legacyName->type == XCB_ATOM_STRING && legacyName->format == 8)
            f.title =
                QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(legacyName.p)),
                                    xcb_get_property_value_length(legacyName.p));
        if (const auto v = valuesOf(desktop.p, XCB_ATOM_CARDINAL); v && !v->empty())
            f.desktop = v->front();
        out.push_back(std::move(f));
    }
    // Programs that do not say their pid: the server knows it for local clients.
    std::vector<xcb_res_query_client_ids_cookie_t> ids;
    // A second batch, again sent whole before the first answer is read. It costs one more wait,
    // and none at all when no window needs it. ids[k] belongs to the window at askServer[k].
    ids.reserve(askServer.size());
    for (size_t index : askServer) {
        xcb_res_client_id_spec_t asked{out[index].id, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        ids.push_back(xcb_res_query_client_ids(c, 1, &asked));
    }
    for (size_t k = 0; k < askServer.size(); ++k) {
        xcb_generic_error_t* error = nullptr;
        Freed r(xcb_res_query_client_ids_reply(c, ids[k], &error));
        std::free(error);
        out[askServer[k]].pid = d->resPid(r.p);
    }
    return out;
}

QImage X11WindowService::windowIcon(WindowId window, int size) const {
    if (window == 0)
        return {};
    // At most 4 MiB: enough for a 1024-pixel icon; anything beyond is cut off.
    constexpr uint32_t maxLongs = 1u << 20;
    const auto cookie =
        xcb_get_property(d->c, 0, window, d->ewmh._NET_WM_ICON, XCB_ATOM_CARDINAL, 0, maxLongs);
    Freed reply(xcb_get_property_reply(d->c, cookie, nullptr));
    const auto values = valuesOf(reply.p, XCB_ATOM_CARDINAL);
    if (!values)
        return {};
    return pickWindowIcon(*values, size);
}

void X11WindowService::raise(WindowId window) {
    if (window == 0)
        return;
    // Either way this is a request without an answer awaited: the focus is not changed, and an
    // error for a window that is gone lands in the event queue, to be discarded later.
    if (d->windowManagerRuns()) {
        xcb_ewmh_request_restack_window(&d->ewmh, d->screen, window, XCB_NONE,
                                        XCB_STACK_MODE_ABOVE);
    } else {
        const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(d->c, window, XCB_CONFIG_WINDOW_STACK_MODE, above);
    }
    xcb_flush(d->c);
}

void X11WindowService::watchDesktop(std::function<void(DesktopChanges)> changed) {
    // A later call just swaps the callback and keeps the connection it finds. An empty function
    // silences the reports while events are still read off the socket. If connecting fails,
    // `watch` stays null and the next call tries again.
    d->watcher = std::move(changed);
    if (!d->watcher || d->watch)
        return;
    xcb_connection_t* w =
        xcb_connect(d->displayName.isEmpty() ? nullptr : d->displayName.constData(), nullptr);
    if (!w || xcb_connection_has_error(w)) {
        if (w)
            xcb_disconnect(w);
        return;
    }
    d->watch = w;
    // Waited for: a change another client makes once this returns must
    // already be reported to this connection, and the server takes the
    // requests of two connections in no set order.
    const uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    std::free(xcb_request_check(
        w, xcb_change_window_attributes_checked(w, d->root, XCB_CW_EVENT_MASK, mask)));
    m_notifier =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(w), QSocketNotifier::Read);
    // The notifier is also the context object of this connection and of the queued call below, so
    // both end with it and `this` is not used after the destructor has reset it.
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readEvents(); });
    // An event that came while the check's answer was awaited was read off the
    // socket then, and the notifier would not tell of it.
    QMetaObject::invokeMethod(
        m_notifier.get(), [this] { readEvents(); }, Qt::QueuedConnection);
}

void X11WindowService::readEvents() {
    // Everything waiting is gathered into one report: three changes of the client list and one of
    // the active window lead to a single call with both flags set. Other root properties cause no
    // call.
    DesktopChanges changes;
    while (xcb_generic_event_t* event = xcb_poll_for_event(d->watch)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            // The atoms were interned on the first connection, but they are valid for the whole
            // server and so can be compared with events from the second.
            if (notify->atom == d->ewmh._NET_CLIENT_LIST)
                changes.clients = true;
            else if (notify->atom == d->ewmh._NET_ACTIVE_WINDOW)
                changes.active = true;
        }
        std::free(event);
    }
    // A closed socket stays readable, so the notifier would fire without end if it were left
    // enabled.
    if (xcb_connection_has_error(d->watch)) {
        // The server went away: nothing more will come.
        m_notifier->setEnabled(false);
        return;
    }
    if ((changes.clients || changes.active) && d->watcher)
        d->watcher(changes);
}

void X11WindowService::watchDrags(bool on) {
    // The wish is remembered even when there is nothing to switch yet; dragChangeCount() reads it
    // when it decides whether to connect.
    m_dragsWatched = on;
    if (m_drags)
        m_drags->watch(on);
}

qint64 X11WindowService::dragChangeCount() {
    // Connected on the first count asked for while watched, not on the way
    // to showing the panel.
    if (!m_dragsTried && m_dragsWatched) {
        // Set before the attempt, so a failed connection is not tried again at every count; from
        // then on the count is 0.
        m_dragsTried = true;
        m_drags = X11DragWatch::connect(d->displayName);
        if (m_drags)
            m_drags->watch(true);
    }
    return m_drags ? m_drags->changeCount() : 0;
}

QStringList X11WindowService::dragTypes() {
    // Empty until a call of dragChangeCount() has made the connection, so the count has to be
    // asked for first.
    return m_drags ? m_drags->types() : QStringList();
}

std::function<std::unique_ptr<WindowService>()> X11WindowService::connector() const {
    // The display name is captured by value and `this` is not, so the function may outlive this
    // service. Each call opens a fresh connection to the same display and returns null if that
    // fails.
    return [name = d->displayName]() -> std::unique_ptr<WindowService> {
        return connect(name.isEmpty() ? nullptr : name.constData());
    };
}

} // namespace platform::xdg
