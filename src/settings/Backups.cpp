/*
 * Writes dated copies of the settings into a folder and finds them again by name, so the name
 * alone decides whether a file counts and where it sorts. A backup checks that one is due, saves
 * the new file and only then deletes old ones, so a failed save costs no earlier copy. Copies kept
 * of other bytes get the same kind of name and therefore count and rotate with the backups.
 */
#include "settings/Backups.h"

#include "platform/FileFacts.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <mutex>

namespace backups {

namespace {
const QString pattern = QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss");
}

QString fileName(const QString& appName, const QDateTime& now) {
    return appName + QStringLiteral(" Settings ") + now.toLocalTime().toString(pattern) +
           QStringLiteral(".plist");
}

std::optional<QDateTime> timeInName(const QString& name, const QString& appName) {
    static const QRegularExpression shape(
        QStringLiteral(R"(^ Settings (\d{4}-\d{2}-\d{2} at \d{2}\.\d{2}\.\d{2})\.plist$)"));
    if (!name.startsWith(appName))
        return std::nullopt;
    // The app name is compared as plain text before this, so characters special to regular
    // expressions need no escaping in it.
    const auto match = shape.match(QStringView(name).mid(appName.size()));
    if (!match.hasMatch())
        return std::nullopt;
    QDateTime time = QDateTime::fromString(match.captured(1), pattern);
    // Digits of the right shape can still be no date, such as month 13; such a file is not taken
    // for a backup.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QStringList existing(const QString& folder, const QString& appName) {
    struct Found {
        QString path;
        QDateTime time;
    };
    std::vector<Found> found;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (const auto time = timeInName(name, appName))
            found.push_back({dir.filePath(name), *time});
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    QStringList paths;
    for (const Found& f : found)
        paths << f.path;
    return paths;
}

std::optional<QString> backUp(const platform::SettingsStore& store, const Request& request,
                              QString* error) {
    return backUp(store.snapshot(), request, error);
}

std::optional<QString> backUp(const platform::SettingsStore::Snapshot& state,
                              const Request& request, QString* error) {
    static std::mutex oneAtATime;
    // Held until the return, so the due check, the save and the rotation of one backup never mix
    // with those of another.
    const std::lock_guard lock(oneAtATime);
    platform::files::makePrivateFolders(request.folder);
    if (!request.force) {
        const QStringList present = existing(request.folder, request.appName);
        if (!present.isEmpty()) {
            const auto modified = platform::files::contentModified(present.first());
            const double now = double(request.now.toMSecsSinceEpoch()) / 1000.0;
            // Age goes by the file's modification time in seconds, not by its name: at 86399
            // seconds nothing is made, at 86400 a backup is due.
            if (modified && now - *modified < secondsBetween)
                return std::nullopt;
        }
    }
    const QString path = QDir(request.folder).filePath(fileName(request.appName, request.now));
    const auto bytes = settingsfile::encodeXml(
        settingsfile::settingsFileDictionary(state.values(), request.home, request.now), error);
    if (!bytes || !platform::files::saveWhole(path, *bytes, true, error))
        return std::nullopt;
    // Rotation by the time in the names; the file just written always stays.
    const QStringList present = existing(request.folder, request.appName);
    // Starts at 1 for the new file. The others come newest first, so with 7 to keep, six of them
    // stay and the rest are removed.
    int kept = 1;
    for (const QString& other : present) {
        if (other == path)
            continue;
        if (kept < backupsToKeep)
            ++kept;
        else
            QFile::remove(other);
    }
    return path;
}

std::optional<QString> keepCopy(const QByteArray& bytes, const QString& folder,
                                const QString& appName, const QDateTime& now) {
    platform::files::makePrivateFolders(folder);
    QDateTime when = now;
    QString path = QDir(folder).filePath(fileName(appName, when));
    // Tries up to 60 later seconds: if 14.07.09 is taken, 14.07.10 is next. If all those names are
    // taken too, nothing is written and no existing file is replaced.
    for (int tries = 0; QFileInfo::exists(path) && tries < 60; ++tries) {
        when = when.addSecs(1);
        path = QDir(folder).filePath(fileName(appName, when));
    }
    if (QFileInfo::exists(path) || !platform::files::saveWhole(path, bytes, true))
        return std::nullopt;
    return path;
}

} // namespace backups
