#pragma once

#include <QString>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace platform {

// A serial queue: one thread of its own, with an event loop (so objects that
// need one, such as an audio source, may live there), running what it is
// given in order. Ended when it is destroyed, after what was queued ran.
class SerialQueue {
public:
    explicit SerialQueue(const QString& label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues `fn`; returns at once.
    void async(std::function<void()> fn);
    // Runs `fn` after everything queued before it and waits for it. Never
    // from the queue itself.
    void sync(std::function<void()> fn);
    // Whether the caller runs on this queue.
    bool isCurrent() const;

private:
    QThread* m_thread;
    QObject* m_context;
};

} // namespace platform
