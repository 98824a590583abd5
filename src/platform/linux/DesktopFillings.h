#pragma once

#include "platform/Places.h"
#include "platform/linux/DesktopIcons.h"
#include "platform/linux/QtFileChooser.h"

namespace platform::xdg {

// The Linux fillings of the platform services, chosen here and nowhere else:
// main makes one and puts its members in the services record it installs.
struct DesktopFillings {
    // The open panel's texts go through `translate`, the program's own.
    explicit DesktopFillings(QtFileChooser::Translate translate);

    Places places;
    QtFileChooser fileChooser;
    DesktopIcons icons;
};

} // namespace platform::xdg
