#include "platform/Badges.h"

#include "platform/Services.h"

namespace platform {

BadgeSource& BadgeSource::shared() {
    if (BadgeSource* source = services::current().badges)
        return *source;
    services::missing("badge source");
    static NoBadgeSource unset;
    return unset;
}

void BadgeSource::setShared(BadgeSource* source) {
    services::current().badges = source ? source : services::asInstalled().badges;
}

} // namespace platform
