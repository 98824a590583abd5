#include "platform/LoginItem.h"

#include "platform/MainThreadCheck.h"
#include "platform/Services.h"
#include "platform/Workers.h"

#include <QCoreApplication>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace platform {

namespace {
// What a record without a login item answers: never registered, nothing takes.
class NoLoginItem final : public LoginItem {
public:
    Status status() override { return Status::other; }
    bool registerItem() override { return false; }
    bool unregisterItem() override { return false; }
};
} // namespace

// At most one job under way and one waiting: a job asked while one waits
// takes its place, so that quick switches write only the newest state and two
// writers never meet on the entry.
struct LoginItem::Jobs {
    std::mutex mutex;
    std::condition_variable idle;
    std::optional<Job> waiting;
    bool running = false;
};

LoginItem::LoginItem() : m_known(std::make_shared<Known>()), m_jobs(std::make_shared<Jobs>()) {}

LoginItem::Status LoginItem::known() const {
    return m_known->status;
}

void LoginItem::lookAgain(std::function<void()> then) {
    queue(Change::none, ++m_known->ticket, std::move(then));
}

void LoginItem::ask(Status wanted, std::function<void()> then) {
    m_known->status = wanted;
    queue(wanted == Status::enabled ? Change::enable : Change::disable, ++m_known->ticket,
          std::move(then));
}

void LoginItem::follow() {
    queue(Change::follow, ++m_known->ticket, {});
}

void LoginItem::queue(Change change, quint64 ticket, std::function<void()> then) {
    {
        const std::lock_guard lock(m_jobs->mutex);
        Job& job = m_jobs->waiting ? *m_jobs->waiting : m_jobs->waiting.emplace();
        // A look leaves the waiting write as it is; following a move gives
        // way to a switch asked, which writes the new place anyway.
        if (change == Change::enable || change == Change::disable ||
            (change == Change::follow && job.change == Change::none))
            job.change = change;
        job.ticket = ticket;
        if (then)
            job.thens.push_back(std::move(then));
        if (m_jobs->running)
            return;
        m_jobs->running = true;
    }
    startOnWorkers([this] { runJobs(); });
}

void LoginItem::runJobs() {
    for (;;) {
        Job job;
        {
            const std::lock_guard lock(m_jobs->mutex);
            if (!m_jobs->waiting) {
                m_jobs->running = false;
                m_jobs->idle.notify_all();
                return;
            }
            job = std::move(*m_jobs->waiting);
            m_jobs->waiting.reset();
        }
        switch (job.change) {
        case Change::none:
            break;
        case Change::enable:
            registerItem();
            break;
        case Change::disable:
            unregisterItem();
            break;
        case Change::follow:
            // Only a registration the user kept is moved along.
            if (status() == Status::enabled) {
                unregisterItem();
                registerItem();
            }
            break;
        }
        const Status found = status();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [known = std::weak_ptr<Known>(m_known), ticket = job.ticket, found,
             thens = std::move(job.thens)] {
                const auto alive = known.lock();
                if (!alive)
                    return;
                if (alive->ticket == ticket)
                    alive->status = found;
                for (const auto& then : thens)
                    then();
            },
            Qt::QueuedConnection);
    }
}

void LoginItem::finishWrites() {
    mainthread::waits("LoginItem::finishWrites");
    std::unique_lock lock(m_jobs->mutex);
    m_jobs->idle.wait(lock, [this] { return !m_jobs->running; });
}

LoginItem& LoginItem::of(const Services& record) {
    if (LoginItem* item = record.loginItem)
        return *item;
    services::missing("login item");
    static NoLoginItem unset;
    return unset;
}

LoginItem& LoginItem::shared() {
    return of(services::current());
}

void LoginItem::setShared(LoginItem* item) {
    services::current().loginItem = item ? item : services::asInstalled().loginItem;
}

} // namespace platform
