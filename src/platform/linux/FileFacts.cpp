#include "platform/FileFacts.h"

#include "platform/DesktopEntries.h"
#include "platform/linux/DesktopEntryCache.h"

#include <QFile>
#include <QStorageInfo>
#include <QSysInfo>
#include <sys/stat.h>

namespace platform::files {

namespace {

QString withoutTrailingSlashes(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == u'/')
        --end;
    return path.left(end);
}

} // namespace

std::optional<Status> status(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Status{S_ISDIR(st.st_mode), S_ISREG(st.st_mode),
                  qint64(st.st_mtim.tv_sec) * 1000 + qint64(st.st_mtim.tv_nsec) / 1000000,
                  qint64(st.st_size)};
}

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

std::optional<QString> volumeName(const QString& path) {
    const QStorageInfo info(path);
    if (!info.isValid())
        return std::nullopt;
    const QString label = info.name();
    if (label.isEmpty())
        return std::nullopt;
    return label;
}

QString displayName(const QString& path) {
    const QString clean = withoutTrailingSlashes(path);
    if (clean == QLatin1String("/"))
        return QSysInfo::machineHostName();
    return clean.mid(clean.lastIndexOf(u'/') + 1);
}

QString applicationName(const QString& path, const std::optional<Status>& known) {
    if (const auto entry = xdg::cachedDesktopEntry(path, known); entry && !entry->hidden)
        return entry->name;
    const QString name = displayName(path);
    const QString extension = pathExtension(path);
    return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

} // namespace platform::files
