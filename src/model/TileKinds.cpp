#include "model/TileKinds.h"

#include "platform/DesktopEntries.h"
#include "platform/FileFacts.h"
#include "platform/Places.h"

#include <QDir>
#include <QUuid>

namespace tiles {

namespace {

bool isRoot(const QString& path) {
    return platform::files::withoutTrailingSlashes(path) == QLatin1String("/");
}

} // namespace

bool isSeparatorEntry(const QString& entry) {
    return entry.startsWith(separatorPrefix);
}

bool isGroupEntry(const QString& entry) {
    return entry.startsWith(groupPrefix);
}

bool isWebLinkEntry(const QString& entry) {
    // Asked several times for every entry of every rebuild, so compared by
    // hand: the scheme's letters in either ASCII case and nothing else (a
    // general case-insensitive comparison would also take "ſ" for "s").
    const auto is = [&entry](qsizetype i, char lower) {
        const char16_t c = entry[i].unicode();
        return c == char16_t(lower) || (lower >= 'a' && lower <= 'z' && c == char16_t(lower - 32));
    };
    if (entry.size() < 7 || !is(0, 'h') || !is(1, 't') || !is(2, 't') || !is(3, 'p'))
        return false;
    const qsizetype colon = is(4, 's') ? 5 : 4;
    return entry.size() >= colon + 3 && is(colon, ':') && is(colon + 1, '/') && is(colon + 2, '/');
}

QString newSeparatorEntry() {
    return separatorPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool isTrashFolder(const platform::Places& places, const QString& path) {
    const QString& trash = places.trashFolder;
    return !path.isEmpty() && !trash.isEmpty() &&
           platform::files::cleanPath(path) == platform::files::cleanPath(trash);
}

bool isICloudDrive(const platform::Places& places, const QString& path) {
    const QString trimmed = platform::files::withoutTrailingSlashes(path);
    const QString& cloud = places.cloudFolder;
    if (!cloud.isEmpty() && trimmed == cloud)
        return true;
    const QString& suffix = places.cloudFolderSuffix;
    return !suffix.isEmpty() && trimmed.endsWith(suffix);
}

bool isAppBundle(const QString& path) {
    return platform::isApplicationPath(path);
}

bool isRegularFile(const QString& path) {
    const auto status = platform::files::status(path);
    return status && !status->isDirectory;
}

bool isPlainFolder(const QString& path) {
    const auto status = platform::files::status(path);
    return status && status->isDirectory && !isAppBundle(path);
}

bool isDrive(const QString& path) {
    return isRoot(path) || platform::files::isVolume(path).value_or(false);
}

bool isBackupDataVolume(const platform::Places& places, const QString& path) {
    // Exactly a mount root and one name: "/Volumes/Macintosh HD - Data",
    // also when written with a trailing "/".
    const QString clean = platform::files::withoutTrailingSlashes(path);
    // Asked of every entry at every rebuild: most end otherwise.
    if (!clean.endsWith(QLatin1String(" - data"), Qt::CaseInsensitive))
        return false;
    for (const QString& root : places.volumeRoots) {
        if (!clean.startsWith(root))
            continue;
        const QStringView name = QStringView(clean).mid(root.size());
        if (!name.isEmpty() && !name.contains(u'/') &&
            name.endsWith(QLatin1String(" - data"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace tiles
