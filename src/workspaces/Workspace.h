#pragma once

#include "model/CustomTab.h"
#include "model/RunningAppsKeys.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {
class SettingsStore;
}

// The look of the running-apps row as its six settings hold it (their keys in
// model/RunningAppsKeys.h); an absent field means the setting is not stored.
struct RunningAppsLook {
    std::optional<QString> name;
    std::optional<QString> color;
    std::optional<bool> shrunk;
    std::optional<bool> shown;
    std::optional<QString> pairID;
    // Hidden applications, each (identifier, name).
    std::optional<std::vector<QStringList>> hidden;

    // The look read from the settings, no defaults filled in.
    static RunningAppsLook current(const platform::SettingsStore& store);
    // Writes the look back: present fields are stored, absent ones removed.
    // Returns false when the settings could not be written.
    bool apply(platform::SettingsStore& store) const;

    bool operator==(const RunningAppsLook&) const = default;

    // Appends the JSON object; absent fields are left out.
    void appendJson(QByteArray& out) const;
    static std::optional<RunningAppsLook> fromJson(const QJsonValue& value);
};

// A named set of rows with its own running-apps position, look and colour.
struct Workspace {
    QString id;
    QString name;
    std::vector<CustomTab> tabs;
    qint64 runningPosition = 0;
    std::optional<QString> color;
    std::optional<RunningAppsLook> runningApps;

    // Appends the JSON object; absent optional fields are left out.
    void appendJson(QByteArray& out) const;
    // Strict: every required key present with its type; optional keys may be
    // missing or null; any wrong type, in the record or in one of its rows,
    // fails.
    static std::optional<Workspace> fromJson(const QJsonValue& value);
};
