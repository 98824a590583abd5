// The backup saved before the program steps aside for a new version is made
// off the main thread, and the program quits only once it is on disk.
#include "controller/QuillomarController.h"
#include "install/InstallPart.h"
#include "platform/MainThreadCheck.h"
#include "settings/Backups.h"
#include "settings/SettingsPart.h"
#include "support/HeldJobs.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

TEST(UpdateBackupOffMain, theProgramQuitsForAnUpdateOnlyOnceItsBackupIsOnDisk) {
    QuillomarController c;
    test::HeldJobs held;
    c.settings().setBackground(
        [&held](std::function<void()> job) { held.push_back(std::move(job)); });
    int quits = 0;
    const auto restore =
        qScopeGuard([quit = test::env().language.quit] { test::env().language.quit = quit; });
    test::env().language.quit = [&quits] { ++quits; };
    const QString folder = c.settings().backupFolder();
    const QString app = QuillomarController::appName();

    {
        // The controller's tests fail on a write or a wait here.
        const platform::mainthread::Watched watched("the alert's answer");
        c.install().stepAsideForUpdate(test::env().home + QStringLiteral("/mnt/.mount_new"));
    }
    EXPECT_TRUE(backups::existing(folder, app).isEmpty());
    EXPECT_EQ(quits, 0) << "not before the backup is made";
    ASSERT_FALSE(held.empty());

    test::runOnAWorker(held);
    QCoreApplication::processEvents();
    EXPECT_EQ(backups::existing(folder, app).size(), 1);
    EXPECT_EQ(quits, 1);
}

} // namespace
