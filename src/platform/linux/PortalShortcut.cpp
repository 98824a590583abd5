/*
 * Talks over D-Bus to the desktop portal to obtain one global shortcut and to pass on its presses.
 * Calls that need the user's answer go through request(), which subscribes to a request object's
 * Response and hands its code and results to a callback. bind() first creates a session when none
 * is stored, then bindInSession() asks for the shortcut in it. The stored session path is shared
 * state: later binds reuse it, and activated() compares each signal with it. probe() stands apart
 * and needs no session.
 */
#include "platform/linux/PortalShortcut.h"

#include "platform/linux/ShortcutKeys.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <utility>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// One shortcut as the portal passes it: (sa{sv}).
struct PortalShortcutEntry {
    QString id;
    QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcutEntry>;

// The order of id, then properties is the wire format, and the reading operator below must keep
// the same order.
QDBusArgument& operator<<(QDBusArgument& out, const PortalShortcutEntry& entry) {
    out.beginStructure();
    out << entry.id << entry.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PortalShortcutEntry& entry) {
    in.beginStructure();
    in >> entry.id >> entry.properties;
    in.endStructure();
    return in;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcutEntry)
Q_DECLARE_METATYPE(PortalShortcutList)

namespace platform::xdg {

namespace {

// The request object the portal answers a call on, known before the call so
// that its answer cannot come before the program listens.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    // A unique name such as ":1.42" loses its colon and has its dots replaced, so token "t3" gives
    // a path ending in "/1_42/t3".
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// Takes the handle as an object path or as a string. A missing value gives empty text, which
// bind() treats as failure.
QString sessionText(const QVariant& value) {
    if (value.canConvert<QDBusObjectPath>() && value.typeId() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

PortalShortcut::PortalShortcut(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // Qt D-Bus can marshal the two types only once they are registered, so this comes before any
    // call that carries them.
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

void PortalShortcut::probe(std::function<void(bool)> done) {
    if (!m_bus.isConnected()) {
        // Without a bus the answer comes before probe() returns, so the caller must be ready for
        // it by then.
        done(false);
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << shortcutsInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        // An error, a timeout after 5 seconds or a version that does not read as a number of at
        // least 1 all answer false.
        done(!reply.isError() && reply.value().variant().toUInt() >= 1);
    });
}

void PortalShortcut::request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                             std::function<void(uint, const QVariantMap&)> answered) {
    // Session and request tokens draw on one counter and so never repeat within this object: a
    // first bind uses 1 for the session, 2 for CreateSession and 3 for BindShortcuts.
    const QString token = QStringLiteral("quillomar%1").arg(++m_tokens);
    options.insert(QStringLiteral("handle_token"), token);
    auto* answer = new PortalRequest;
    // The parent frees the request if no Response ever comes; otherwise response() schedules its
    // deletion.
    answer->setParent(this);
    answer->answered = std::move(answered);
    m_bus.connect(portalService, requestPath(m_bus, token), requestInterface,
                  QStringLiteral("Response"), answer, SLOT(response(uint, QVariantMap)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    // The options go last in the argument list, so callers pass only what precedes them.
    arguments << options;
    call.setArguments(arguments);
    // The dialog may stay open as long as the user likes: only the call
    // itself, not its answer, has a time limit.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 25000), this);
    // The Response may arrive before the call's own reply, and the request object may then be gone
    // when the watcher finishes.
    const QPointer<PortalRequest> alive(answer);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, alive] {
        watcher->deleteLater();
        // A successful reply does nothing here, as the result is still to come in the Response.
        if (watcher->isError() && alive)
            alive->response(2, {});
    });
}

void PortalShortcut::bind(const KeyCombination& preferred, const QString& description,
                          std::function<void(const DesktopShortcuts::Binding&)> done) {
    // Subscribed before binding, so that presses are heard from the start. A failed subscription
    // leaves the flag false, and the next bind tries again.
    if (!m_listening) {
        m_listening = m_bus.connect(
            portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
            SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    }
    if (!m_session.isEmpty()) {
        bindInSession(preferred, description, std::move(done));
        return;
    }
    QVariantMap options{
        {QStringLiteral("session_handle_token"), QStringLiteral("quillomar%1").arg(++m_tokens)}};
    request(QStringLiteral("CreateSession"), {}, options,
            [this, preferred, description, done = std::move(done)](uint code,
                                                                   const QVariantMap& results) {
                // Any code but 0 leaves the session empty, so the next bind creates a new one.
                m_session = code == 0 ? sessionText(results.value(QStringLiteral("session_handle")))
                                      : QString();
                if (m_session.isEmpty()) {
                    DesktopShortcuts::Binding failed;
                    failed.route = DesktopShortcuts::Route::portal;
                    done(failed);
                    return;
                }
                bindInSession(preferred, description, done);
            });
}

void PortalShortcut::bindInSession(const KeyCombination& preferred, const QString& description,
                                   std::function<void(const DesktopShortcuts::Binding&)> done) {
    PortalShortcutList shortcuts{
        {shortcutId,
         {{QStringLiteral("description"), description},
          {QStringLiteral("preferred_trigger"), shortcutKeys::toPortalTrigger(preferred)}}}};
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts),
             QString()},
            {}, [preferred, done = std::move(done)](uint code, const QVariantMap& results) {
                DesktopShortcuts::Binding binding;
                binding.route = DesktopShortcuts::Route::portal;
                PortalShortcutList bound;
                const QVariant list = results.value(QStringLiteral("shortcuts"));
                // The list arrives still marshalled. When it is absent, `bound` stays empty and
                // the binding keeps its default state.
                if (list.canConvert<QDBusArgument>())
                    list.value<QDBusArgument>() >> bound;
                for (const PortalShortcutEntry& entry : bound) {
                    if (entry.id != shortcutId || code != 0)
                        continue;
                    binding.state = DesktopShortcuts::Binding::State::bound;
                    // These are the suggested keys; the user may have kept others, which only
                    // `described` tells.
                    binding.keys = preferred;
                    binding.described =
                        entry.properties.value(QStringLiteral("trigger_description")).toString();
                }
                done(binding);
            });
}

void PortalShortcut::activated(const QDBusObjectPath& session, const QString& id, qulonglong,
                               const QVariantMap&) {
    if (session.path() == m_session && id == shortcutId && onActivated)
        onActivated();
}

void PortalRequest::response(uint code, const QVariantMap& results) {
    // The callback is taken out before it runs, so a second response, possible until the deferred
    // deletion happens, calls nothing.
    if (auto call = std::exchange(answered, nullptr))
        call(code, results);
    deleteLater();
}

} // namespace platform::xdg
