#pragma once

#include "model/JsonText.h"

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One stored row definition. Optional fields are absent unless set; readers
// treat an absent Bool like false. Made memberwise: CustomTab{name, paths, ...}
// or with designated fields, e.g. CustomTab{.name = n, .recentFiles = true}.
struct CustomTab {
    QString name;
    QStringList paths;
    std::optional<bool> foldersOnly = std::nullopt;
    std::optional<QString> folderPath = std::nullopt;
    std::optional<QString> color = std::nullopt;
    std::optional<QString> pairID = std::nullopt;
    std::optional<bool> websitesOnly = std::nullopt;
    std::optional<QString> driveIconSize = std::nullopt;
    std::optional<bool> recentFiles = std::nullopt;
    std::optional<bool> recentRowAppsOnly = std::nullopt;
    std::optional<QStringList> recentHidden = std::nullopt;
    std::optional<double> recentClearedAt = std::nullopt;
    std::optional<QString> recentIconSize = std::nullopt;
    std::optional<QString> recentOnlyApp = std::nullopt;
    std::optional<bool> recentUngrouped = std::nullopt;
    std::optional<bool> hidden = std::nullopt;
    std::optional<bool> shrunk = std::nullopt;
    std::optional<bool> drivesRow = std::nullopt;
    std::optional<QMap<QString, QString>> linkNames = std::nullopt;

    // Appends the JSON object of this row: "name" and "paths" always, every
    // other field only when it has a value (never null). A clearing time that
    // is not a finite number cannot be written as JSON and is left out, so one
    // bad value never costs the whole row list.
    void appendJson(QByteArray& out) const;
    // Reads one row strictly: "name" must be a string and "paths" an array of
    // strings; an optional key may be missing or null, but present with the
    // wrong type it fails. Unknown keys are ignored.
    static std::optional<CustomTab> fromJson(const QJsonValue& value);

    // The row list as a JSON array, and back; reading is all or nothing.
    static void appendJsonArray(QByteArray& out, const std::vector<CustomTab>& tabs);
    static std::optional<std::vector<CustomTab>> fromJsonArray(const QJsonValue& value);

    // The stored form of the row list: compact UTF-8 JSON text. It is written
    // directly rather than through a JSON object tree, since every row edit
    // saves the whole list and that must stay well inside a frame.
    static QByteArray encodeList(const std::vector<CustomTab>& tabs);
    static std::optional<std::vector<CustomTab>> decodeList(const QByteArray& data);
    // The settings key the row list is stored under.
    static inline const QString listKey = QStringLiteral("customTabs");

    // Turns the older folder-row form (a lone folderPath) into an entry of a
    // folder row. Returns whether the row changed.
    bool migrateFolderPath();
};
