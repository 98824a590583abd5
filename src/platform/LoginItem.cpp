#include "platform/LoginItem.h"

#include "platform/Services.h"
#include "platform/Workers.h"

#include <QCoreApplication>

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

LoginItem::LoginItem() : m_known(std::make_shared<Known>()) {}

LoginItem::Status LoginItem::known() const {
    return m_known->status;
}

void LoginItem::lookAgain(std::function<void()> then) {
    const quint64 ticket = ++m_known->ticket;
    offMainThread(
        QCoreApplication::instance(), [this] { return status(); },
        [known = std::weak_ptr<Known>(m_known), ticket, then = std::move(then)](Status found) {
            const auto alive = known.lock();
            if (!alive)
                return;
            if (alive->ticket == ticket)
                alive->status = found;
            if (then)
                then();
        });
}

void LoginItem::changed(bool took, Status asked) {
    if (took) {
        ++m_known->ticket;
        m_known->status = asked;
    }
    lookAgain();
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
