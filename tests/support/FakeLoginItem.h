#pragma once

#include "platform/LoginItem.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <atomic>

namespace test {

// The login item kept in memory: records every call the main thread makes
// and counts the reads of the workers' looks; `refusing` makes registering
// and unregistering fail and leave the status as it is.
class FakeLoginItem final : public platform::LoginItem {
public:
    std::atomic<Status> current = Status::other;
    bool refusing = false;
    QStringList calls;          // "status", "register", "unregister", in order
    std::atomic<int> looks = 0; // reads off the main thread

    Status status() override {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            calls << QStringLiteral("status");
        else
            ++looks;
        return current;
    }
    bool registerItem() override {
        calls << QStringLiteral("register");
        if (refusing)
            return false;
        current = Status::enabled;
        return true;
    }
    bool unregisterItem() override {
        calls << QStringLiteral("unregister");
        if (refusing)
            return false;
        current = Status::other;
        return true;
    }
};

} // namespace test
