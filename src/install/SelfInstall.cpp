/*
 * Installs the program for one user by copying files beside their destinations and renaming them
 * into place, then writes the desktop entry, file types and icons. The installing functions return
 * an error text on failure and an empty optional on success, so a caller can stop at the first
 * error. Staging, swapping and clean-up share the `.new` and `.old` names beside a target, so
 * leftovers are removed before these are used. Separate helpers list leftover installer images in
 * a folder and build a shell script that waits for the executable to be replaced and then starts
 * it.
 */
#include "install/SelfInstall.h"

#include "platform/FileFacts.h"
#include "platform/Modules.h"
#include "platform/Process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// The desktop files the program carries for installing itself; a static
// library drops them unless pulled in by name, outside any namespace.
static void initInstallResources() {
    Q_INIT_RESOURCE(install);
}

namespace selfinstall {

namespace {

// The result lies in the same folder as the target, so the swap can be a plain rename and not a
// second copy.
QString besideName(const QString& target, const char* what) {
    return target + QStringLiteral(".") + QString::fromLatin1(what);
}

// True also when there was nothing to remove. exists() follows links and is false for a dangling
// one, hence the extra isSymLink(); a link to a folder is deleted as a link, leaving the folder it
// points to untouched.
bool removeAny(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Copies one file whole through the one safe writer: on a full disk the copy
// fails and says why, never leaving a short file that would be swapped in.
std::optional<QString> copyFile(const QString& from, const QString& to,
                                QFile::Permissions permissions) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    const QByteArray bytes = source.readAll();
    // readAll() returns what it got before a read error, so the error state has to be checked or a
    // partial copy would count as whole.
    if (source.error() != QFileDevice::NoError)
        return source.errorString();
    QString why;
    if (!platform::files::saveWhole(to, bytes, false, &why))
        return why;
    if (!QFile::setPermissions(to, permissions))
        return QStringLiteral("its permissions could not be set");
    return std::nullopt;
}

// Copies a folder's tree, links as links, permissions kept.
std::optional<QString> copyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return QStringLiteral("Couldn’t create the folder “%1”.").arg(to);
    // Without FollowSymlinks the iterator does not descend into linked folders; Hidden and System
    // bring in dot files and dangling links.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString dest = to + u'/' + QDir(from).relativeFilePath(path);
        // Links are tested first because isDir() follows them and would take a linked folder for a
        // real one.
        if (info.isSymLink()) {
            if (!QFile::link(info.symLinkTarget().isEmpty() ? path : QFile::symLinkTarget(path),
                             dest))
                return QStringLiteral("Couldn’t copy “%1”.").arg(path);
        } else if (info.isDir()) {
            if (!QDir().mkpath(dest))
                return QStringLiteral("Couldn’t create the folder “%1”.").arg(dest);
        } else if (const auto why = copyFile(path, dest, info.permissions())) {
            return QStringLiteral("Couldn’t copy “%1”: %2").arg(path, *why);
        }
    }
    return std::nullopt;
}

// Swaps `fresh` in at `target`, keeping the old one until the new one is in place.
std::optional<QString> swapIn(const QString& fresh, const QString& target) {
    // QFile::rename refuses to overwrite, so the old copy must move aside first, and an `.old`
    // left by an earlier run must go before that. If moving the target fails, it is still in its
    // place.
    const QString old = besideName(target, "old");
    removeAny(old);
    const bool hadOld = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    if (hadOld && !QFile::rename(target, old)) {
        removeAny(fresh);
        return QStringLiteral("Couldn’t replace “%1”.").arg(target);
    }
    if (!QFile::rename(fresh, target)) {
        // Put the old copy back.
        if (hadOld)
            QFile::rename(old, target);
        removeAny(fresh);
        return QStringLiteral("Couldn’t replace “%1”.").arg(target);
    }
    if (hadOld)
        removeAny(old);
    return std::nullopt;
}

