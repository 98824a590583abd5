#include "platform/RecentDocuments.h"

#include "platform/Services.h"

namespace platform {

RecentDocuments& RecentDocuments::shared() {
    if (RecentDocuments* source = services::current().recentDocuments)
        return *source;
    services::missing("recentDocuments");
    static NoRecentDocuments unset;
    return unset;
}

void RecentDocuments::setShared(RecentDocuments* source) {
    services::current().recentDocuments = source ? source : services::asInstalled().recentDocuments;
}

} // namespace platform
