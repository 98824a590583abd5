#pragma once

#include <QString>
#include <functional>

namespace platform {

class Launcher;

// Shows an item in the file manager: its folder opens (with the item
// selected where the file manager offers that), through `launcher` when the
// file manager does not take it. Nothing is run or opened but the folder.
// `launcher` must outlive the file manager's answer (a few seconds): the
// program's own does. Tests install a recorder.
void revealFile(Launcher& launcher, const QString& path);
using Revealer = std::function<void(const QString& path)>;
// Installs another way to reveal; an empty function restores the program's own.
void setRevealer(Revealer revealer);

} // namespace platform
