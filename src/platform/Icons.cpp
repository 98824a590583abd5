#include "platform/Icons.h"

#include "platform/linux/DesktopIcons.h"

namespace platform {

namespace {
Icons* g_installed = nullptr;
}

QIcon Icons::fileIcon(const QString& path) {
    return iconFor(path, files::look(path));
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
