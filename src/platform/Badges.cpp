#include "platform/Badges.h"

#include "platform/Services.h"

namespace platform {

BadgeSource& BadgeSource::of(const Services& record) {
    if (BadgeSource* source = record.badges)
        return *source;
    services::missing("badge source");
    static NoBadgeSource unset;
    return unset;
}

BadgeSource& BadgeSource::shared() {
    return of(services::current());
}

void BadgeSource::setShared(BadgeSource* source) {
    services::current().badges = source ? source : services::asInstalled().badges;
}

} // namespace platform
