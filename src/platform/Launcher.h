#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

struct Services;

// A program to start on its own, outliving this one.
struct LaunchRequest {
    QString program; // a name looked up on PATH, or an absolute path
    QStringList arguments;
    QString workingFolder;
    // Added to this program's environment; the entry a launch came from.
    QString desktopEntry; // sets GIO_LAUNCHED_DESKTOP_FILE and its _PID when not empty
};

// Starts programs and hands items to the desktop. No shell is ever involved:
// every argument reaches the program as it stands. Tests install a fake.
class Launcher {
public:
    virtual ~Launcher() = default;

    // Starts the program detached; its process id, or nothing when it could
    // not be started (not found, not executable, no working folder).
    virtual std::optional<qint64> startDetached(const LaunchRequest& request) = 0;
    // Hands a local file or folder (file: URL) or a web address to the
    // desktop's opener; false when the opener could not be started.
    virtual bool open(const QUrl& target) = 0;

    // The installed services' launcher (see Services.h).
    static Launcher& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static Launcher& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(Launcher* launcher);
};

} // namespace platform
