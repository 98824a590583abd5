/*
 * Finds the recent-documents source through a services record, reporting a missing one and
 * standing in an empty source, so callers always get a usable reference.
 */
#include "platform/RecentDocuments.h"

#include "platform/Services.h"

namespace platform {

RecentDocuments& RecentDocuments::of(const Services& record) {
    if (RecentDocuments* source = record.recentDocuments)
        return *source;
    services::missing("recentDocuments");
    // Static, so the returned reference outlives the call.
    static NoRecentDocuments unset;
    return unset;
}

RecentDocuments& RecentDocuments::shared() {
    return of(services::current());
}

void RecentDocuments::setShared(RecentDocuments* source) {
    services::current().recentDocuments = source ? source : services::asInstalled().recentDocuments;
}

} // namespace platform
