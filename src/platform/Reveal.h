#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class Launcher;

// Shows an item in the file manager: its folder opens (with the item
// selected where the file manager offers that), through `launcher` when the
// file manager does not take it. Nothing is run or opened but the folder.
// `launcher` must outlive the file manager's answer (a few seconds): the
// program's own does. Tests install a recorder.
void revealFile(Launcher& launcher, const QString& path);
// Shows several items at once: one request to the file manager for all of
// them, so that it can show them together; where it does not answer, each
// of their folders opens once.
void revealFiles(Launcher& launcher, const QStringList& paths);
// Takes every request, with the items of one request together.
using Revealer = std::function<void(const QStringList& paths)>;
// Installs another way to reveal; an empty function restores the program's own.
void setRevealer(Revealer revealer);

} // namespace platform
