#pragma once

#include <QString>
#include <QUrl>

namespace platform {
struct Services;
}

// Starting applications and handing files, folders and web addresses to the
// desktop, never through a shell. Each answers whether something was
// started; when nothing was, the user has been told why, and the opening is
// not to be counted. Each starts, opens and tells through the services of
// `services`, the record its caller was given.
namespace opening {

// Launches the desktop entry at `entryPath`: only an entry of type
// Application, not hidden, inside an applications folder; its Exec split
// without a shell; in a terminal when it asks for one; in its Path, else the
// home folder; detached, with GIO_LAUNCHED_DESKTOP_FILE and its _PID set.
// With a document (a local file), the entry is asked to open it.
bool launchEntry(const platform::Services& services, const QString& entryPath,
                 const QString& document = QString());

// Opens a file, folder or the Trash with the desktop's opener. Programs
// (executables, AppImages, Windows programs, desktop entries outside the
// applications folders) are shown in the file manager instead, never opened.
bool openItem(const platform::Services& services, const QString& path);

// Opens an http(s) address in the default browser; other schemes are refused.
bool openWebAddress(const platform::Services& services, const QUrl& address);

// Whether opening the file at `path` as a document could run it.
bool isProgramFile(const QString& path);

} // namespace opening
