#pragma once

#include "platform/LoginItem.h"
#include "platform/MainThreadCheck.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <mutex>

namespace test {

// The login item kept in memory: records the writes wherever they run and
// the reads the main thread makes, and counts the reads of the workers'
// looks; `refusing` makes registering and unregistering fail and leave the
// status as it is. A test holding `gate` holds each write once begun.
class FakeLoginItem final : public platform::LoginItem {
public:
    std::atomic<Status> current = Status::other;
    std::atomic<bool> refusing = false;
    std::atomic<int> looks = 0;           // reads off the main thread
    std::atomic<int> writesBegun = 0;     // registers and unregisters
    std::atomic<bool> overlapped = false; // two writes at once
    std::mutex gate;

    // "status" (main thread), "register", "unregister", in order.
    QStringList calls() const {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    void forgetCalls() {
        const std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

    Status status() override {
        platform::mainthread::waits("FakeLoginItem::status");
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            record(QStringLiteral("status"));
        else
            ++looks;
        return current;
    }
    bool registerItem() override { return write(QStringLiteral("register"), Status::enabled); }
    bool unregisterItem() override { return write(QStringLiteral("unregister"), Status::other); }

private:
    void record(const QString& call) {
        const std::lock_guard lock(m_mutex);
        m_calls << call;
    }
    bool write(const QString& call, Status to) {
        platform::mainthread::waits("FakeLoginItem::write");
        record(call);
        if (m_writing.fetch_add(1) > 0)
            overlapped = true;
        ++writesBegun;
        { const std::lock_guard held(gate); }
        const bool took = !refusing;
        if (took)
            current = to;
        --m_writing;
        return took;
    }

    mutable std::mutex m_mutex;
    QStringList m_calls;
    std::atomic<int> m_writing = 0;
};

} // namespace test
