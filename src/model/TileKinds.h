#pragma once

#include <QString>

namespace platform {
struct Places;
}

// What a row entry or a path is, answered without any part: the tests every
// part asks before it shows, opens or moves a tile.
namespace tiles {

inline const QString groupPrefix = QStringLiteral("launchgroup:");
inline const QString separatorPrefix = QStringLiteral("separator:");

bool isSeparatorEntry(const QString& entry);
bool isGroupEntry(const QString& entry);
// Begins with "http://" or "https://" in any letter case.
bool isWebLinkEntry(const QString& entry);
// "separator:" and a fresh upper-case UUID.
QString newSeparatorEntry();

// Path tests; each reads the file system when called. Those that name a
// place (the Trash, the cloud folder, the drives' mount roots) take the places
// of the caller's record.
bool isTrashFolder(const platform::Places& places, const QString& path);
bool isICloudDrive(const platform::Places& places, const QString& path);
bool isAppBundle(const QString& path);
bool isRegularFile(const QString& path);
bool isPlainFolder(const QString& path);
bool isDrive(const QString& path);
bool isBackupDataVolume(const platform::Places& places, const QString& path);

} // namespace tiles
