#pragma once

#include "platform/DesktopShortcuts.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace platform::xdg {

// Receives one portal request's Response, then lets go.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    std::function<void(uint, const QVariantMap&)> answered;
public slots:
    void response(uint code, const QVariantMap& results);
};

// The program's shortcut through the desktop portal's GlobalShortcuts
// interface: one session for the run, one shortcut in it ("toggle"), bound
// with the portal's own dialog; the portal tells the program when it is
// pressed. Every call returns at once; answers come on the main thread.
class PortalShortcut : public QObject {
    Q_OBJECT
public:
    static inline const QString shortcutId = QStringLiteral("toggle");

    explicit PortalShortcut(QDBusConnection bus, QObject* parent = nullptr);

    // Whether the session's portal offers global shortcuts.
    void probe(std::function<void(bool)> done);
    // Asks for the shortcut with `preferred` as the suggestion; the answer
    // holds the portal's words for the keys the user kept.
    void bind(const KeyCombination& preferred, const QString& description,
              std::function<void(const DesktopShortcuts::Binding&)> done);
    // The shortcut was pressed.
    std::function<void()> onActivated;

private slots:
    void activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                   const QVariantMap& options);

private:
    // Calls a portal method that answers through a request object: the
    // request's Response (its code and results), or code 2 when the call fails.
    void request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                 std::function<void(uint, const QVariantMap&)> answered);
    void bindInSession(const KeyCombination& preferred, const QString& description,
                       std::function<void(const DesktopShortcuts::Binding&)> done);

    QDBusConnection m_bus;
    QString m_session;
    quint64 m_tokens = 0;
    bool m_listening = false;
};

} // namespace platform::xdg
