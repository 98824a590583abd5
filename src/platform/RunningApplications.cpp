/*
 * Answers which applications run through whichever provider the services record holds. of() picks
 * the record's provider, or reports the gap and falls back to one that lists nothing, while
 * shared() applies it to the installed record and setShared() swaps the pointer there.
 */
#include "platform/RunningApplications.h"

#include "platform/Services.h"

#include <QCoreApplication>

namespace platform {

namespace {

// Lists nothing, for a release build that asks before the services are installed.
class NoRunningApplications final : public RunningApplications {
public:
    std::vector<RunningApplication> list() override { return {}; }
    qint64 ownPid() const override { return QCoreApplication::applicationPid(); }
    std::optional<qint64> frontmostPid() override { return std::nullopt; }
    // The function is dropped uncalled, so a watcher added here stays silent even after a real
    // provider is installed.
    void watch(std::function<void()>) override {}
    void watchLaunches(Report) override {}
    void watchActivations(Report) override {}
};

} // namespace

RunningApplications& RunningApplications::of(const Services& record) {
    if (RunningApplications* provider = record.runningApplications)
        return *provider;
    services::missing("running applications");
    static NoRunningApplications none;
    return none;
}

RunningApplications& RunningApplications::shared() {
    return of(services::current());
}

// The pointer is stored as it is, so the provider must outlive its place in the record.
void RunningApplications::setShared(RunningApplications* provider) {
    services::current().runningApplications =
        provider ? provider : services::asInstalled().runningApplications;
}

} // namespace platform
