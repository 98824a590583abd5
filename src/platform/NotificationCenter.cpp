/*
 * Keeps a flat list of observations and calls the matching handlers straight from post(), which
 * returns after the last of them has run. The list has no lock: it relies on main-thread use,
 * asserted where Q_ASSERT_X is active. An observation whose observer died stays in the list,
 * skipped, until a later addObserver or removeObserver sweeps it out.
 */
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

namespace platform {

namespace {

void assertMainThread() {
    Q_ASSERT_X(!QCoreApplication::instance() ||
                   QThread::currentThread() == QCoreApplication::instance()->thread(),
               "NotificationCenter", "used off the main thread");
}

} // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject* observer, const QString& name, Handler handler) {
    assertMainThread();
    if (!observer || !handler)
        return;
    // Dead observers go first, so the list never grows with them.
    std::erase_if(m_observations, [](const Observation& o) { return o.observer.isNull(); });
    // Serials only grow and are not reused after a removal, so each names a single observation
    // even when one observer registers twice for the same name.
    m_observations.push_back({observer, name, std::move(handler), m_nextSerial++});
}

void NotificationCenter::removeObserver(const QObject* observer) {
    assertMainThread();
    std::erase_if(m_observations, [observer](const Observation& o) {
        return o.observer.isNull() || o.observer.data() == observer;
    });
}

void NotificationCenter::post(const QString& name, const QVariant& object,
                              const QVariantMap& userInfo) {
    assertMainThread();
    const Notification notification{name, object, userInfo};
    // Who observes now; a handler may add or remove observers meanwhile.
    std::vector<quint64> due;
    for (const Observation& o : m_observations)
        if (o.name == name && !o.observer.isNull())
            due.push_back(o.serial);
    for (const quint64 serial : due) {
        // Looked up again by serial because an earlier handler may have grown or shrunk the
        // vector: with 4, 5 and 6 due, if the handler of 4 removes 5, then 6 is still found and
        // called.
        const auto it = std::find_if(m_observations.begin(), m_observations.end(),
                                     [serial](const Observation& o) { return o.serial == serial; });
        // Removed, or its observer destroyed, by an earlier handler.
        if (it == m_observations.end() || it->observer.isNull())
            continue;
        const Handler handler = it->handler; // the list may change under the call
        handler(notification);
    }
}

int NotificationCenter::observationCount() const {
    return int(std::count_if(m_observations.begin(), m_observations.end(),
                             [](const Observation& o) { return !o.observer.isNull(); }));
}

} // namespace platform
