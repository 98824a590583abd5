#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct Services;

// Whether the program starts when the user logs in. Only "enabled" is told
// apart from every other state. The entry is read and written on the workers,
// one job at a time and in the order asked; the main thread answers from
// memory (`known`). Tests install a fake.
class LoginItem {
public:
    enum class Status { enabled, other };

    LoginItem();
    virtual ~LoginItem() = default;
    // Read and write the entry: called on the workers, one at a time, never
    // on the main thread while a menu waits. Registering and unregistering
    // each answer whether they took effect; the status read after tells the
    // truth either way.
    virtual Status status() = 0;
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;

    // What the newest look found, or what the program asked since; `other`
    // before the first look. Main thread, from memory.
    Status known() const;
    // Has the workers read `status` (after any write asked before) and keeps
    // the answer on the main thread unless a newer look or ask came since;
    // `then` follows on the main thread either way, unless the item is gone.
    // The item outlives the workers (the program waits for them before its
    // services go).
    void lookAgain(std::function<void()> then = {});
    // Registers (`wanted` enabled) or unregisters: known at once, written on
    // the workers after the write under way, in the place of a write still
    // waiting (the newest ask wins), and the entry read after it, as
    // `lookAgain` does: a write that failed leaves known to what the entry
    // holds.
    void ask(Status wanted, std::function<void()> then = {});
    // After the program moved: a registration the entry holds is written
    // again for the new place, on the workers like `ask` (which takes the
    // place of one still waiting).
    void follow();
    // Waits for the write under way and the one waiting (at quit); their
    // answers reach the main thread later, if it still runs.
    void finishWrites();

    // The installed services' (see Services.h).
    static LoginItem& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static LoginItem& of(const Services& record);
    // Swaps the installed record's (tests); nullptr puts back the one the
    // record was installed with.
    static void setShared(LoginItem* item);

private:
    enum class Change { none, enable, disable, follow };
    struct Job {
        Change change = Change::none;
        quint64 ticket = 0;
        std::vector<std::function<void()>> thens;
    };
    struct Known {
        Status status = Status::other;
        quint64 ticket = 0; // the newest look or ask
    };
    struct Jobs;
    void queue(Change change, quint64 ticket, std::function<void()> then);
    void runJobs();
    // Main thread; shared with the answers under way, which are dropped when
    // the item is gone.
    std::shared_ptr<Known> m_known;
    // The job waiting and whether one is under way, shared with the workers.
    std::shared_ptr<Jobs> m_jobs;
};

} // namespace platform
