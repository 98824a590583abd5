/*
 * Reads the stored workspaces for a query and posts the focus notification, handing both jobs to
 * the application's main thread. The query blocks until its list is back; the filter, called from
 * another thread, only queues its post and returns.
 */
#include "workspaces/FocusFilter.h"

#include "platform/NotificationCenter.h"
#include "workspaces/WorkspaceStore.h"

#include <QCoreApplication>
#include <QThread>
#include <functional>

namespace {

// Runs `fn` on the main thread: the settings and the notification centre
// live there. From another thread it waits for the answer.
void onMainThread(const std::function<void()>& fn, bool wait) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the caller's own thread would deadlock, so the main thread runs
    // `fn` directly.
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

} // namespace

std::vector<Workspace> WorkspaceQuery::storedList() const {
    std::vector<Workspace> list;
    // The wait is required: the lambda fills the local `list` by reference.
    onMainThread([this, &list] { list = WorkspaceStore::load(m_store); }, true);
    return list;
}

std::vector<WorkspaceEntity> WorkspaceQuery::entities(const QStringList& ids) const {
    std::vector<WorkspaceEntity> out;
    for (const Workspace& w : storedList())
        if (ids.contains(w.id))
            out.push_back({w.id, w.name});
    return out;
}

std::vector<WorkspaceEntity> WorkspaceQuery::suggestedEntities() const {
    std::vector<WorkspaceEntity> out;
    for (const Workspace& w : storedList())
        out.push_back({w.id, w.name});
    return out;
}

void QuillomarFocusFilter::perform() const {
    // Copied into the lambda, since a queued post may run after this filter is gone.
    const QVariant object = workspace ? QVariant(workspace->id) : QVariant();
    onMainThread(
        [object] {
            platform::NotificationCenter::defaultCenter().post(WorkspaceStore::focusNotification,
                                                               object);
        },
        false);
}
