/*
 * Runs a private X server and window manager, sends keys to it and turns the server's events into
 * moments on the steady clock. The constructor starts the programs, learns the event number for
 * drawing and reads the keyboard table that key presses are looked up in. Each wait takes its
 * events from one queue through next and discards those it does not look for, so a caller drains
 * the queue, acts, and then waits. When the constructor leaves an error the connection may be
 * missing, and the methods that use it must not be called.
 */
#include "Desktop.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <poll.h>
#include <thread>
#include <xcb/damage.h>
#include <xcb/xtest.h>

namespace loop {

double millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

Desktop::Desktop() {
    for (const char* tool : {"Xvfb", "openbox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            error = QStringLiteral("%1 is missing (scripts/install-deps.sh installs it)")
                        .arg(QString::fromLatin1(tool));
            return;
        }
    // Takes the first number from 120 that has neither a socket nor a lock file: with X120 in use
    // the display becomes :121. It is set before start is called, which copies it into DISPLAY.
    int number = 120;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
           QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    display = QStringLiteral(":%1").arg(number);
    keep(start(QStringLiteral("Xvfb"),
               {display, QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
               QProcessEnvironment::systemEnvironment()));
    const QByteArray name = display.toUtf8();
    // The server needs a moment before it accepts connections, so this tries up to 100 times, 100
    // ms apart, about ten seconds. xcb_connect returns an object even when it fails, and that too
    // has to be released with xcb_disconnect.
    for (int i = 0; i < 100 && !m_connection; ++i) {
        m_connection = xcb_connect(name.constData(), nullptr);
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    if (!m_connection) {
        error = QStringLiteral("Xvfb did not start");
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;

    const xcb_query_extension_reply_t* damage =
        xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        error = QStringLiteral("the display has no DAMAGE extension");
        return;
    }
    // The server assigns extension event numbers at run time, so the code to compare with is the
    // extension's base plus the notify offset.
    m_damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    // The extension expects a client to negotiate the version before its other requests. The
    // reply's content is not used, only freed.
    std::free(xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    // At the raw level each drawing is reported by itself; the other levels stay silent until the
    // damage is subtracted, which is not done here.
    xcb_damage_create(m_connection, xcb_generate_id(m_connection), root,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);

    m_minKeycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    if (auto* reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, m_minKeycode, count), nullptr)) {
        m_perKeycode = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        // The symbols lie inside the reply, so they are copied before it is freed.
        m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    keep(start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")},
               QProcessEnvironment::systemEnvironment()));
    // Asks for map and unmap events of the root's children, which waitFor can look for. Several
    // clients may select this mask, so it does not compete with openbox.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    settle(200, 3);
}

// The connection is closed first, then the kept programs end in reverse order, so openbox goes
// before the server it depends on. Each gets three seconds to end by itself before it is killed.
// Processes that start handed to other callers are theirs to end.
Desktop::~Desktop() {
    if (m_connection)
        xcb_disconnect(m_connection);
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        (*it)->terminate();
        if (!(*it)->waitForFinished(3000))
            (*it)->kill();
        (*it)->waitForFinished(3000);
    }
}

// Points the program at this display and removes the Wayland variables, so a toolkit does not
// prefer the user's own session. The caller owns the process; the result is null when it has not
// started within five seconds.
std::unique_ptr<QProcess> Desktop::start(const QString& program, const QStringList& arguments,
                                         QProcessEnvironment env, const QString& errors,
                                         const QString& input) {
    auto process = std::make_unique<QProcess>();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    // Nothing under test reaches the session of whoever runs the bench.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    process->setProcessEnvironment(env);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(errors.isEmpty() ? QProcess::nullDevice() : errors);
    if (!input.isEmpty())
        process->setStandardInputFile(input);
    process->start(program, arguments);
    if (!process->waitForStarted(5000))
        return nullptr;
    return process;
}

// A round trip: the server answers requests in order, so once this reply is here, the events it
// sent earlier have been read into the queue. The focus itself is ignored.
void Desktop::sync() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void Desktop::drain() {
    sync();
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        std::free(event);
}

// Returns the next event of whatever type, or nothing at the deadline or when the connection
// breaks. Queued events are handed out even if the deadline has passed. The mask strips the bit
// that marks events sent by another client, and the time is when the event was read here.
std::optional<Desktop::Event> Desktop::next(Clock::time_point until) {
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const Event seen{static_cast<std::uint8_t>(event->response_type & 0x7f), Clock::now()};
            std::free(event);
            return seen;
        }
        const double left = millis(until - Clock::now());
        if (left <= 0 || xcb_connection_has_error(m_connection))
            return std::nullopt;
        // The timeout is at least 1 ms, because a remainder such as 0.4 ms would round to zero and
        // make the loop spin.
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&fd, 1, std::max(1, static_cast<int>(left)));
    }
}

std::optional<Clock::time_point> Desktop::waitFor(std::uint8_t type, double capSeconds) {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(capSeconds));
    while (auto event = next(until))
        if (event->type == type)
            return event->at;
    return std::nullopt;
}

// The deadline is the cap until the first drawing, then the last drawing plus quiet, never later
// than the cap. With quiet at 40 and drawings at 10 and 30 ms, it returns the 30 ms moment at
// about 70 ms. Other events do not extend the wait.
std::optional<Clock::time_point> Desktop::waitForDrawing(double capSeconds, double quiet) {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(capSeconds));
    std::optional<Clock::time_point> last;
    while (auto event = next(last ? std::min(until, *last + std::chrono::microseconds(
                                                                static_cast<long>(quiet * 1000)))
                                  : until))
        if (event->type == m_damageNotify)
            last = event->at;
    return last;
}

// Unlike waitForDrawing, the quiet period counts from the call, so an idle screen returns after
// quiet alone. With quiet at 30, a drawing at 20 ms moves the end to 50 ms.
void Desktop::settle(double quiet, double capSeconds) {
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(capSeconds));
    auto quietUntil = Clock::now() + std::chrono::microseconds(static_cast<long>(quiet * 1000));
    while (auto event = next(std::min(until, quietUntil)))
        if (event->type == m_damageNotify)
            quietUntil = event->at + std::chrono::microseconds(static_cast<long>(quiet * 1000));
}

// The table holds m_perKeycode symbols for each keycode in turn. With 7 per keycode and a minimum
// of 8, index 215 gives 8 + 30 = 38. The first match wins and its modifier level is not reported;
// 0 means not found or no table.
std::uint8_t Desktop::keycode(std::uint32_t keysym) const {
    for (std::size_t i = 0; m_perKeycode > 0 && i < m_keysyms.size(); ++i)
        if (m_keysyms[i] == keysym)
            return static_cast<std::uint8_t>(m_minKeycode + i / m_perKeycode);
    return 0;
}

void Desktop::press(std::uint32_t keysym, bool down) {
    xcb_test_fake_input(m_connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode(keysym),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Requests wait in a local buffer, so without the flush the key might not reach the server
    // until later.
    xcb_flush(m_connection);
}

Clock::time_point Desktop::tap(std::uint32_t keysym) {
    // Taken before the press is sent, so a measured delay includes the sending.
    const auto at = Clock::now();
    press(keysym, true);
    press(keysym, false);
    return at;
}

} // namespace loop
