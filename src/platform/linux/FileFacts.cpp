#include "platform/FileFacts.h"

#include "platform/DesktopEntries.h"
#include "platform/linux/DesktopEntryCache.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStorageInfo>
#include <QSysInfo>
#include <sys/stat.h>

namespace platform::files {

QString withoutTrailingSlashes(const QString& path) {
    qsizetype end = path.size();
    while (end > 1 && path[end - 1] == u'/')
        --end;
    return path.left(end);
}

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

Look look(const QString& path) {
    Look result{status(path), false};
    result.volume = result.isDirectory() && isVolume(path).value_or(false);
    return result;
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
        if (it != labels.constEnd() && it->first == st.st_dev)
            return it->second.isEmpty() ? std::nullopt : std::optional(it->second);
    }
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
