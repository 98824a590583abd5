/*
 * Packs one stat of a path, links followed, into size, inode number, modification time in
 * nanoseconds and whether it is a regular file; an empty path or a failed stat gives nothing.
 */
#include "platform/FileIdentity.h"

#include "platform/MainThreadCheck.h"

#include <QFile>
#include <sys/stat.h>

namespace platform::files {

std::optional<Identity> identity(const QString& path) {
    mainthread::waits("files::identity");
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Identity{qint64(st.st_size), quint64(st.st_ino),
                    qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec),
                    S_ISREG(st.st_mode)};
}

} // namespace platform::files
