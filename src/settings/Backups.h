#pragma once

#include "platform/SettingsStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// Daily and forced copies of the settings as settings files in the Backups
// folder. Only files named as backups are counted and rotated: anything else
// the user puts there stays.
namespace backups {

constexpr int backupsToKeep = 7;
constexpr double secondsBetween = 86400;

// "<app> Settings 2026-03-05 at 14.07.09.plist", in local time.
QString fileName(const QString& appName, const QDateTime& now);
// When a name is a backup's, the moment its name tells.
std::optional<QDateTime> timeInName(const QString& name, const QString& appName);
// The backups in `folder`, newest first by the time in their names.
QStringList existing(const QString& folder, const QString& appName);

struct Request {
    QString folder;
    QString appName;
    QString home; // written into the file as the writer's home
    QDateTime now;
    bool force = false;
};
// Makes a backup when forced or when the newest is a day old (or has no
// readable date); then keeps only the newest backupsToKeep, never the new
// one among those removed. The new file's path, or nothing: not due, or it
// failed (`error` then says why).
std::optional<QString> backUp(const platform::SettingsStore& store, const Request& request,
                              QString* error = nullptr);
// The same from what a store held, on any thread; backups are made one at a
// time, so two due checks never both find a backup due.
std::optional<QString> backUp(const platform::SettingsStore::Snapshot& state,
                              const Request& request, QString* error = nullptr);

// Copies a file into the folder under a backup's name of `now` (one second
// later while that name is taken), so nothing is lost when another writer's
// file is replaced. The copy's path, or nothing.
std::optional<QString> keepCopy(const QByteArray& bytes, const QString& folder,
                                const QString& appName, const QDateTime& now);

} // namespace backups
