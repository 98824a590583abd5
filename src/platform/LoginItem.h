#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

struct Services;

// Whether the program starts when the user logs in. Only "enabled" is told
// apart from every other state. Registering and unregistering on the main
// thread; `status` reads the disk and runs on the workers (`lookAgain`), and
// the main thread answers from what the last look found (`known`). Tests
// install a fake.
class LoginItem {
public:
    enum class Status { enabled, other };

    LoginItem();
    virtual ~LoginItem() = default;
    // Reads the entry; called on the workers, never on the main thread
    // while a menu waits.
    virtual Status status() = 0;
    // Each answers whether it took effect; callers may ignore a failure, the
    // status tells the truth afterwards.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;

    // What the newest look found, or what a change the program made set
    // since; `other` before the first look. Main thread, from memory.
    Status known() const;
    // Has the workers read `status` and keeps the answer on the main thread
    // unless a newer look or change came since; `then` follows on the main
    // thread either way, unless the item is gone. The item outlives the workers (the program waits
    // for them before its services go).
    void lookAgain(std::function<void()> then = {});
    // After the program registered (`asked` enabled) or unregistered: what
    // it asked for is known at once when the change took, and the workers
    // look again.
    void changed(bool took, Status asked);

    // The installed services' (see Services.h).
    static LoginItem& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static LoginItem& of(const Services& record);
    // Swaps the installed record's (tests); nullptr puts back the one the
    // record was installed with.
    static void setShared(LoginItem* item);

private:
    struct Known {
        Status status = Status::other;
        quint64 ticket = 0; // the newest look or change
    };
    // Shared with the looks under way, which drop their answer when the item is gone.
    std::shared_ptr<Known> m_known;
};

} // namespace platform
