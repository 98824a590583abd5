#include "platform/KeyTap.h"

#include "platform/Services.h"

namespace platform {

KeyTap& KeyTap::shared() {
    if (KeyTap* tap = services::current().keyTap)
        return *tap;
    services::missing("key tap");
    static UnsupportedKeyTap none(KeyTap::InstallResult::retryLater);
    return none;
}

void KeyTap::setShared(KeyTap* tap) {
    services::current().keyTap = tap ? tap : services::asInstalled().keyTap;
}

} // namespace platform
