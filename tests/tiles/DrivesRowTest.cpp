#include "controller/QuillomarController.h"
#include "platform/SettingsStore.h"
#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "tiles/TileFakes.h"

#include <QDir>
#include <gtest/gtest.h>

using Q = QuillomarController;
using test::env;

namespace {

using Drive = Q::ConnectedDrive;

platform::Volume volume(QString path, QString name, std::optional<bool> internal,
                        std::optional<bool> local = true) {
    return {.path = std::move(path),
            .name = std::move(name),
            .isInternal = internal,
            .isLocal = local,
            .isRootFS = false};
}

struct DrivesRow : ::testing::Test {
    QuillomarController c;
    tiles_test::FakeIcons icons;
    test::FakeDrives drives;
    void SetUp() override {
        drives.volumes = std::vector<platform::Volume>{
            {.path = "/",
             .name = "Macintosh HD",
             .isInternal = true,
             .isLocal = true,
             .isRootFS = true},
            volume("/Volumes/disk 10", "disk 10", false),
            volume("/Volumes/Backup", "Backup", true),
        };
    }
};

TEST_F(DrivesRow, connectedDrivesKeepUserDrivesInFinderOrder) {
    drives.volumes = std::vector<platform::Volume>{
        volume("/Volumes/disk 10", "disk 10", false),
        volume("/Volumes/Preboot", "Preboot", true),
        {.path = "/",
         .name = "Macintosh HD",
         .isInternal = std::nullopt,
         .isLocal = true,
         .isRootFS = false},
        volume("/Volumes/x", "RECOVERY", true),
        volume("/Volumes/Macintosh HD - Data", "Macintosh HD - Data", true),
        volume("/Volumes/Stick - DATA", "Stick - DATA", false),
        volume("/Volumes/recovery disk", "recovery disk", std::nullopt),
        volume("/Volumes/disk 9", "disk 9", std::nullopt),
        volume("/Volumes/NAS", "NAS", std::nullopt, false),
        volume("/Volumes/Unsaid", "", std::nullopt, std::nullopt),
        volume("/Volumes/inner", "Inner", true),
        volume("/home/me/mnt", "Elsewhere", false),
        volume("/Volumes/vm", "VM", true),
    };
    const std::vector<Drive> expected = {
        {"/", false},
        {"/Volumes/disk 9", true},
        {"/Volumes/disk 10", true},
        {"/Volumes/inner", false},
        {"/Volumes/recovery disk", true},
        {"/Volumes/Unsaid", true},
    };
    EXPECT_EQ(Q::connectedDrives(), expected);

    drives.volumes.reset();
    EXPECT_TRUE(Q::connectedDrives().empty());
}

TEST_F(DrivesRow, whichRowsAreDrivesRows) {
    struct Case {
        const char* what;
        CustomTab tab;
        bool drives;
    };
    const QString sep = tiles::newSeparatorEntry();
    const Case cases[] = {
        {"flagged", {.name = "A", .paths = {}, .drivesRow = true}, true},
        {"root and a separator", {.name = "A", .paths = {"/", sep}}, true},
        {"root and a volume", {.name = "A", .paths = {"/Volumes/X", "/"}}, true},
        {"root and an app", {.name = "A", .paths = {"/", "/Applications/Mail.app"}}, false},
        {"folders only", {.name = "A", .paths = {"/"}, .foldersOnly = true}, false},
        {"websites only", {.name = "A", .paths = {"/"}, .websitesOnly = true}, false},
        {"recent files", {.name = "A", .paths = {"/"}, .recentFiles = true}, false},
        {"empty", {.name = "A", .paths = {}}, false},
        {"volumes only", {.name = "A", .paths = {"/Volumes/X"}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Q::isDrivesRow(c.tab), c.drives) << c.what;
}

TEST_F(DrivesRow, extrasAddMissingDrivesAndTheCloudFolderOnce) {
    const QString cloud = env().places.cloudFolder;
    CustomTab tab{.name = "Drives",
                  .paths = {"/Volumes/Backup/", "/Volumes/./Backup"},
                  .driveIconSize = "Small",
                  .drivesRow = true};
    std::optional<std::vector<Drive>> connected;
    auto extras = c.drivesRowExtras(tab, connected);
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->size(), 3u);
    ASSERT_EQ(extras.size(), 2u); // no cloud folder yet, no second Backup
    EXPECT_EQ(extras[0].url(), QUrl::fromLocalFile("/"));
    EXPECT_EQ(extras[1].url(), QUrl::fromLocalFile("/Volumes/disk 10"));
    for (const auto& item : extras) {
        EXPECT_FALSE(item.pinnedPath);
        EXPECT_DOUBLE_EQ(item.iconScale, 0.6);
    }

    // A later row of the same rebuild uses the list handed back.
    QDir().mkpath(cloud);
    drives.volumes.reset();
    extras = c.drivesRowExtras(tab, connected);
    ASSERT_EQ(extras.size(), 3u);
    EXPECT_EQ(extras[2].url(), QUrl::fromLocalFile(cloud));
    EXPECT_EQ(extras[2].name, "iCloud Drive");
    EXPECT_FALSE(extras[2].pinnedPath);

    tab.paths << cloud + "/";
    EXPECT_EQ(c.drivesRowExtras(tab, connected).size(), 2u);
}

TEST_F(DrivesRow, reloadMarksAndFillsDrivesRows) {
    c.customTabs = {{.name = "Mine", .paths = {"/", tiles::newSeparatorEntry()}},
                    {.name = "Apps", .paths = {"/", "/Applications/Mail.app"}}};
    c.reload();
    EXPECT_TRUE(c.customTabs[0].drivesRow.value_or(false));
    EXPECT_FALSE(c.customTabs[1].drivesRow);
    const auto first = std::find_if(c.rows.begin(), c.rows.end(),
                                    [](const SwitcherRow& r) { return r.customIndex == 0; });
    ASSERT_NE(first, c.rows.end());
    ASSERT_EQ(first->items.size(), 4u); // "/", the separator, then the two other drives
    EXPECT_EQ(first->items.back().url(), QUrl::fromLocalFile("/Volumes/disk 10"));
}

TEST_F(DrivesRow, iconSizeOfAStoredRow) {
    c.customTabs = {{.name = "D", .paths = {"/"}}};
    EXPECT_EQ(c.driveIconSize(0), "Medium");
    c.setDriveIconSize("Large", 0);
    EXPECT_EQ(c.driveIconSize(0), "Large");
    c.setDriveIconSize("Small", 3);
    c.setDriveIconSize("Small", -1);
    EXPECT_EQ(c.driveIconSize(3), "Medium");
    EXPECT_EQ(c.driveIconSize(0), "Large");
    EXPECT_TRUE(c.undoSnapshots.empty());
}

TEST_F(DrivesRow, onlyMountedDrivesNotBuiltInAreEjectable) {
    drives.volumes->push_back(volume("/Volumes/Unknown", "Unknown", std::nullopt));
    struct Case {
        const char* path;
        bool ejectable;
    };
    const Case cases[] = {
        {"/", false},
        {"/Volumes/disk 10", true},
        {"/Volumes/disk 10/", true},
        {"/Volumes/Backup", false},
        {"/Volumes/Unknown", true},
        {"/Volumes/Gone", false},
        {"/Volumes/disk 10/sub", false},
        {"/home", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Q::isEjectable(c.path), c.ejectable) << c.path;
}

TEST_F(DrivesRow, ejectingTellsAFailureByTheDrivesName) {
    c.ejectDrive("/Volumes/disk 10");
    ASSERT_TRUE(test::waitFor([&] { return drives.ejected().size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(env().dialogs->shown().empty());

    drives.ejectSucceeds = false;
    c.ejectDrive("/Volumes/disk 10");
    ASSERT_TRUE(test::waitFor([&] { return !env().dialogs->shown().empty(); }));
    EXPECT_EQ(env().dialogs->shown()[0].title, "Couldn’t eject “disk 10”");
    EXPECT_TRUE(env().dialogs->shown()[0].text.contains("use “disk 10”, then"));

    // A drive that is no longer mounted, or the start-up disk, reaches no tool.
    c.ejectDrive("/Volumes/Gone");
    c.ejectDrive("/");
    EXPECT_EQ(env().dialogs->shown().size(), 3u);
    EXPECT_EQ(drives.ejected().size(), 2);
}

TEST_F(DrivesRow, aNewDrivesRowHoldsTheDrivesAndIsOneUndoStep) {
    auto& dialogs = *env().dialogs;
    dialogs.answer(1001); // cancelled
    c.newDrivesRow();
    EXPECT_TRUE(c.customTabs.empty());
    EXPECT_TRUE(c.undoSnapshots.empty());

    dialogs.answer(1000, QStringLiteral("  Disks "));
    c.newDrivesRow();
    ASSERT_EQ(c.customTabs.size(), 1u);
    EXPECT_EQ(c.customTabs[0].name, "Disks");
    EXPECT_EQ(c.customTabs[0].paths, QStringList({"/", "/Volumes/Backup", "/Volumes/disk 10"}));
    EXPECT_TRUE(c.customTabs[0].drivesRow.value_or(false));
    EXPECT_EQ(c.undoSnapshots.size(), 1u);
    EXPECT_EQ(dialogs.shown().size(), 2u); // no desktop setting here: nothing offered
    EXPECT_EQ(dialogs.shown()[1].fieldText, "Hard Drives");
}

TEST_F(DrivesRow, theDesktopOfferComesOnlyWithExternalDrivesShown) {
    auto& dialogs = *env().dialogs;
    struct Case {
        const char* what;
        std::optional<bool> shows;
        bool external;
        bool offered;
    };
    const Case cases[] = {
        {"shown, external", true, true, true},
        {"hidden already", false, true, false},
        {"no such setting", std::nullopt, true, false},
        {"only internal drives", true, false, false},
    };
    for (const Case& k : cases) {
        drives.showsExternal = k.shows;
        drives.preferencesSet.clear();
        const size_t before = dialogs.shown().size();
        dialogs.answer(1000);
        c.offerToHideExternalDisks({{"/", false}, {"/Volumes/X", k.external}}, "Disks");
        EXPECT_EQ(dialogs.shown().size() - before, k.offered ? 1u : 0u) << k.what;
        EXPECT_EQ(drives.preferencesSet.size(), k.offered ? 1u : 0u) << k.what;
        if (k.offered) {
            EXPECT_EQ(drives.preferencesSet[0],
                      std::make_pair(QString("ShowExternalHardDrivesOnDesktop"), false));
            EXPECT_TRUE(dialogs.shown().back().text.contains("in the “Disks” row"));
        } else if (dialogs.scriptedLeft() > 0) {
            // not asked: drop the unused answer
            dialogs.answer(0);
            c.askForName("x", "y");
            c.askForName("x", "y");
        }
    }
}

TEST_F(DrivesRow, besideTheRunningAppsRowPairsAndUndoesWhole) {
    auto& store = platform::SettingsStore::standard();
    store.set(Q::showRunningKey, false);
    c.customTabs = {{.name = "A", .paths = {}}, {.name = "B", .paths = {}}};
    c.runningPosition = 1;
    env().dialogs->answer(1000, QStringLiteral("Disks"));
    c.newRunningAndDrivesRow();
    ASSERT_EQ(c.customTabs.size(), 3u);
    EXPECT_EQ(c.customTabs[1].name, "Disks");
    EXPECT_EQ(c.runningPosition, 1);
    EXPECT_TRUE(store.boolValue(Q::showRunningKey));
    ASSERT_TRUE(c.customTabs[1].pairID);
    EXPECT_EQ(store.string(Q::runningPairKey), c.customTabs[1].pairID);
    EXPECT_EQ(c.customTabs[1].pairID->toUpper(), *c.customTabs[1].pairID);

    c.undo();
    EXPECT_EQ(c.customTabs.size(), 2u);
    EXPECT_FALSE(store.boolValue(Q::showRunningKey));
    EXPECT_FALSE(store.contains(Q::runningPairKey));
    c.redo();
    EXPECT_TRUE(store.boolValue(Q::showRunningKey));
    EXPECT_EQ(store.string(Q::runningPairKey), c.customTabs[1].pairID);
}

TEST_F(DrivesRow, aChangeOfDrivesRebuildsTheShownPanelOnly) {
    c.customTabs = {{.name = "D", .paths = {"/"}, .drivesRow = true}};
    c.watchDrives();
    c.buildPanel();
    c.show();
    ASSERT_TRUE(c.isPanelVisible());
    const auto tiles = [&] {
        for (const SwitcherRow& r : c.rows)
            if (r.customIndex == 0)
                return r.items.size();
        return size_t(0);
    };
    EXPECT_EQ(tiles(), 3u);
    drives.volumes->push_back(volume("/Volumes/New", "New", false));
    drives.announceChange();
    EXPECT_EQ(tiles(), 4u);
    c.dismiss();
    drives.volumes->pop_back();
    drives.announceChange();
    EXPECT_EQ(tiles(), 4u); // hidden: the next show rebuilds
}

} // namespace
