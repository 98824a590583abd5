// Showing the panel waits on no disk: with sync on, a newer sync file from
// another computer waiting and a backup due, the panel comes up from what is
// in memory; the file is read off the main thread and taken after, and the
// day's backup follows it, holding what was taken.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "platform/plist/Plist.h"
#include "settings/Backups.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsPart.h"
#include "support/HeldJobs.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using Jobs = test::HeldJobs;

// Runs the jobs handed out so far on a thread of their own, then lets the
// main thread take what they handed back.
void runOffTheMainThread(Jobs& jobs) {
    test::runOnAWorker(jobs);
    QCoreApplication::processEvents();
}

TEST(ShowFromMemory, thePanelShowsFirstAndTakesTheSyncFileAndTheBackupAfter) {
    platform::SettingsStore& store = platform::SettingsStore::standard();
    const QString cloud = test::env().home + QStringLiteral("/Sync");
    ASSERT_TRUE(QDir().mkpath(cloud + QStringLiteral("/Quillomar")));
    store.set(settingsfile::cloudFolderKey, cloud);
    store.set(QStringLiteral("rowSize"), QStringLiteral("Small"));

    QuillomarController c;
    Jobs jobs;
    c.settings().setBackground([&jobs](std::function<void()> job) { jobs.push_back(job); });
    c.start();
    test::env().scheduler->runPending();
    runOffTheMainThread(jobs); // start's own backup
    const QString backups = c.settings().backupFolder();
    const QString app = QuillomarController::appName();
    for (const QString& made : backups::existing(backups, app))
        QFile::remove(made);

    store.set(QStringLiteral("iCloudSync"), true);
    const QVariantMap file{
        {settingsfile::versionKey, qint64(1)},
        {settingsfile::exportedHomeKey, test::env().home},
        {settingsfile::exportedDateKey, QDateTime::currentDateTimeUtc()},
        {settingsfile::settingsKey, QVariantMap{{"rowSize", QStringLiteral("Large")}}},
        {QStringLiteral("machine"), QStringLiteral("ANOTHER-COMPUTER")},
        {QStringLiteral("stamp"), 1.0e9},
    };
    QFile sync(cloud + QStringLiteral("/Quillomar/Quillomar Sync.plist"));
    ASSERT_TRUE(sync.open(QIODevice::WriteOnly));
    sync.write(platform::plist::encode(file, platform::plist::Format::Xml).value());
    sync.close();

    c.panel().show();
    ASSERT_TRUE(c.panel().isPanelVisible());
    EXPECT_EQ(store.string(QStringLiteral("rowSize")), QStringLiteral("Small"))
        << "the panel shows from what is in memory";
    EXPECT_TRUE(backups::existing(backups, app).isEmpty());

    runOffTheMainThread(jobs); // the sync file read, then taken here
    EXPECT_EQ(store.string(QStringLiteral("rowSize")), QStringLiteral("Large"));
    EXPECT_TRUE(backups::existing(backups, app).isEmpty()) << "the backup comes after the pull";
    runOffTheMainThread(jobs); // the backup, of the settings as pulled
    const QStringList made = backups::existing(backups, app);
    ASSERT_EQ(made.size(), 1);
    const auto backup = settingsfile::readPlist(made.first());
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->value(settingsfile::settingsKey).toMap().value(QStringLiteral("rowSize")),
              QStringLiteral("Large"));

    // Shown again the same day: the file is unchanged and no backup is due.
    c.panel().dismiss();
    c.panel().show();
    runOffTheMainThread(jobs);
    runOffTheMainThread(jobs);
    EXPECT_EQ(backups::existing(backups, app).size(), 1);
    EXPECT_TRUE(jobs.empty());
    c.panel().dismiss();
}

} // namespace
