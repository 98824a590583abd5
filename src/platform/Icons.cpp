#include "platform/Icons.h"

#include "platform/linux/DesktopIcons.h"

namespace platform {

namespace {
Icons* g_installed = nullptr;
}

Icons& Icons::shared() {
    if (g_installed)
        return *g_installed;
    static xdg::DesktopIcons icons;
    return icons;
}

void Icons::setShared(Icons* icons) {
    g_installed = icons;
}

} // namespace platform
