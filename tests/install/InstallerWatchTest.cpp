// The installed copy stepping aside for a new version started from its image,
// on virtual time: the look at the image, the alert, the backup, the watcher
// and the quit, once.
#include "install/FakeInstallNeeds.h"
#include "install/SelfInstall.h"
#include "platform/Places.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString entryName = QStringLiteral("com.corvanelabs.quillomar.desktop");

struct InstallerWatch : ::testing::Test {
    QString exe = test::env().home + QStringLiteral("/.local/bin/quillomar");
    int quits = 0;
    void SetUp() override {
        test::writeFile(QStringLiteral(".local/bin/quillomar"), "elf");
        test::writeFile(QStringLiteral(".local/lib/quillomar/AppRun"), "elf");
        run(true, false);
        test::env().language.quit = [this] { ++quits; };
    }
    void run(bool installed, bool fromImage) {
        platform::Places places = platform::Places::current();
        places.installedCopy = installed;
        places.runningFromDiskImage = fromImage;
        places.executablePath = exe;
        places.ownAppId = entryName;
        platform::Places::setCurrent(places);
    }
    static QString image(const QString& name, bool withEntry) {
        test::writeFile(QStringLiteral("mnt/") + name + QStringLiteral("/usr/bin/quillomar"),
                        "new");
        if (withEntry)
            test::writeFile(QStringLiteral("mnt/") + name + u'/' + entryName,
                            "[Desktop Entry]\nType=Application\n");
        return test::env().home + QStringLiteral("/mnt/") + name;
    }
    static const std::vector<test::FakeDialogService::Shown>& shown() {
        return test::env().dialogs->shown();
    }
    static const std::vector<platform::LaunchRequest>& started() {
        return test::env().launcher->started;
    }
};

