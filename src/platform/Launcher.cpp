#include "platform/Launcher.h"

#include <memory>

namespace platform {

std::unique_ptr<Launcher> makeSystemLauncher(); // the Linux filling

namespace {
Launcher*& installed() {
    static Launcher* launcher = nullptr;
    return launcher;
}
} // namespace

Launcher& Launcher::shared() {
    if (installed())
        return *installed();
    static const std::unique_ptr<Launcher> own = makeSystemLauncher();
    return *own;
}

void Launcher::setShared(Launcher* launcher) {
    installed() = launcher;
}

} // namespace platform
