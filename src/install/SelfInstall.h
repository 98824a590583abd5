#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Installing the program into the user's home: the executable into
// ~/.local/bin, the rest of its image's tree into ~/.local/lib/quillomar and
// its modules into ~/.local/lib/quillomar/modules, the desktop entry, its file types and the icon
// into ~/.local/share. Every piece is copied beside its place and swapped in by renames, so a
// failure at any point keeps the copy that was there.
namespace selfinstall {

struct Source {
    QString executable; // the running program
    QString imageTree;  // the unpacked image's tree (APPDIR); empty: none
};

struct Target {
    QString bin;  // ~/.local/bin
    QString lib;  // ~/.local/lib/quillomar
    QString data; // ~/.local/share (XDG_DATA_HOME)
    QString executable() const { return bin + QStringLiteral("/quillomar"); }
    static Target inHome(const QString& home, const QString& dataHome = {});
};

// Puts a copy of `source` at `target` (beside, then renamed over it); the
// old file stays when anything fails. An error text, or nothing.
std::optional<QString> replaceFile(const QString& source, const QString& target, bool executable);
// The same for a whole folder, its links kept as links.
std::optional<QString> replaceTree(const QString& source, const QString& target);
// The desktop entry (Exec naming `executable`), the file types and the
// icons under `data`; then the desktop's caches are updated (their failures
// ignored). An error text, or nothing.
std::optional<QString> installDesktopFiles(const QString& data, const QString& executable);
// `path` as one argument of a desktop entry's Exec line.
QString execArgument(const QString& path);

// The whole install, in order: the image's tree, the executable, then the
// desktop files. An error text, or nothing.
std::optional<QString> install(const Source& source, const Target& target);

// The stray installers at the top of `folder`: names beginning with `appName`
// (any case) and ending ".appimage", never `keep` (the image this copy runs
// from).
QStringList strayInstallers(const QString& folder, const QString& appName, const QString& keep);

// The shell script that reopens the program once it has been replaced, its
// volume is gone, or an hour has passed: $0 the application, $1 the volume,
// $2 the executable. `passes` bounds its one-second passes.
QString watcherScript(int passes = 3600);
// The arguments of /bin/sh that run the watcher detached under nohup, its
// output discarded; the paths travel only as positional parameters.
QStringList watcherArguments(const QString& app, const QString& volume, const QString& executable,
                             int passes = 3600);

} // namespace selfinstall