TEST_F(InstallerWatch, onlyTheInstalledCopyOutsideAnImageWatches) {
    const struct {
        bool installed, fromImage, watches;
    } cases[] = {
        {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        const size_t before = shown().size();
        run(c.installed, c.fromImage);
        test::InstallOnFakes install;
        InstallPart& part = install.part;
        part.watchForInstallers();
        part.watchForInstallers();
        EXPECT_EQ(part.isWatchingForInstallers(), c.watches) << c.installed << ' ' << c.fromImage;
        // A copy that does not watch lets a new version's launch pass by.
        part.installerStarted(image(QStringLiteral(".mount_a"), true));
        test::env().scheduler->advance(1);
        install.finish();
        EXPECT_EQ(shown().size() - before, c.watches ? 1U : 0U);
    }
}

TEST_F(InstallerWatch, halfASecondLaterItTellsBacksUpStartsTheWatcherAndQuitsOnce) {
    test::InstallOnFakes install;
    InstallPart& part = install.part;
    part.watchForInstallers();
    const QString tree = image(QStringLiteral(".mount_new"), true);
    part.installerStarted(tree);
    part.installerStarted(tree); // announced twice: one alert, one watcher
    auto& clock = *test::env().scheduler;
    clock.advance(0.49);
    EXPECT_TRUE(shown().empty());
    clock.advance(0.01);
    // The image is looked at by a worker; nothing is told before.
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(install.held.size(), 2U) << "a look for each announcement";
    install.finish();
    ASSERT_EQ(shown().size(), 1U);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Getting ready for the update"));
    EXPECT_EQ(shown()[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(shown()[0].text.contains(QStringLiteral("will save a backup and quit")));
    EXPECT_EQ(install.needs.calls.count(QStringLiteral("saveBackupNow")), 1);
    // The backup is made off the main thread; the watcher starts and the
    // program quits only once it is on disk.
    EXPECT_TRUE(started().empty());
    EXPECT_EQ(quits, 0);
    ASSERT_TRUE(install.needs.afterBackup);
    install.needs.afterBackup();
    ASSERT_EQ(started().size(), 1U);
    const platform::LaunchRequest& watcher = started()[0];
    EXPECT_EQ(watcher.program, QStringLiteral("/bin/sh"));
    // The paths only as the watcher's last arguments, never inside its text.
    const QString lib = test::env().home + QStringLiteral("/.local/lib/quillomar");
    EXPECT_EQ(watcher.arguments, selfinstall::watcherArguments(lib, tree, exe));
    EXPECT_EQ(quits, 1);
    // Another image later changes nothing: the copy is already on its way out.
    part.installerStarted(image(QStringLiteral(".mount_other"), true));
    clock.advance(1);
    install.finish();
    EXPECT_EQ(shown().size(), 1U);
    EXPECT_EQ(started().size(), 1U);
    EXPECT_EQ(quits, 1);
}

TEST_F(InstallerWatch, anImageWithoutOurEntryAtItsTopOrGoneBeforeTheLookIsLeftAlone) {
    const QString bare = image(QStringLiteral(".mount_bare"), false);
    test::writeFile(QStringLiteral("mnt/.mount_bare/usr/share/applications/") + entryName,
                    "[Desktop Entry]\n");
    const QString notAnEntry = image(QStringLiteral(".mount_odd"), false);
    test::writeFile(QStringLiteral("mnt/.mount_odd/") + entryName, "#!/bin/sh\n");
    const QString gone = image(QStringLiteral(".mount_gone"), true);
    test::InstallOnFakes install;
    InstallPart& part = install.part;
    part.watchForInstallers();
    for (const QString& tree : {bare, notAnEntry, gone, QStringLiteral("relative/tree")})
        part.installerStarted(tree);
    QDir(gone).removeRecursively();
    test::env().scheduler->advance(1);
    EXPECT_EQ(install.held.size(), 4U);
    install.finish();
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(started().empty());
    EXPECT_EQ(quits, 0);
}

// The install copies the program and ends the other copies off the main
// thread: once the backup is made, nothing is copied or started until a
// worker has done it; then the installed copy starts and this one quits.
TEST_F(InstallerWatch, theInstallCopiesTheProgramOffTheMainThread) {
    run(false, false);
    const QString dev = test::writeFile(QStringLiteral("dev/quillomar"), "the new program");
    platform::Places places = platform::Places::current();
    places.executablePath = dev;
    platform::Places::setCurrent(places);
    const selfinstall::Target target =
        selfinstall::Target::inHome(test::env().home, qEnvironmentVariable("XDG_DATA_HOME"));
    QFile::remove(target.executable());
    test::InstallOnFakes install;
    install.part.performInstall();
    ASSERT_TRUE(install.needs.afterBackup);
    install.needs.afterBackup();
    install.part.performInstall(); // refused while the first goes on
    EXPECT_EQ(install.needs.calls.count(QStringLiteral("saveBackupNow")), 1);
    EXPECT_FALSE(QFileInfo::exists(target.executable())) << "nothing copied on the main thread";
    EXPECT_TRUE(started().empty());
    EXPECT_EQ(install.held.size(), 1U);
    install.finish();
    QFile copied(target.executable());
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "the new program");
    ASSERT_EQ(started().size(), 1U);
    EXPECT_EQ(started()[0].program, QStringLiteral("/bin/sh"));
    EXPECT_TRUE(started()[0].arguments.contains(target.executable()));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(shown().empty()) << "no failure told";
}

// The installers left in ~/Applications are found and put in the Trash by a
// worker, not on the main thread at start.
TEST_F(InstallerWatch, strayInstallersGoToTheTrashOffTheMainThread) {
    const QString stray =
        test::writeFile(QStringLiteral("Applications/Quillomar-1.0.AppImage"), "an old installer");
    const QString other = test::writeFile(QStringLiteral("Applications/Other.AppImage"), "other");
    test::InstallOnFakes install;
    install.part.removeStrayInstallersFromApplications();
    EXPECT_TRUE(QFileInfo::exists(stray)) << "nothing moved on the main thread";
    EXPECT_EQ(install.held.size(), 1U);
    install.finish();
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_TRUE(QFileInfo::exists(other));
}

} // namespace