// Empty bytes stand for a resource that cannot be opened; installDesktopFiles fails on an empty
// desktop entry and passes over the other files.
QByteArray resource(const QString& name) {
    QFile file(QStringLiteral(":/install/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

Target Target::inHome(const QString& home, const QString& dataHome) {
    return {home + QStringLiteral("/.local/bin"), home + QStringLiteral("/.local/lib/quillomar"),
            dataHome.isEmpty() ? home + QStringLiteral("/.local/share") : dataHome};
}

std::optional<QString> replaceFile(const QString& source, const QString& target, bool executable) {
    const QString dir = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(dir))
        return QStringLiteral("Couldn’t create the folder “%1”.").arg(dir);
    const QString fresh = besideName(target, "new");
    removeAny(fresh);
    QFile::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable)
        permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if (const auto why = copyFile(source, fresh, permissions)) {
        removeAny(fresh);
        return QStringLiteral("Couldn’t copy “%1” to “%2”: %3").arg(source, dir, *why);
    }
    return swapIn(fresh, target);
}

std::optional<QString> replaceTree(const QString& source, const QString& target) {
    const QString fresh = besideName(target, "new");
    removeAny(fresh);
    if (auto error = copyTree(source, fresh)) {
        removeAny(fresh);
        return error;
    }
    return swapIn(fresh, target);
}

// In the path /opt/a$b the dollar sign calls for quotes and gets a backslash, giving "/opt/a\$b";
// the replace at the end turns that into "/opt/a\\$b". The doubling has to come last so that it
// also covers the backslashes added while escaping. A path without reserved characters is returned
// as it came.
QString execArgument(const QString& path) {
    // Reserved characters call for quotes, inside which \ " ` and $ are
    // escaped; then every backslash is doubled, as string values require.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString quoted = path;
    bool needsQuotes = false;
    for (const QChar c : path)
        needsQuotes = needsQuotes || reserved.contains(c);
    if (needsQuotes) {
        QString escaped;
        for (const QChar c : path) {
            if (c == u'\\' || c == u'"' || c == u'`' || c == u'$')
                escaped += u'\\';
            escaped += c;
        }
        quoted = u'"' + escaped + u'"';
    }
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return quoted;
}

std::optional<QString> installDesktopFiles(const QString& data, const QString& executable) {
    initInstallResources();
    const QString applications = data + QStringLiteral("/applications");
    const QString mime = data + QStringLiteral("/mime");
    const QString icons = data + QStringLiteral("/icons/hicolor");
    QByteArray entry = resource(QStringLiteral("com.corvanelabs.quillomar.desktop.in"));
    if (entry.isEmpty())
        return QStringLiteral("The program’s desktop entry is missing.");
    entry.replace("@EXEC@", execArgument(executable).toUtf8());
    const struct {
        QString folder, name;
        QByteArray bytes;
    } files[] = {
        {applications, QStringLiteral("com.corvanelabs.quillomar.desktop"), entry},
        {mime + QStringLiteral("/packages"), QStringLiteral("quillomar-rows.xml"),
         resource(QStringLiteral("quillomar-rows.xml"))},
        {icons + QStringLiteral("/scalable/apps"), QStringLiteral("quillomar.svg"),
         resource(QStringLiteral("quillomar.svg"))},
        {icons + QStringLiteral("/256x256/apps"), QStringLiteral("quillomar.png"),
         resource(QStringLiteral("quillomar-256.png"))},
    };
    for (const auto& f : files) {
        // An icon or file-type resource that is absent is skipped, while a failed write ends the
        // install; files written before it stay.
        if (f.bytes.isEmpty())
            continue;
        const QString path = f.folder + u'/' + f.name;
        if (!QDir().mkpath(f.folder))
            return QStringLiteral("Couldn’t create the folder “%1”.").arg(f.folder);
        QString why;
        if (!platform::files::saveWhole(path, f.bytes, false, &why))
            return QStringLiteral("Couldn’t write “%1”: %2").arg(path, why);
    }
    // The desktop's caches; without the tools the files still work after a
    // fresh login, so their failures are no failure of the install.
    const auto run = [](const char* tool, const QStringList& arguments) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        if (!path.isEmpty())
            platform::runTool(path, arguments, 20);
    };
    // The tool takes the mime folder itself and reads the packages folder inside it, where the
    // file types were just written.
    run("update-mime-database", {mime});
    run("update-desktop-database", {applications});
    return std::nullopt;
}

