#pragma once

#include "platform/Badges.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QDBusMessage;

// Applications tell docks their counts through launcher entries: any client
// of the session bus sends the signal com.canonical.Unity.LauncherEntry.Update
// with an application's address ("application://ID.desktop") and the
// properties that changed.
namespace platform::launcher {

// What an application last said of itself.
struct EntryState {
    qint64 count = 0;
    bool countVisible = false;
    bool urgent = false;
    bool operator==(const EntryState&) const = default;
};

// The properties of one update that are read, each only when it has its own
// type (a count is an integer, the others Booleans).
struct Change {
    std::optional<qint64> count{};
    std::optional<bool> countVisible{};
    std::optional<bool> urgent{};
};

// The desktop id in "application://ID.desktop": a file name (no "/", no
// "..", no leading ".", no control characters, at most 255 bytes) ending in
// ".desktop". Nothing for anything else.
std::optional<QString> desktopId(const QString& uri);

// The label a state shows: its count when visible and above 0, else an empty
// label (a dot) when it asks for attention, else none.
std::optional<QString> labelOf(const EntryState& state);

// The change an update's property map carries.
Change changeFrom(const QVariantMap& properties);

// The entries heard of, within limits, so that no client can make the
// program keep or do much: at most maxApplications applications, maxSenders
// senders and maxPerSender applications each; a sender may take `burst` new
// entries at once and `perSecond` after that. Updates of an entry a sender
// holds are always kept, the newest winning: the labels are read when the
// badges are drawn, so a flood costs no drawing. Not locked: its owner locks.
class EntryBook {
public:
    static constexpr int maxApplications = 256;
    static constexpr int maxSenders = 256;
    static constexpr int maxPerSender = 16;
    static constexpr double burst = 100;
    static constexpr double perSecond = 20;
    static constexpr int maxUriLength = 512;

    // Applies one update of `sender` at clock time `now` (seconds); false
    // when it is refused.
    bool update(const QString& sender, const QString& uri, const Change& change, double now);
    // Everything the sender said goes with it.
    void senderLeft(const QString& sender);
    // (desktop id, label) of each application that shows something, in the
    // order they were first heard of.
    std::vector<std::pair<QString, QString>> labels() const;
    // Applications and senders kept.
    int size() const { return int(m_entries.size()); }
    int senders() const { return int(m_budgets.size()); }
    int heldBy(const QString& sender) const;

private:
    struct Entry {
        QString id;
        QString sender;
        EntryState state;
    };
    struct Budget {
        double tokens = burst;
        double at = 0;
    };
    std::vector<Entry> m_entries;
    QHash<QString, Budget> m_budgets;
};

} // namespace platform::launcher

namespace platform::xdg {

// Listens on the session bus for launcher entries and tells their labels as
// the dock's items, each application by its desktop entry. Made on the main
// thread; `items` may be called from any thread. No bus: no items.
class LauncherEntries final : public QObject, public BadgeSource {
    Q_OBJECT
public:
    // Hears nothing until `listen` reaches the session bus.
    LauncherEntries();
    // Hears `bus` from now on.
    explicit LauncherEntries(QDBusConnection bus);
    ~LauncherEntries() override;

    std::vector<BadgeItem> items() override;
    void listen() override;
    // Whether it hears the bus.
    bool listening() const { return m_listening; }
    // The signal's names.
    static inline const QString interfaceName = QStringLiteral("com.canonical.Unity.LauncherEntry");
    static inline const QString signalName = QStringLiteral("Update");

private slots:
    void updated(const QDBusMessage& message);
    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void hear(QDBusConnection bus);
    QDBusConnection m_bus;
    bool m_listening = false;
    std::mutex m_mutex;
    launcher::EntryBook m_book;
};

} // namespace platform::xdg
