/*
 * Reads and copies outside files under a byte limit, and makes private temporary folders. Reading
 * and copying both go through one helper that opens first and then checks the type on the
 * descriptor, so the file checked is the file read. The folder maker applies one ownership check
 * to the root, to leftovers and to the new folder. A failure comes back as an empty result, false
 * or null, without a reason.
 */
#include "platform/OutsideFiles.h"

#include "platform/FileFacts.h"
#include "platform/Places.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::outside {

namespace {

// Opens for reading without blocking on a pipe; -1 unless it is a regular file.
int openRegular(const QString& path, struct stat& info) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// lstat does not follow a link, so a symbolic link to a folder fails the folder test. The mask
// wants no rights for group or others: 0700 passes, 0750 leaves 050 and fails.
bool isOwnPrivateFolder(const QString& path) {
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    return ::lstat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes) {
    struct stat info {};
    const int fd = openRegular(path, info);
    if (fd < 0)
        return std::nullopt;
    // A file over the limit is refused by its size, before a byte is read.
    if (info.st_size > maxBytes || maxBytes < 0) {
        ::close(fd);
        return std::nullopt;
    }
    // One byte past the size the file had tells one that grew meanwhile.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    bool failed = false;
    // A read may give less than asked, so it goes on until end of file or a full buffer. For a
    // 10-byte file the buffer holds 11: filling all 11 means it grew and is refused, while one
    // that shrank is returned at its shorter length.
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        filled += n;
    }
    ::close(fd);
    if (failed || filled > info.st_size)
        return std::nullopt;
    bytes.truncate(filled);
    return bytes;
}

bool copyRegularFile(const QString& from, const QString& to, qint64 maxBytes) {
    struct stat info {};
    const int in = openRegular(from, info);
    if (in < 0)
        return false;
    if (info.st_size > maxBytes) {
        ::close(in);
        return false;
    }
    const QByteArray target = QFile::encodeName(to);
    // O_EXCL refuses a target that already exists, even as a link, so the unlink at the end can
    // only concern a file created by this call.
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    qint64 total = 0;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), static_cast<size_t>(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        total += n;
        // The size checked at the start may be out of date by now, so the bytes really read are
        // counted against the limit too.
        if (total > maxBytes) {
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w =
                ::write(out, buffer.constData() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ::close(in);
    // Closing can report a write error that came late. It stands first in the expression so that
    // it runs even when the copy has already failed.
    ok = ::close(out) == 0 && ok;
    if (!ok)
        ::unlink(target.constData());
    return ok;
}

std::unique_ptr<QTemporaryDir> privateFolder(const QString& prefix) {
    const QString root = platform::Places::current().privateTemporary;
    if (root.isEmpty() || !root.startsWith(u'/'))
        return nullptr;
    if (!QFileInfo::exists(root)) {
        // Only the last level is made here, and only for this user.
        const QByteArray name = QFile::encodeName(root);
        if (!QDir().mkpath(QFileInfo(root).absolutePath()) || ::mkdir(name.constData(), 0700) != 0)
            return nullptr;
    }
    // Checked for a root that was already there as well as for one just made.
    if (!isOwnPrivateFolder(root))
        return nullptr;
    // A crash leaves its copy behind; nothing else of ours is busy with one.
    const QDir dir(root);
    for (const QString& left :
         dir.entryList({prefix + u'*'},
                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString path = dir.filePath(left);
        if (isOwnPrivateFolder(path))
            QDir(path).removeRecursively();
    }
    auto folder = std::make_unique<QTemporaryDir>(dir.filePath(prefix + QStringLiteral("XXXXXX")));
    if (!folder->isValid() || !isOwnPrivateFolder(folder->path()))
        return nullptr;
    // The caller owns the folder, and QTemporaryDir deletes it with its contents when the object
    // is destroyed.
    return folder;
}

} // namespace platform::outside
