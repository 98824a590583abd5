#pragma once

#include <QString>

// The settings that hold the running-apps row's place and look; every reader
// and writer names them from here.
namespace runningapps {
inline const QString positionKey = QStringLiteral("runningAppsPosition");
inline const QString nameKey = QStringLiteral("runningAppsName");
inline const QString colorKey = QStringLiteral("runningAppsColor");
inline const QString shrunkKey = QStringLiteral("runningAppsShrunk");
inline const QString shownKey = QStringLiteral("showRunningAppsRow");
inline const QString pairIDKey = QStringLiteral("runningAppsPairID");
// Hidden applications, each (identifier, name).
inline const QString hiddenKey = QStringLiteral("runningAppsHidden");
} // namespace runningapps
