/*
 * Runs functions one after another on a thread of its own, by posting them to an object that lives
 * there.
 */
#include "platform/SerialQueue.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace platform {

SerialQueue::SerialQueue(const QString& label) : m_thread(new QThread), m_context(new QObject) {
    m_thread->setObjectName(label);
    m_context->moveToThread(m_thread);
    // The context belongs to the new thread, so it is deleted there as the thread ends.
    QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
}

SerialQueue::~SerialQueue() {
    // What was queued still runs: quitting is queued behind it.
    QMetaObject::invokeMethod(
        m_context, [thread = m_thread] { thread->quit(); }, Qt::QueuedConnection);
    // Waits for the whole backlog, so destroy the queue from another thread.
    m_thread->wait();
    delete m_thread;
}

void SerialQueue::async(std::function<void()> fn) {
    QMetaObject::invokeMethod(m_context, std::move(fn), Qt::QueuedConnection);
}

void SerialQueue::sync(std::function<void()> fn) {
    // The queue would wait for itself for ever.
    Q_ASSERT_X(!isCurrent(), "SerialQueue::sync", "called on its own queue");
    QMetaObject::invokeMethod(m_context, std::move(fn), Qt::BlockingQueuedConnection);
}

bool SerialQueue::isCurrent() const {
    return QThread::currentThread() == m_thread;
}

} // namespace platform
