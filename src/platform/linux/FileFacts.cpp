/*
 * Answers questions about paths through the system's stat calls: kind, size and times, whether a
 * folder is a mount point, a drive's label, a name to show, and a file's bytes up to a limit.
 * look() joins status and the mount-point test, and lookAll() spreads look() over worker threads
 * for long lists. A failed stat comes back as an empty optional or a default Look. The stat calls
 * follow links, so the facts are those of the target. volumeName() keeps its labels in a table
 * shared between threads under a mutex.
 */
#include "platform/FileFacts.h"

#include "platform/DesktopEntries.h"
#include "platform/MainThreadCheck.h"
#include "platform/Workers.h"
#include "platform/linux/DesktopEntryCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QSysInfo>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

QString withoutTrailingSlashes(const QString& path) {
    qsizetype end = path.size();
    // Stops at one character, so "///" becomes "/" and the root keeps its slash.
    while (end > 1 && path[end - 1] == u'/')
        --end;
    return path.left(end);
}

// Scans first and leaves the work to QDir only when there is some: "/a/b" comes back as it is,
// while "/a//b", "/a/./b" and "/a/b/" are rebuilt.
QString cleanPath(const QString& path) {
    const qsizetype n = path.size();
    bool clean = n <= 1 || path[n - 1] != u'/';
    for (qsizetype i = 0; clean && i < n; ++i) {
        if (i > 0 && path[i - 1] != u'/')
            continue;
        // i starts a part: neither empty (a doubled slash), "." nor "..".
        if (i > 0 && path[i] == u'/')
            clean = false;
        else if (path[i] == u'.' && (i + 1 == n || path[i + 1] == u'/' ||
                                     (path[i + 1] == u'.' && (i + 2 == n || path[i + 2] == u'/'))))
            clean = false;
    }
    return clean ? path : QDir::cleanPath(path);
}

namespace {

// The time is in whole milliseconds, the rest cut off: 12 s and 345678901 ns give 12345.
Status statusOf(const struct stat& st) {
    return Status{S_ISDIR(st.st_mode), S_ISREG(st.st_mode),
                  qint64(st.st_mtim.tv_sec) * 1000 + qint64(st.st_mtim.tv_nsec) / 1000000,
                  qint64(st.st_size)};
}

} // namespace

std::optional<Status> status(const QString& path) {
    mainthread::waits("files::status");
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return statusOf(st);
}

std::optional<double> contentModified(const QString& path) {
    struct statx facts {};
    if (path.isEmpty() ||
        ::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_NO_AUTOMOUNT, STATX_MTIME,
                &facts) != 0 ||
        !(facts.stx_mask & STATX_MTIME))
        return std::nullopt;
    // Near 1.7e9 seconds a double has steps of about 0.24 microseconds, so the last nanosecond
    // digits are lost.
    return double(facts.stx_mtime.tv_sec) + double(facts.stx_mtime.tv_nsec) / 1e9;
}

bool makePrivateFolders(const QString& folder) {
    mainthread::waits("files::makePrivateFolders");
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    // A file, or a link that leads nowhere, already holds the name, so no folder can be made
    // there.
    if (info.exists() || info.isSymLink())
        return false;
    const QString parent = info.absolutePath();
    // Parents are made first, from the top down; a path that is its own parent ends the climb.
    if (parent == info.absoluteFilePath() || !makePrivateFolders(parent))
        return false;
    // Another process may have made the folder since the check above. mkdir then fails, and the
    // second test accepts that folder.
    return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(folder).isDir();
}

