#pragma once

#include <QString>
#include <functional>

namespace platform {

// Shows an item in the file manager: its folder opens (with the item
// selected where the file manager offers that). Nothing is run or opened
// but the folder. Tests install a recorder.
void revealFile(const QString& path);
using Revealer = std::function<void(const QString& path)>;
// Installs another way to reveal; an empty function restores the program's own.
void setRevealer(Revealer revealer);

} // namespace platform
