#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace platform {

// A notification posted inside the program: its name, an optional sender
// object and extra values.
struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// The program's own notification centre: parts post notifications by name and
// others observe them without knowing each other. Delivery is synchronous, on
// the main thread, in the order the observers were added. An observer is a
// QObject; it stops receiving once it is destroyed or removed.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    // The one centre of the process.
    static NotificationCenter& defaultCenter();

    // Calls `handler` for every notification named `name` posted while
    // `observer` lives, from any sender.
    void addObserver(QObject* observer, const QString& name, Handler handler);
    // Forgets every observation of `observer`.
    void removeObserver(const QObject* observer);
    // Delivers a notification to the observers of its name. Observers added
    // or removed by a handler take effect from the next post.
    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

    // How many live observations there are (for tests and diagnostics).
    int observationCount() const;

private:
    struct Observation {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
        quint64 serial = 0;
    };
    std::vector<Observation> m_observations;
    quint64 m_nextSerial = 0;
};

} // namespace platform
