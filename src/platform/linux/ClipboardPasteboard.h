#pragma once

#include "platform/Pasteboard.h"

#include <memory>

namespace platform::xdg {

// The pasteboard on the application's clipboard (X11's CLIPBOARD selection).
std::unique_ptr<Pasteboard> makePasteboard();

} // namespace platform::xdg
