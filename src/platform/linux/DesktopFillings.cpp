#include "platform/linux/DesktopFillings.h"

namespace platform::xdg {

DesktopFillings::DesktopFillings(QtFileChooser::Translate translate)
    : places(Places::linuxDesktop()), fileChooser(std::move(translate)) {}

} // namespace platform::xdg