std::optional<PlainFile> readPlainFile(const QString& path, qint64 maxBytes, QString* error) {
    mainthread::waits("files::readPlainFile");
    const auto failed = [&](const QString& why) -> std::optional<PlainFile> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Reads errno at the moment it is called, so it must run before another system call can change
    // it.
    const auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    if (path.isEmpty())
        return failed(QStringLiteral("no file was named"));
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer. The kind is then
    // checked on the open descriptor, so the file examined is the file read.
    int fd = -1;
    do
        fd = ::open(QFile::encodeName(path).constData(),
                    O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failed(QStringLiteral("cannot open the file: %1").arg(systemError()));
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failed(QStringLiteral("cannot examine the file: %1").arg(systemError()));
    if (!S_ISREG(st.st_mode))
        return failed(QStringLiteral("it is not a plain file"));
    PlainFile file{{}, statusOf(st), false};
    const qint64 limit = std::max<qint64>(maxBytes, 0);
    // One byte past the limit tells a file that holds more, even one that grew.
    const qint64 wanted = std::min<qint64>(limit, std::max<qint64>(st.st_size, 0)) + 1;
    // A 100-byte file under a limit of 1000 gets 101 bytes: one read can fill 100 and the next
    // finds the end.
    file.bytes.resize(qsizetype(wanted));
    qint64 filled = 0;
    while (filled <= limit) {
        // The file holds more than its stat told: the buffer doubles, up to limit + 1. It starts
        // with at least one byte, so doubling makes room.
        if (filled == file.bytes.size())
            file.bytes.resize(qsizetype(std::min<qint64>(limit + 1, filled * 2)));
        const ssize_t got =
            ::read(fd, file.bytes.data() + filled, size_t(file.bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(QStringLiteral("cannot read the file: %1").arg(systemError()));
        if (got == 0)
            break;
        filled += got;
    }
    // With a limit of 1000, 1001 bytes read mean truncated, and the extra byte is cut off again.
    file.truncated = filled > limit;
    file.bytes.resize(qsizetype(std::min(filled, limit)));
    return file;
}

// Nothing means that a stat failed; false means a plain file or an ordinary folder. The system
// resolves the "/..", so for a link to a folder it leads to the target's parent.
std::optional<bool> isVolume(const QString& path) {
    const QString clean = withoutTrailingSlashes(path);
    if (clean == QLatin1String("/"))
        return true;
    struct stat self {};
    struct stat parent {};
    if (::stat(QFile::encodeName(clean).constData(), &self) != 0)
        return std::nullopt;
    if (!S_ISDIR(self.st_mode))
        return false;
    if (::stat(QFile::encodeName(clean + QStringLiteral("/..")).constData(), &parent) != 0)
        return std::nullopt;
    // A mount point sits on another device than its parent folder (or is its
    // own parent, as a root is).
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

Look look(const QString& path) {
    mainthread::waits("files::look");
    // One look at the item itself; a folder's parent is looked at for its drive.
    Look result;
    struct stat self {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &self) != 0)
        return result;
    result.status = statusOf(self);
    if (!S_ISDIR(self.st_mode))
        return result;
    const QString clean = withoutTrailingSlashes(path);
    if (clean == QLatin1String("/")) {
        result.volume = true;
        return result;
    }
    struct stat parent {};
    // If the parent cannot be examined, the volume keeps its initial value while the status still
    // stands.
    if (::stat(QFile::encodeName(clean + QStringLiteral("/..")).constData(), &parent) == 0)
        result.volume = self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
    return result;
}

std::vector<Look> lookAll(const QStringList& paths) {
    mainthread::waits("files::lookAll");
    const auto count = size_t(paths.size());
    // Below this, handing items to other threads costs more than it saves.
    constexpr size_t alone = 32;
    constexpr int helpers = 3;
    std::vector<Look> looks(count);
    if (count < alone) {
        for (size_t i = 0; i < count; ++i)
            looks[i] = look(paths[qsizetype(i)]);
        return looks;
    }
    // Shared with the helpers, which may start after the caller is done.
    struct Work {
        // A copy, since the caller's list may be gone when a late helper starts.
        QStringList paths;
        std::vector<Look> looks;
        std::unique_ptr<std::atomic<bool>[]> done;
        std::atomic<size_t> next{0};

        void run() {
            // fetch_add hands an index to one thread only. A helper that starts late gets an index
            // past the end and leaves at once.
            for (size_t i = next.fetch_add(1); i < looks.size(); i = next.fetch_add(1)) {
                looks[i] = look(paths.at(qsizetype(i)));
                done[i].store(true, std::memory_order_release);
            }
        }
    };
    auto work = std::make_shared<Work>();
    work->paths = paths;
    work->looks.resize(count);
    work->done = std::make_unique<std::atomic<bool>[]>(count);
    QThreadPool* pool = &platform::workers();
    // tryStart refuses when no thread is free; the caller's own run() below gets through the list
    // even without helpers.
    for (int h = 0; h < helpers; ++h)
        if (!pool->tryStart([work] { work->run(); }))
            break;
    work->run();
    // The caller does not wait for helpers: an item that one of them still holds is looked at
    // again here. The acquire load pairs with the release store, so a set flag means that the Look
    // is completely written.
    for (size_t i = 0; i < count; ++i)
        looks[i] = work->done[i].load(std::memory_order_acquire) ? std::move(work->looks[i])
                                                                 : look(paths[qsizetype(i)]);
    return looks;
}

std::optional<QString> volumeName(const QString& path) {
    // Reading the mount table is slow and a drive's label does not change
    // while it stays mounted: remember it for the device mounted there.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    static QMutex mutex;
    static QHash<QString, std::pair<dev_t, QString>> labels;
    {
        QMutexLocker locker(&mutex);
        const auto it = labels.constFind(path);
        // Another device number means that something else is mounted there now, and the label is
        // read anew. An empty label is remembered too and answers with nothing.
        if (it != labels.constEnd() && it->first == st.st_dev)
            return it->second.isEmpty() ? std::nullopt : std::optional(it->second);
    }
    // The mutex is free during this slow read; two threads may both do it, and the later insert
    // stands.
    const QStorageInfo info(path);
    const QString label = info.isValid() ? info.name() : QString();
    QMutexLocker locker(&mutex);
    if (labels.size() > 256)
        labels.clear();
    labels.insert(path, {st.st_dev, label});
    return label.isEmpty() ? std::nullopt : std::optional(label);
}

QString displayName(const QString& path) {
    const QString clean = withoutTrailingSlashes(path);
    if (clean == QLatin1String("/")) {
        static const QString machine = QSysInfo::machineHostName();
        return machine;
    }
    // Without a slash, lastIndexOf gives -1 and the whole text is the name.
    return clean.mid(clean.lastIndexOf(u'/') + 1);
}

QString applicationName(const QString& path, const std::optional<Status>& known) {
    if (const auto entry = xdg::cachedDesktopEntry(path, known); entry && !entry->hidden)
        return entry->name;
    const QString name = displayName(path);
    const QString extension = pathExtension(path);
    // The extra 1 is the dot: "tool.sh" with the extension "sh" keeps 7 - 2 - 1 = 4 characters,
    // "tool".
    return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

} // namespace platform::files
