/*
 * Turns launcher-entry signals from the session bus into labels for the dock. Each signal passes a
 * type check, an address check and a bounded read of its property map before the entry book, under
 * a mutex, merges it into the state kept for that application. Entries belong to senders: new ones
 * and takeovers are rationed per sender, and a sender's entries go when its bus name does. On the
 * way out, labels are copied under the same mutex and matched to desktop entries once it is
 * released.
 */
#include "platform/linux/LauncherEntries.h"

#include "platform/Scheduler.h"
#include "platform/linux/DesktopIcons.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <algorithm>
#include <limits>

namespace platform::launcher {

namespace {

const QString scheme = QStringLiteral("application://");
const QString extension = QStringLiteral(".desktop");

// Accepts integers of several widths, signed or not, so a sender is not bound to one type. A
// string such as "5" gives nothing, though QVariant could convert it.
std::optional<qint64> integerOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        // A value above 2^63 - 1 would turn negative in the cast, so it counts as no integer.
        if (n > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> booleanOf(const QVariant& value) {
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

} // namespace

std::optional<QString> desktopId(const QString& uri) {
    if (uri.size() > EntryBook::maxUriLength || !uri.startsWith(scheme))
        return std::nullopt;
    const QString id = uri.mid(scheme.size());
    if (id.size() <= extension.size() || !id.endsWith(extension) || id.startsWith(u'.') ||
        id.contains(u'/') || id.contains(QLatin1String("..")) || id.toUtf8().size() > 255)
        return std::nullopt;
    // Surrogates are refused too, so an id with a character beyond U+FFFF, an emoji for instance,
    // names nothing.
    for (const QChar c : id)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSurrogate())
            return std::nullopt;
    return id;
}

// The count wins over urgency: a visible count of 3 that is also urgent gives "3", while a count
// of 0 with urgent gives the dot. An empty label and no label differ: labels() lists the first and
// skips the second.
std::optional<QString> labelOf(const EntryState& state) {
    if (state.countVisible && state.count > 0)
        return QString::number(state.count);
    if (state.urgent)
        return QString();
    return std::nullopt;
}

// A missing property and one of the wrong type both stay unset, and update then leaves the kept
// value alone.
Change changeFrom(const QVariantMap& properties) {
    Change change;
    if (const auto count = properties.constFind(QStringLiteral("count"));
        count != properties.constEnd())
        change.count = integerOf(*count);
    if (const auto visible = properties.constFind(QStringLiteral("count-visible"));
        visible != properties.constEnd())
        change.countVisible = booleanOf(*visible);
    if (const auto urgent = properties.constFind(QStringLiteral("urgent"));
        urgent != properties.constEnd())
        change.urgent = booleanOf(*urgent);
    return change;
}

bool EntryBook::update(const QString& sender, const QString& uri, const Change& change,
                       double now) {
    if (sender.isEmpty())
        return false;
    const std::optional<QString> id = desktopId(uri);
    if (!id)
        return false;
    auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const Entry& e) { return e.id == *id; });
    if (entry == m_entries.end() || entry->sender != sender) {
        // A new application, or one another sender spoke for until now: what
        // costs room and look-ups is rationed. A change of an entry the sender
        // holds never is, so its newest state is always the one shown.
        auto budget = m_budgets.find(sender);
        if (budget == m_budgets.end()) {
            if (m_budgets.size() >= maxSenders)
                return false;
            // The budget stays until the sender leaves the bus, even when the entry itself is
            // refused below.
            budget = m_budgets.insert(sender, Budget{burst, now});
        }
        // A bucket of new entries, filled again at a steady rate.
        budget->tokens =
            std::min(burst, budget->tokens + std::max(0.0, now - budget->at) * perSecond);
        // The refill is already in the tokens, so the time counts as used even if the update is
        // refused next. At 20 a second an empty bucket allows one entry again after 0.05 s.
        budget->at = now;
        if (budget->tokens < 1 || heldBy(sender) >= maxPerSender)
            return false;
        if (entry == m_entries.end()) {
            if (int(m_entries.size()) >= maxApplications)
                return false;
            m_entries.push_back({*id, sender, {}});
            // The insertion may have moved the vector's storage, so the iterator is taken anew.
            entry = m_entries.end() - 1;
        }
        // Paid only once there is room, so an update refused by a limit costs no token.
        budget->tokens -= 1;
        // A takeover keeps the state as it was; only the properties in this change replace it.
        entry->sender = sender;
    }
    if (change.count)
        entry->state.count = *change.count;
    if (change.countVisible)
        entry->state.countVisible = *change.countVisible;
    if (change.urgent)
        entry->state.urgent = *change.urgent;
    return true;
}

void EntryBook::senderLeft(const QString& sender) {
    m_budgets.remove(sender);
    // An entry that another sender has taken over bears that sender's name and stays.
    std::erase_if(m_entries, [&](const Entry& e) { return e.sender == sender; });
}

