#pragma once

#include <functional>

namespace platform {

// The system's alert sound, for a key that can do nothing here. Tests install
// a recorder.
void beep();
using Beeper = std::function<void()>;
// Installs another bell; an empty function restores the program's own.
void setBeeper(Beeper beeper);

} // namespace platform
