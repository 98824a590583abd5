#pragma once

#include <QString>
#include <QStringList>

namespace platform {

struct Services;

// Whether the program starts when the user logs in. Only "enabled" is told
// apart from every other state. Main thread. Tests install a fake.
class LoginItem {
public:
    enum class Status { enabled, other };

    virtual ~LoginItem() = default;
    virtual Status status() = 0;
    // Each answers whether it took effect; callers may ignore a failure, the
    // status tells the truth afterwards.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;

    // The installed services' (see Services.h).
    static LoginItem& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static LoginItem& of(const Services& record);
    // Swaps the installed record's (tests); nullptr puts back the one the
    // record was installed with.
    static void setShared(LoginItem* item);
};

} // namespace platform
