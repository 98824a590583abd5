#pragma once

#include "platform/LoginItem.h"

#include <QStringList>

namespace test {

// The login item kept in memory: records every call; `refusing` makes
// registering and unregistering fail and leave the status as it is.
class FakeLoginItem final : public platform::LoginItem {
public:
    Status current = Status::other;
    bool refusing = false;
    QStringList calls; // "status", "register", "unregister", in order

    Status status() override {
        calls << QStringLiteral("status");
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