std::vector<std::pair<QString, QString>> EntryBook::labels() const {
    std::vector<std::pair<QString, QString>> out;
    for (const Entry& entry : m_entries)
        if (const auto label = labelOf(entry.state))
            out.emplace_back(entry.id, *label);
    return out;
}

int EntryBook::heldBy(const QString& sender) const {
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [&](const Entry& e) { return e.sender == sender; }));
}

} // namespace platform::launcher

namespace platform::xdg {

namespace {

// Of a property map as it came over the bus, the properties read, looking
// at no more than a bounded number of entries.
QVariantMap readProperties(const QVariant& argument) {
    constexpr int maxProperties = 64;
    static const QStringList wanted = {QStringLiteral("count"), QStringLiteral("count-visible"),
                                       QStringLiteral("urgent")};
    QVariantMap kept;
    if (argument.canConvert<QDBusArgument>()) {
        const QDBusArgument map = argument.value<QDBusArgument>();
        if (map.currentType() != QDBusArgument::MapType)
            return kept;
        map.beginMap();
        for (int i = 0; i < maxProperties && !map.atEnd(); ++i) {
            QString key;
            QDBusVariant value;
            map.beginMapEntry();
            map >> key >> value;
            map.endMapEntry();
            if (wanted.contains(key))
                kept.insert(key, value.variant());
        }
        // Reading a map holds a reader of its own and the message; closing the
        // map frees them, also when entries past the cap are left unread.
        map.endMap();
        return kept;
    }
    // A message made in this process holds the map itself.
    const QVariantMap given = argument.toMap();
    // Values may be wrapped as D-Bus variants or plain here; both end up unwrapped, since
    // changeFrom checks the type of the inner value.
    for (const QString& key : wanted)
        if (const auto value = given.constFind(key); value != given.constEnd())
            kept.insert(key, value->canConvert<QDBusVariant>()
                                 ? value->value<QDBusVariant>().variant()
                                 : *value);
    return kept;
}

} // namespace

LauncherEntries::LauncherEntries() : m_bus(QString()) {}

LauncherEntries::LauncherEntries(QDBusConnection bus) : m_bus(QString()) {
    hear(std::move(bus));
}

void LauncherEntries::listen() {
    if (!m_listening)
        hear(QDBusConnection::sessionBus());
}

void LauncherEntries::hear(QDBusConnection bus) {
    m_bus = std::move(bus);
    if (!m_bus.isConnected())
        return;
    // Any sender, any object path; the signature is checked per message.
    m_listening = m_bus.connect(QString(), QString(), interfaceName, signalName, this,
                                SLOT(updated(QDBusMessage)));
    // Departures matter only when updates are heard, since only updates create entries.
    if (m_listening)
        m_bus.connect(QStringLiteral("org.freedesktop.DBus"),
                      QStringLiteral("/org/freedesktop/DBus"),
                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                      this, SLOT(nameOwnerChanged(QString, QString, QString)));
}

LauncherEntries::~LauncherEntries() {
    if (m_listening) {
        m_bus.disconnect(QString(), QString(), interfaceName, signalName, this,
                         SLOT(updated(QDBusMessage)));
        m_bus.disconnect(QStringLiteral("org.freedesktop.DBus"),
                         QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                         this, SLOT(nameOwnerChanged(QString, QString, QString)));
    }
}

void LauncherEntries::updated(const QDBusMessage& message) {
    if (message.type() != QDBusMessage::SignalMessage ||
        message.signature() != QLatin1String("sa{sv}"))
        return;
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 2)
        return;
    const QString uri = arguments[0].toString();
    // An address that names no application is refused before its map is read.
    if (!launcher::desktopId(uri))
        return;
    // The map is decoded before the lock is taken, so a thread asking for items does not wait for
    // it.
    const launcher::Change change = launcher::changeFrom(readProperties(arguments[1]));
    const double now = Scheduler::shared().now();
    std::lock_guard lock(m_mutex);
    // The service of a signal received over the bus is the sender's unique name, the same name
    // nameOwnerChanged gets when that client leaves.
    m_book.update(message.service(), uri, change, now);
}

// An empty new owner means the name is gone. Unique names, such as ":1.42", start with a colon; a
// client can give up a well-known name and still be connected, so those are passed over.
void LauncherEntries::nameOwnerChanged(const QString& name, const QString&,
                                       const QString& newOwner) {
    // A client that leaves the bus takes its entries along.
    if (!newOwner.isEmpty() || !name.startsWith(u':'))
        return;
    std::lock_guard lock(m_mutex);
    m_book.senderLeft(name);
}

std::vector<BadgeItem> LauncherEntries::items() {
    std::vector<std::pair<QString, QString>> labels;
    {
        std::lock_guard lock(m_mutex);
        labels = m_book.labels();
    }
    std::vector<BadgeItem> items;
    items.reserve(labels.size());
    // An application whose desktop entry is not found gets no badge, but its state stays in the
    // book and is looked up again on the next call.
    for (auto& [id, label] : labels)
        if (const auto path = findEntry(id))
            items.push_back({.path = *path, .label = std::move(label)});
    return items;
}

} // namespace platform::xdg