std::optional<QString> install(const Source& source, const Target& target) {
    // Everything is copied beside its place first; only when every copy is
    // whole are the old ones swapped out, so a failed copy changes nothing.
    const bool withImage = !source.imageTree.isEmpty() && QFileInfo(source.imageTree).isDir();
    // The program's modules go along into the installed tree, where the
    // installed executable looks for them.
    const QString modules = platform::modules::foundFolder(source.executable);
    // Modules alone are enough to need a tree: the second copyTree then creates the fresh folder
    // on its own, as mkpath makes the missing parents.
    const bool withTree = withImage || !modules.isEmpty();
    const QString freshTree = besideName(target.lib, "new");
    const QString freshExecutable = besideName(target.executable(), "new");
    const auto dropStaged = [&] {
        removeAny(freshTree);
        removeAny(freshExecutable);
    };
    if (withTree) {
        removeAny(freshTree);
        std::optional<QString> error;
        if (withImage)
            error = copyTree(source.imageTree, freshTree);
        if (!error && !modules.isEmpty())
            error = copyTree(modules,
                             freshTree + u'/' + QLatin1String(platform::modules::installedName));
        if (error) {
            dropStaged();
            return error;
        }
    }
    if (!QDir().mkpath(target.bin)) {
        dropStaged();
        return QStringLiteral("Couldn’t create the folder “%1”.").arg(target.bin);
    }
    removeAny(freshExecutable);
    if (const auto why =
            copyFile(source.executable, freshExecutable,
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther)) {
        dropStaged();
        return QStringLiteral("Couldn’t copy “%1” to “%2”: %3")
            .arg(source.executable, target.bin, *why);
    }
    // The tree goes in before the executable, so a newly started executable finds its modules
    // already in place. If this swap fails, the old executable has not been touched and its staged
    // copy is dropped.
    if (withTree)
        if (auto error = swapIn(freshTree, target.lib)) {
            dropStaged();
            return error;
        }
    if (auto error = swapIn(freshExecutable, target.executable()))
        return error;
    return installDesktopFiles(target.data, target.executable());
}

QStringList strayInstallers(const QString& folder, const QString& appName, const QString& keep) {
    QStringList found;
    const QString prefix = appName.toLower();
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).absoluteFilePath();
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName().toLower();
        // Both sides are lower case, so with appName "App" the entry "app-2.AppImage" matches and
        // "my-app.AppImage" does not. The test looks at names alone, so a folder named that way is
        // listed too.
        if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(".appimage")))
            continue;
        if (!kept.isEmpty() && entry.absoluteFilePath() == kept)
            continue;
        found << entry.absoluteFilePath();
    }
    return found;
}

// Each pass compares the executable's inode with the one seen at the start: a rename puts a new
// file at the same path, which shows as a new number. The script then waits until two sizes of APP
// taken two seconds apart agree, so a copy still in progress can finish. A vanished volume ends
// the wait as well, and start() launches nothing if the executable is already running. Percent
// signs for stat are written doubled and halved after arg() has filled in the pass count.
QString watcherScript(int passes) {
    // Every path comes in as a positional parameter, never as script text.
    return QStringLiteral(R"sh(APP=$0; VOL=$1; EXE=$2
inode() { stat -c %%i -- "$1" 2>/dev/null; }
running() {
    # One readlink for every process: a command substitution per process
    # takes seconds on a busy machine.
    readlink -- /proc/[0-9]*/exe 2>/dev/null | grep -qxF -- "$EXE"
}
start() {
    if ! running; then nohup "$EXE" >/dev/null 2>&1 & fi
}
OLD=$(inode "$EXE")
n=0
while [ "$n" -lt %1 ]; do
    n=$((n + 1))
    sleep 1
    NEW=$(inode "$EXE")
    if [ -n "$NEW" ] && [ "$NEW" != "$OLD" ]; then
        A=; B=$(du -sk -- "$APP" 2>/dev/null | cut -f1)
        while [ "$A" != "$B" ]; do
            A=$B; sleep 2; B=$(du -sk -- "$APP" 2>/dev/null | cut -f1)
        done
        sleep 1; start; exit 0
    fi
    if [ ! -d "$VOL" ]; then
        sleep 3; start; exit 0
    fi
done
start
)sh")
        .arg(passes)
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// The outer shell receives the script as $0 and the three paths as $1 to $3, then passes them on
// one place lower, so inside the script the application is $0, the volume $1 and the executable
// $2.
QStringList watcherArguments(const QString& app, const QString& volume, const QString& executable,
                             int passes) {
    // The first shell starts the second in the background and ends at once;
    // the second, under nohup, outlives the program.
    return {QStringLiteral("-c"),
            QStringLiteral("nohup /bin/sh -c \"$0\" \"$1\" \"$2\" \"$3\" >/dev/null 2>&1 &"),
            watcherScript(passes),
            app,
            volume,
            executable};
}

} // namespace selfinstall
