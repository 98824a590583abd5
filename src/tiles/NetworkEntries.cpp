#include "tiles/NetworkEntries.h"

#include "platform/FileFacts.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

// A pool of its own, so that looks stuck on a dead server never hold up the
// program's other background work. It is never destroyed: a look that never
// returns must not hold up the end of the program either.
QThreadPool& lookPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(4);
        return p;
    }();
    return *pool;
}

} // namespace

NetworkEntries::NetworkEntries()
    : mountTable([] { return platform::mounts::MountTable::current(); }),
      runner([](std::function<void()> work) { lookPool().start(std::move(work)); }),
      exists([](const QString& path) { return platform::files::status(path).has_value(); }) {}

void NetworkEntries::refreshMounts() {
    m_mounts = mountTable ? mountTable() : platform::mounts::MountTable();
}

void NetworkEntries::check(const QString& path, QObject* receiver, std::function<void()> changed) {
    if (m_pending.contains(path) || !receiver)
        return;
    m_pending.insert(path);
    QPointer<QObject> guard(receiver);
    const Exists look = exists;
    // `this` lives as long as the receiver (the controller holds both); the
    // answer is dropped once the receiver is gone.
    runner([this, guard, path, look, changed = std::move(changed)] {
        const bool found = look(path);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [this, guard, path, found, changed] {
                if (!guard)
                    return;
                m_pending.remove(path);
                const bool presumed = presumedPresent(path);
                m_known.insert(path, found);
                if (presumed != found && changed)
                    changed();
            },
            Qt::QueuedConnection);
    });
}
