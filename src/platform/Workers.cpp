/*
 * Keeps one thread pool, made on first use, and queues jobs there.
 */
#include "platform/Workers.h"

#include <QThreadPool>

namespace platform {

QThreadPool& workers() {
    static QThreadPool pool;
    return pool;
}

void startOnWorkers(std::function<void()> job) {
    workers().start(std::move(job));
}

} // namespace platform
