#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One stored row definition. Optional fields are absent unless set; readers
// treat an absent Bool like false.
struct CustomTab {
    QString name;
    QStringList paths;
    std::optional<bool> foldersOnly;
    std::optional<QString> folderPath;
    std::optional<QString> color;
    std::optional<QString> pairID;
    std::optional<bool> websitesOnly;
    std::optional<QString> driveIconSize;
    std::optional<bool> recentFiles;
    std::optional<bool> recentRowAppsOnly;
    std::optional<QStringList> recentHidden;
    std::optional<double> recentClearedAt;
    std::optional<QString> recentIconSize;
    std::optional<QString> recentOnlyApp;
    std::optional<bool> recentUngrouped;
    std::optional<bool> hidden;
    std::optional<bool> shrunk;
    std::optional<bool> drivesRow;
    std::optional<QMap<QString, QString>> linkNames;
};
