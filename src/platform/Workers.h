#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QThreadPool;

namespace platform {

// The program's own threads, for every job that may wait: on the disk, on
// another program, on the network. Qt's raster painting splits a large fill
// into pieces on QThreadPool::globalInstance() and waits for them on the main
// thread, so a job of ours there, waiting on a busy disk, would hold up the
// panel's next frame: nothing of the program runs on the global pool.
QThreadPool& workers();
// Starts `job` on the workers.
void startOnWorkers(std::function<void()> job);

// Runs `work` through `background` (the workers, or in place in a test) and
// `then` with what it returned on the main thread, unless `owner` is gone by
// then.
template <typename Background, typename Work, typename Then>
void offMainThread(const Background& background, QPointer<QObject> owner, Work work, Then then) {
    background([owner, work = std::move(work), then = std::move(then)]() mutable {
        auto result = std::make_shared<decltype(work())>(work());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner, result, then = std::move(then)]() mutable {
                if (owner)
                    then(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

// The same, on the program's workers.
template <typename Work, typename Then>
void offMainThread(QPointer<QObject> owner, Work work, Then then) {
    offMainThread(&startOnWorkers, std::move(owner), std::move(work), std::move(then));
}

} // namespace platform
