#include "platform/RunningApplications.h"

#include "platform/linux/SessionApplications.h"

namespace platform {

namespace {
RunningApplications* g_installed = nullptr;
} // namespace

RunningApplications& RunningApplications::shared() {
    static xdg::SessionApplications own;
    return g_installed ? *g_installed : own;
}

void RunningApplications::setShared(RunningApplications* provider) {
    g_installed = provider;
}

} // namespace platform
