#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>

// The settings that hold the running-apps row's place and look; every reader
// and writer names them from here, and where that place can be.
namespace runningapps {
inline const QString positionKey = QStringLiteral("runningAppsPosition");
inline const QString nameKey = QStringLiteral("runningAppsName");
inline const QString colorKey = QStringLiteral("runningAppsColor");
inline const QString shrunkKey = QStringLiteral("runningAppsShrunk");
inline const QString shownKey = QStringLiteral("showRunningAppsRow");
inline const QString pairIDKey = QStringLiteral("runningAppsPairID");
// Hidden applications, each (identifier, name).
inline const QString hiddenKey = QStringLiteral("runningAppsHidden");
// Where the running-apps row can sit among `rowCount` rows: 0…rowCount.
inline int validPosition(qint64 position, size_t rowCount) {
    return static_cast<int>(std::clamp<qint64>(position, 0, static_cast<qint64>(rowCount)));
}
} // namespace runningapps
