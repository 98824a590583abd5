#pragma once

#include "platform/Launcher.h"

#include <memory>

namespace platform {

// Starts programs with a double fork (the started program learns its own pid)
// and opens items through xdg-open.
std::unique_ptr<Launcher> makeSystemLauncher();

} // namespace platform
