#include "platform/Icons.h"

#include "platform/Services.h"
#include "platform/linux/DesktopIcons.h"

namespace platform {

QIcon Icons::fileIcon(const QString& path) {
    return iconFor(path, files::look(path));
}

Icons& Icons::shared() {
    if (Icons* icons = services::current().icons)
        return *icons;
    services::missing("icon service");
    static xdg::DesktopIcons unset;
    return unset;
}

void Icons::setShared(Icons* icons) {
    services::current().icons = icons ? icons : services::asInstalled().icons;
}

} // namespace platform
