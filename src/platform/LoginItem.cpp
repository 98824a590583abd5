#include "platform/LoginItem.h"

#include "platform/Services.h"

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
