#include "platform/FileFacts.h"
#include "platform/MainThreadCheck.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {

bool saveWhole(const QString& path, const QByteArray& bytes, bool privateToUser, QString* error) {
    mainthread::waits("saveWhole");
    const auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Written beside and renamed over the old file, so a crash never leaves
    // half a file. Unbuffered, so that every write reaches the system here and
    // a full disk shows as a failed write: a failure of the flush that
    // commit() makes itself is not reported by every Qt, and the short file
    // would then replace the whole one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file.errorString());
    if (privateToUser && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failed(why);
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) {
            const QString why = file.errorString();
            file.cancelWriting();
            return failed(why.isEmpty() ? QStringLiteral("the file could not be written") : why);
        }
        written += step;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failed(why);
    }
    if (!file.commit())
        return failed(file.errorString());
    return true;
}

bool ensurePrivateFolder(const QString& folder) {
    if (folder.isEmpty() || !makePrivateFolders(folder))
        return false;
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    // The folder itself, not what a link points to: a link may lead anywhere.
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) == 0)
        return true;
    if (::chmod(name.constData(), 0700) != 0)
        return false;
    // Files written while the folder was open to others become the user's alone.
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray file = QFile::encodeName(dir.filePath(entry));
        struct stat fileStatus {};
        if (::lstat(file.constData(), &fileStatus) == 0 && S_ISREG(fileStatus.st_mode) &&
            fileStatus.st_uid == st.st_uid && (fileStatus.st_mode & 077) != 0)
            ::chmod(file.constData(), 0600);
    }
    return true;
}

} // namespace platform::files
