/*
 * Checks rows of connected drives: which volumes count as drives, which rows count as drives rows,
 * and what such a row adds when shown. A fake list of volumes feeds the static queries directly,
 * and the part keeps its own last listing for rebuilding rows. Ejecting and relisting finish away
 * from the calling code, so those tests wait and then run the event loop before they look at
 * results. Prompts are answered by the scripted dialog service, with 1000 to accept and 1001 to
 * cancel, and the log of calls proves the order of undo, storing and showing.
 */
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "platform/Workers.h"
#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/TileFakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QThreadPool>
#include <gtest/gtest.h>

using Q = TilesPart;
using test::env;

namespace {

using Drive = Q::ConnectedDrive;

// An unset flag means the system doesn't say, which the code under test treats differently from
// false. None of these volumes is marked as the root file system.
platform::Volume volume(QString path, QString name, std::optional<bool> internal,
                        std::optional<bool> local = true) {
    return {.path = std::move(path),
            .name = std::move(name),
            .isInternal = internal,
            .isLocal = local,
            .isRootFS = false};
}

// The part is built on the needs and so is declared after them.
struct DrivesRow : ::testing::Test {
    test::FakeTilesNeeds needs;
    TilesPart part{needs, needs, needs, platform::services::current()};
    tiles_test::FakeIcons icons;
    test::FakeDrives drives;
    void SetUp() override {
        // A start-up disk, an external drive and an internal one, deliberately not in the order in
        // which they are listed later: Backup comes before disk 10 in the results.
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
    // Left out are Preboot, RECOVERY and VM whatever their case, the two names ending in "- Data",
    // the volume that isn't local and the one mounted outside /Volumes. "recovery disk" stays,
    // since it merely begins with such a name, and so does the volume that doesn't say whether it
    // is local.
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
    // The start-up disk leads; the others follow without regard to case and with numbers compared
    // by value, so 9 comes before 10. The flag tells whether a drive is external: a volume that
    // doesn't say counts as external, except for "/".
    const std::vector<Drive> expected = {
        {"/", false},
        {"/Volumes/disk 9", true},
        {"/Volumes/disk 10", true},
        {"/Volumes/inner", false},
        {"/Volumes/recovery disk", true},
        {"/Volumes/Unsaid", true},
    };
    EXPECT_EQ(Q::connectedDrives(platform::services::current()), expected);

    drives.volumes.reset();
    // A list of volumes that can't be read gives no drives rather than a failure.
    EXPECT_TRUE(Q::connectedDrives(platform::services::current()).empty());
}

TEST_F(DrivesRow, whichRowsAreDrivesRows) {
    struct Case {
        const char* what;
        CustomTab tab;
        bool drives;
    };
    const QString sep = tiles::newSeparatorEntry();
    // Without the flag, a row qualifies by its contents: it must hold "/", and whatever else it
    // holds must be a separator or a mounted volume. Being folders-only, websites-only or a
    // recent-files row rules it out even when "/" is all it holds.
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
        EXPECT_EQ(Q::isDrivesRow(env().places, c.tab), c.drives) << c.what;

    // The mount roots are those of the places handed in.
    platform::Places given = env().places;
    // With /drives/ as the one mount root, /Volumes/X is an ordinary path and spoils the row.
    given.volumeRoots = {QStringLiteral("/drives/")};
    EXPECT_TRUE(Q::isDrivesRow(given, CustomTab{.name = "A", .paths = {"/", "/drives/X"}}));
    EXPECT_FALSE(Q::isDrivesRow(given, CustomTab{.name = "A", .paths = {"/", "/Volumes/X"}}));
}

TEST_F(DrivesRow, extrasAddMissingDrivesAndTheCloudFolderOnce) {
    const QString cloud = env().places.cloudFolder;
    // Both entries spell the same drive, one with a closing slash and one with a dot section.
    // Either must be recognised as Backup, or the drive would be added again.
    CustomTab tab{.name = "Drives",
                  .paths = {"/Volumes/Backup/", "/Volumes/./Backup"},
                  .driveIconSize = "Small",
                  .drivesRow = true};
    // The rebuild looks at what the row adds, then hands the looks back.
    const auto looksOf = [](const QStringList& paths) {
        // One look for each path, in the same order, since nothing but the position ties a look to
        // its path.
        std::vector<std::optional<platform::files::Look>> looks;
        for (const QString& path : paths)
            looks.push_back(platform::files::look(path));
        return looks;
    };
    QStringList paths = part.drivesRowPaths(tab);
    ASSERT_TRUE(part.knownDrives) << "listed on first need";
    // The listing holds all three drives, Backup included; leaving out what the row already has
    // happens later, in the paths.
    EXPECT_EQ(part.knownDrives->size(), 3u);
    EXPECT_EQ(paths, (QStringList{"/", "/Volumes/disk 10", cloud}));
    auto extras = part.drivesRowExtras(tab, looksOf(paths));
    ASSERT_EQ(extras.size(), 2u); // no cloud folder yet, no second Backup
    EXPECT_EQ(extras[0].url(), QUrl::fromLocalFile("/"));
    EXPECT_EQ(extras[1].url(), QUrl::fromLocalFile("/Volumes/disk 10"));
    for (const auto& item : extras) {
        // An added drive isn't an entry stored in the row, so it carries no pinned path. The scale
        // of 0.6 comes from the row's "Small" setting.
        EXPECT_FALSE(item.pinnedPath);
        EXPECT_DOUBLE_EQ(item.iconScale, 0.6);
    }

    // The drives as last listed stand until they are listed again; the cloud
    // folder shows once a look finds it.
    QDir().mkpath(cloud);
    // A fresh listing would now find nothing, so the two drives still in the result must come from
    // the part's kept list.
    drives.volumes.reset();
    paths = part.drivesRowPaths(tab);
    extras = part.drivesRowExtras(tab, looksOf(paths));
    ASSERT_EQ(extras.size(), 3u);
    EXPECT_EQ(extras[2].url(), QUrl::fromLocalFile(cloud));
    EXPECT_EQ(extras[2].name, "iCloud Drive");
    EXPECT_FALSE(extras[2].pinnedPath);

    // Once the row itself holds the cloud folder, even with a closing slash, it is no longer
    // added: the three extras fall back to "/" and disk 10.
    tab.paths << cloud + "/";
    paths = part.drivesRowPaths(tab);
    EXPECT_EQ(part.drivesRowExtras(tab, looksOf(paths)).size(), 2u);
}

TEST_F(DrivesRow, iconSizeOfAStoredRow) {
    needs.stored = {{.name = "D", .paths = {"/"}}};
    // The stored row has no size set, which reads as "Medium".
    EXPECT_EQ(part.driveIconSize(0), "Medium");
    part.setDriveIconSize("Large", 0);
    EXPECT_EQ(part.driveIconSize(0), "Large");
    // Neither 3 nor -1 is a stored row. Setting changes nothing and stores nothing, and reading
    // such a row gives the default.
    part.setDriveIconSize("Small", 3);
    part.setDriveIconSize("Small", -1);
    EXPECT_EQ(part.driveIconSize(3), "Medium");
    EXPECT_EQ(part.driveIconSize(0), "Large");
    // Stored and shown once, and no undo step.
    EXPECT_EQ(needs.calls, (QStringList{"storeRows", "rebuildRows"}));
}

TEST_F(DrivesRow, onlyMountedDrivesNotBuiltInAreEjectable) {
    // This volume doesn't say whether it is built in, and it must still be offered for ejecting.
    drives.volumes->push_back(volume("/Volumes/Unknown", "Unknown", std::nullopt));
    struct Case {
        const char* path;
        bool ejectable;
    };
    // The path must be a mount point itself: a closing slash is forgiven, but a folder inside the
    // drive doesn't count. The start-up disk and the internal Backup are refused.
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
        EXPECT_EQ(Q::isEjectable(platform::services::current(), c.path), c.ejectable) << c.path;
}

TEST_F(DrivesRow, ejectingTellsAFailureByTheDrivesName) {
    part.ejectDrive("/Volumes/disk 10");
    ASSERT_TRUE(test::waitFor([&] { return drives.ejected().size() == 1; }));
    // A report of failure would arrive through the event loop, so it is run once before the
    // absence of a dialog means anything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(env().dialogs->shown().empty());

    drives.ejectSucceeds = false;
    part.ejectDrive("/Volumes/disk 10");
    // The dialog is awaited here instead of the eject, because it comes after the eject has
    // failed.
    ASSERT_TRUE(test::waitFor([&] { return !env().dialogs->shown().empty(); }));
    EXPECT_EQ(env().dialogs->shown()[0].title, "Couldn’t eject “disk 10”");
    EXPECT_TRUE(env().dialogs->shown()[0].text.contains("use “disk 10”, then"));

    // A drive that is no longer mounted, or the start-up disk, reaches no tool.
    part.ejectDrive("/Volumes/Gone");
    part.ejectDrive("/");
    // One dialog came from the failed eject and one each from the two refusals. The two ejects
    // recorded are both of disk 10.
    EXPECT_EQ(env().dialogs->shown().size(), 3u);
    EXPECT_EQ(drives.ejected().size(), 2);
}

TEST_F(DrivesRow, aNewDrivesRowHoldsTheDrivesAndIsOneUndoStep) {
    auto& dialogs = *env().dialogs;
    dialogs.answer(1001); // cancelled
    part.newDrivesRow();
    // Cancelling leaves neither a row nor an undo step; the log holds just the prompt and the
    // panel coming back.
    EXPECT_TRUE(needs.stored.empty());
    EXPECT_EQ(needs.calls, (QStringList{"askName Name for the new hard drives row", "showPanel"}));

    needs.calls.clear();
    // The blanks around the typed name must be gone from the stored row.
    dialogs.answer(1000, QStringLiteral("  Disks "));
    part.newDrivesRow();
    ASSERT_EQ(needs.stored.size(), 1u);
    EXPECT_EQ(needs.stored[0].name, "Disks");
    // The drives are written into the row in listed order, not in the order in which the fake
    // gives them.
    EXPECT_EQ(needs.stored[0].paths, QStringList({"/", "/Volumes/Backup", "/Volumes/disk 10"}));
    EXPECT_TRUE(needs.stored[0].drivesRow.value_or(false));
    // Placed as every new row is, after its place is settled; one undo step.
    EXPECT_EQ(needs.calls,
              (QStringList{"askName Name for the new hard drives row", "settleNewRowPlace",
                           "rememberRowEdit New Row", "addNewRow Disks", "storeRows", "rebuildRows",
                           "showPanel"}));
    EXPECT_EQ(dialogs.shown().size(), 2u); // no desktop setting here: nothing offered
    // The prompt starts out with this name, which the typed answer then replaces.
    EXPECT_EQ(dialogs.shown()[1].fieldText, "Hard Drives");

    // The row it was to stand beside went while the prompt was up: nothing.
    needs.calls.clear();
    needs.placeKept = false;
    dialogs.answer(1000, QStringLiteral("Late"));
    part.newDrivesRow();
    EXPECT_EQ(needs.stored.size(), 1u);
    // The prompt's own entry is skipped. No undo step is logged, because the place is settled
    // before the edit is remembered.
    EXPECT_EQ(needs.calls.mid(1), (QStringList{"settleNewRowPlace", "showPanel"}));
}

TEST_F(DrivesRow, theDesktopOfferComesOnlyWithExternalDrivesShown) {
    auto& dialogs = *env().dialogs;
    struct Case {
        const char* what;
        std::optional<bool> shows;
        bool external;
        bool offered;
    };
    // The offer needs both an external drive among those given and a desktop setting that is on at
    // present; an unset one gives nothing to switch off.
    const Case cases[] = {
        {"shown, external", true, true, true},
        {"hidden already", false, true, false},
        {"no such setting", std::nullopt, true, false},
        {"only internal drives", true, false, false},
    };
    for (const Case& k : cases) {
        drives.showsExternal = k.shows;
        drives.preferencesSet.clear();
        // Dialogs shown add up over the cases, so each case counts from here.
        const size_t before = dialogs.shown().size();
        // The answer is scripted even where no offer is expected, so that an unwanted offer shows
        // up in the count instead of lacking an answer.
        dialogs.answer(1000);
        part.offerToHideExternalDisks({{"/", false}, {"/Volumes/X", k.external}}, "Disks");
        EXPECT_EQ(dialogs.shown().size() - before, k.offered ? 1u : 0u) << k.what;
        EXPECT_EQ(drives.preferencesSet.size(), k.offered ? 1u : 0u) << k.what;
        if (k.offered) {
            // Accepting turns the setting off; it is the one preference written.
            EXPECT_EQ(drives.preferencesSet[0],
                      std::make_pair(QString("ShowExternalHardDrivesOnDesktop"), false));
            EXPECT_TRUE(dialogs.shown().back().text.contains("in the “Disks” row"));
        } else if (dialogs.scriptedLeft() > 0) {
            // not asked: drop the unused answer
            dialogs.answer(0);
            platform::DialogService::shared().askForName("x", "y");
            platform::DialogService::shared().askForName("x", "y");
        }
    }
}

TEST_F(DrivesRow, besideTheRunningAppsRowPairsIt) {
    needs.stored = {{.name = "A", .paths = {}}, {.name = "B", .paths = {}}};
    // The running-apps row stands between A and B, and the new row must take stored position 1,
    // pushing B to 2.
    needs.runningPosition = 1;
    env().dialogs->answer(1000, QStringLiteral("Disks"));
    part.newRunningAndDrivesRow();
    ASSERT_EQ(needs.stored.size(), 3u);
    EXPECT_EQ(needs.stored[1].name, "Disks");
    EXPECT_EQ(needs.stored[1].paths, QStringList({"/", "/Volumes/Backup", "/Volumes/disk 10"}));
    ASSERT_TRUE(needs.stored[1].pairID);
    // The pair's identifier is in capitals throughout. The same text must be handed to the
    // running-apps row below, since it is what joins the two halves.
    EXPECT_EQ(needs.stored[1].pairID->toUpper(), *needs.stored[1].pairID);
    // One undo step, taken before the running-apps row is shown and paired.
    EXPECT_EQ(needs.calls,
              (QStringList{"askName Name for the hard drives half (Running Apps is the other half)",
                           "rememberRowEdit New Row", "showRunningRow",
                           "pairRunningRow " + *needs.stored[1].pairID, "storeRows", "rebuildRows",
                           "showPanel"}));

    // Cancelled: nothing changes, and the panel comes back.
    needs.calls.clear();
    env().dialogs->answer(1001);
    part.newRunningAndDrivesRow();
    EXPECT_EQ(needs.stored.size(), 3u);
    // After the prompt's entry only the panel's return is logged, so the running-apps row was
    // neither shown nor paired.
    EXPECT_EQ(needs.calls.mid(1), QStringList{"showPanel"});
}

TEST_F(DrivesRow, aChangeOfDrivesRebuildsTheShownPanelOnly) {
    part.watchDrives();
    // The drives are listed again on the workers and taken here after.
    const auto announced = [this] {
        drives.announceChange();
        // Waiting for the workers finishes the listing, but its answer is still queued; the event
        // loop then hands it to the part. Both steps are needed, in this order.
        platform::workers().waitForDone();
        QCoreApplication::processEvents();
    };
    needs.showing = true;
    announced(); // the same drives: another mount
    EXPECT_TRUE(needs.calls.isEmpty());
    // Three drives and the new one make four, a real difference from the last listing, and so the
    // rows are rebuilt.
    drives.volumes->push_back(volume("/Volumes/New", "New", false));
    announced();
    EXPECT_EQ(needs.calls, QStringList{"rebuildRows"});
    ASSERT_TRUE(part.knownDrives);
    EXPECT_EQ(part.knownDrives->size(), 4u);
    // With the panel hidden the kept list still shrinks to three, but no second rebuild is logged.
    needs.showing = false;
    drives.volumes->pop_back();
    announced();
    EXPECT_EQ(needs.calls, QStringList{"rebuildRows"}); // hidden: the next show rebuilds
    EXPECT_EQ(part.knownDrives->size(), 3u);
}

// Two changes heard before the workers answer: only the newer listing is
// taken, whichever answer comes last.
TEST_F(DrivesRow, anOlderListingOfTheDrivesIsDropped) {
    part.watchDrives();
    needs.showing = true;
    drives.volumes->push_back(volume("/Volumes/New", "New", false));
    drives.announceChange();
    // The event loop is deliberately not run here, so this answer stays queued until the second
    // change has been announced.
    platform::workers().waitForDone(); // the first listing, with New, waits here
    drives.volumes->pop_back();
    drives.announceChange();
    platform::workers().waitForDone();
    // Both answers are delivered now. Taking the first would leave four drives known or cause a
    // rebuild.
    QCoreApplication::processEvents();
    ASSERT_TRUE(part.knownDrives);
    EXPECT_EQ(part.knownDrives->size(), 3u) << "the first listing was taken";
    EXPECT_TRUE(needs.calls.isEmpty()) << "the drives are as they were";
}

} // namespace
