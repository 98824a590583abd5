/*
 * Decides how a tile's target is started, opened or turned down, and tells the user whenever
 * nothing was started. Desktop entries inside an applications folder are read, checked, split into
 * a command and started detached; entries elsewhere are passed on to the route for plain items.
 * That route first asks whether the file could run as a program, and if so reveals it in the file
 * manager instead of opening it. Web addresses have a separate route with its own checks. No state
 * is kept between calls: services come in with each call, and true is returned only after the
 * launcher has accepted the request.
 */
#include "tiles/Opening.h"

#include "platform/DesktopEntries.h"
#include "platform/DialogService.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/Reveal.h"
#include "tiles/ExecLine.h"
#include "tiles/TileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace opening {

namespace {

QString shownName(const QString& path) {
    return tiles::shortName(path);
}

// The general failure message: it also covers entries that are hidden or unreadable, a missing
// TryExec program and refused web addresses.
void tellNotStarted(const platform::Services& services, const QString& name) {
    platform::DialogService::of(services).simpleAlert(
        QStringLiteral("Couldn’t open “%1”").arg(name),
        QStringLiteral("The program it needs could not be started."));
}

void tellUnreadableCommand(const platform::Services& services, const QString& name) {
    platform::DialogService::of(services).simpleAlert(
        QStringLiteral("Couldn’t open “%1”").arg(name),
        QStringLiteral("Its command line cannot be read safely, so nothing was started."));
}

} // namespace

// The order of the tests matters: folders are ruled out first, desktop entries are settled by
// their location alone, then scripts are recognised by their first bytes, and the rest is judged
// by type.
bool isProgramFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return false;
    // Returns either way, without reaching the type list below. That list contains
    // application/x-desktop, so an entry in an applications folder would otherwise count as a
    // program to be revealed.
    if (platform::pathExtension(path).compare(u"desktop", Qt::CaseInsensitive) == 0)
        return !platform::isApplicationPath(path);
    // An executable script runs when opened. The bit alone says little: on
    // some drives every file has it, so other content is judged by its type.
    if (info.isFile() && info.isExecutable()) {
        // A file that can't be opened for reading isn't cleared by this; it goes on to the type
        // check.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.read(2) == "#!")
            return true;
    }
    static const QStringList programTypes{
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/vnd.appimage"),
        QStringLiteral("application/x-iso9660-appimage"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-shortcut"),
        QStringLiteral("application/x-desktop"),
    };
    // For a Windows program renamed to report.pdf, the name says PDF but the content still gives a
    // program type, and one match is enough. `inherits` also catches types derived from those
    // listed.
    const QMimeDatabase types;
    // Both the name and the content: a program renamed to look like a
    // document is still a program.
    for (const QMimeType& type : {types.mimeTypeForFile(info, QMimeDatabase::MatchExtension),
                                  types.mimeTypeForFile(info, QMimeDatabase::MatchContent)})
        for (const QString& program : programTypes)
            if (type.inherits(program))
                return true;
    return false;
}

bool launchEntry(const platform::Services& services, const QString& entryPath,
                 const QString& document) {
    const QString name = shownName(entryPath);
    // An outside entry can't be given a document, so that request fails at once. Without one,
    // openItem takes over; for a .desktop file it reveals the entry, explains, and returns false.
    if (!platform::isApplicationPath(entryPath)) {
        if (!document.isEmpty()) {
            tellNotStarted(services, name);
            return false;
        }
        // An entry elsewhere is a program that came from outside.
        return openItem(services, entryPath);
    }
    const auto entry = platform::readDesktopEntry(entryPath);
    if (!entry || entry->type != u"Application" || entry->hidden) {
        tellNotStarted(services, name);
        return false;
    }
    // TryExec with a slash, such as /usr/bin/foo, is tested as a file; a bare foo is searched for
    // in PATH. An empty TryExec sets no condition.
    if (!entry->tryExec.isEmpty()) {
        const bool found = entry->tryExec.contains(u'/')
                               ? QFileInfo(entry->tryExec).isExecutable()
                               : !QStandardPaths::findExecutable(entry->tryExec).isEmpty();
        if (!found) {
            tellNotStarted(services, name);
            return false;
        }
    }
    const ExecContext context{entry->icon, entry->name, entryPath, document};
    auto command = splitExec(entry->exec, context);
    if (!command) {
        tellUnreadableCommand(services, name);
        return false;
    }
    platform::LaunchRequest request;
    // For the words top, -d, 5 the terminal gets -e, top, -d, 5 as arguments. Without a terminal,
    // top becomes the program and -d, 5 the arguments.
    if (entry->terminal) {
        request.program = QStringLiteral("x-terminal-emulator");
        request.arguments = QStringList{QStringLiteral("-e")} + *command;
    } else {
        // takeFirst removes the program from the list, so it must run before the arguments are
        // copied, or the program would receive its own name as an extra argument. It needs a list
        // with at least one word.
        request.program = command->takeFirst();
        request.arguments = *command;
    }
    // A Path that names no existing folder is passed over in favour of the home folder, rather
    // than failing the launch.
    request.workingFolder = !entry->path.isEmpty() && QFileInfo(entry->path).isDir()
                                ? entry->path
                                : platform::Places::of(services).home;
    request.desktopEntry = entryPath;
    if (!platform::Launcher::of(services).startDetached(request)) {
        tellNotStarted(services, name);
        return false;
    }
    return true;
}

bool openItem(const platform::Services& services, const QString& path) {
    // Made absolute and cleaned once, so the program check, the file manager and the opener all
    // work on the same path.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (isProgramFile(absolute)) {
        platform::revealFile(platform::Launcher::of(services), absolute);
        platform::DialogService::of(services).simpleAlert(
            QStringLiteral("“%1” is a program").arg(shownName(absolute)),
            QStringLiteral("Quillomar doesn’t open programs as documents, so it is shown in "
                           "the file manager instead."));
        // Revealing doesn't count as opening, so callers get false.
        return false;
    }
    if (!platform::Launcher::of(services).open(QUrl::fromLocalFile(absolute))) {
        tellNotStarted(services, shownName(absolute));
        return false;
    }
    return true;
}

bool openWebAddress(const platform::Services& services, const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != u"http" && scheme != u"https") ||
        address.host().isEmpty()) {
        // toDisplayString leaves out a password contained in the address, so the message doesn't
        // show it.
        tellNotStarted(services, address.toDisplayString());
        return false;
    }
    if (!platform::Launcher::of(services).open(address)) {
        tellNotStarted(services, address.toDisplayString());
        return false;
    }
    return true;
}

} // namespace opening
