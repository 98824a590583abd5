#include "platform/Drives.h"

#include "platform/linux/MountDrives.h"

namespace platform {

namespace {
Drives* g_installed = nullptr;
} // namespace

Drives& Drives::shared() {
    static xdg::MountDrives own;
    return g_installed ? *g_installed : own;
}

void Drives::setShared(Drives* drives) {
    g_installed = drives;
}

} // namespace platform
