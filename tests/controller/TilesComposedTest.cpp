// The tiles part inside the whole controller: the undo steps its edits take,
// the settings the running-apps row keeps, the rows the panel rebuilds, and
// the badge timer that follows the panel.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "model/RunningAppsKeys.h"
#include "model/TileKinds.h"
#include "panel/PanelPart.h"
#include "platform/Badges.h"
#include "platform/SettingsStore.h"
#include "platform/Workers.h"
#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TileFakes.h"
#include "tiles/TilesPart.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <mutex>

using Group = tiles::LaunchGroup;
using test::env;

namespace {

// The group sits between two plain paths, so it is tile 1 of row 0, which is how the edits below
// address it. The second displayed row has no custom index: it shows the group but has no stored
// row behind it.
struct GroupEdits : ::testing::Test {
    QuillomarController controller;
    tiles_test::FakeIcons icons;
    tiles_test::FakeChooser chooser;
    QString group;

    void SetUp() override {
        // A group travels as one string in the row's list of paths, which lets it stand between
        // "/x" and "/y" like an ordinary entry. storedGroup() turns that string back into a group.
        group = *tiles::encodeGroup({"ID-1", "Morning", {"/a", "/b"}});
        CustomTab tab;
        tab.name = "Row";
        tab.paths = {"/x", group, "/y"};
        controller.startup().customTabs = {tab};
        controller.panel().rows.push_back(tiles_test::displayedRow(0, {"/x", group, "/y"}));
        controller.panel().rows.push_back(tiles_test::displayedRow(std::nullopt, {group}));
    }
    QStringList paths() const { return controller.startup().customTabs[0].paths; }
    // The displayed rows as they stand for the stored row: a reload drops the
    // tiles of the made-up paths, which these edits click.
    void redisplay() {
        // The rows are rebuilt from the stored paths, so displayed row 0 and stored row 0 agree
        // tile by tile again after an edit. The second row keeps the group's first string.
        controller.panel().rows = {tiles_test::displayedRow(0, paths()),
                                   tiles_test::displayedRow(std::nullopt, {group})};
    }
    // The index must name a group entry: at() needs it in range, and the decoded result is
    // dereferenced without a fallback, so a plain path such as "/x" must not be asked for.
    Group storedGroup(int at) const { return *tiles::decodeGroup(paths().at(at)); }
};

TEST_F(GroupEdits, onlyRemovingAMemberCanBeUndoneAndEveryEditIsStored) {
    const QStringList original = paths();
    // Answers are laid in before the call, because the edit asks for its name or its files while
    // it runs and the results are checked with no event loop in between.
    env().dialogs->answer(1000, QStringLiteral("Later"));
    controller.tiles().renameLaunchGroup(0, 1);
    redisplay();
    chooser.answer(QStringList{"/c"});
    controller.tiles().addToLaunchGroup(0, 1);
    redisplay();
    env().dialogs->answer(1000, QStringLiteral("Made"));
    chooser.answer(QStringList{"/d"});
    controller.tiles().newLaunchGroup(0, std::nullopt);
    // Renaming, adding a member and making a group have all run by now, and none of them left a
    // snapshot. The stored copy must match the row in memory all the same, so being saved does not
    // depend on being undoable.
    EXPECT_TRUE(controller.startup().undoSnapshots.empty());
    ASSERT_EQ(tiles_test::storedPaths().size(), 1u);
    EXPECT_EQ(tiles_test::storedPaths()[0], paths());

    // Taken after the rename and the addition. Undo has to return to this state and not to the row
    // the fixture began with.
    const QStringList beforeRemoval = paths();
    redisplay();
    EXPECT_EQ(storedGroup(1).paths, (QStringList{"/a", "/b", "/c"}));
    // The last argument is the member's place in the group: 1 in {"/a", "/b", "/c"} is "/b", which
    // leaves "/a" and "/c".
    controller.tiles().removeFromLaunchGroup(0, 1, 1);
    ASSERT_EQ(controller.startup().undoSnapshots.size(), 1u);
    EXPECT_EQ(controller.startup().undoSnapshots[0].what, "Remove from Launch Group");
    EXPECT_EQ(storedGroup(1).paths, (QStringList{"/a", "/c"}));
    EXPECT_EQ(tiles_test::storedPaths()[0], paths());

    // Undo must also write the settings, otherwise the removed member would be missing again after
    // a restart. That is why both the row and its stored copy are compared.
    controller.undo();
    EXPECT_EQ(paths(), beforeRemoval);
    EXPECT_EQ(tiles_test::storedPaths()[0], beforeRemoval);
    controller.redo();
    EXPECT_EQ(storedGroup(1).paths, (QStringList{"/a", "/c"}));
    // Redo repeats the removal alone, so the earlier rename and addition are still in the row and
    // it differs from the original.
    EXPECT_NE(paths(), original);
}

struct RenameWebsite : ::testing::Test {
    QuillomarController controller;
    const QString link = "https://www.Example.com/news";
    void SetUp() override {
        CustomTab tab;
        tab.name = "Sites";
        tab.paths = {link, "/file.url"};
        controller.startup().customTabs = {tab};
        // Rebuilds keep the stored row first, the running-apps row after it.
        controller.startup().runningPosition = 1;
        controller.panel().rows.push_back(tiles_test::displayedRow(0, {link, "/file.url"}));
        controller.panel().rows.push_back(tiles_test::displayedRow(std::nullopt, {link}));
    }
    // Gives the live optional by reference, unset as long as no site has a name of its own. It is
    // looked up afresh for each check because undo and redo may replace the tabs, which would
    // leave a kept reference dangling.
    std::optional<QMap<QString, QString>>& names() {
        return controller.startup().customTabs[0].linkNames;
    }
};

TEST_F(RenameWebsite, onlyAChangedNameIsAnUndoStepAndIsStored) {
    // Text typed before cancelling has to be dropped, so the answer carries a name that would
    // otherwise count as a change.
    env().dialogs->answer(1001, "Other"); // Cancel
    controller.tiles().renameWebsite(0, 0);
    env().dialogs->answer(1000, "  Example.com "); // OK, the name it has
    controller.tiles().renameWebsite(0, 0);
    EXPECT_TRUE(controller.startup().undoSnapshots.empty());
    EXPECT_FALSE(names());

    env().dialogs->answer(1000, "Mine");
    controller.tiles().renameWebsite(0, 0);
    ASSERT_EQ(controller.startup().undoSnapshots.size(), 1u);
    EXPECT_EQ(controller.startup().undoSnapshots[0].what, "Rename Website");
    // Decoded from the bytes in the settings, so this proves the name was written and not just
    // held in memory. The comparison covers the link used as key as well as the name.
    const auto stored = CustomTab::decodeList(*env().settings->data(StartupPart::tabsKey));
    ASSERT_TRUE(stored && stored->size() == 1);
    EXPECT_EQ(stored->at(0).linkNames, names());

    controller.undo();
    // Undo goes back to no map at all. An empty map would fail here, since the check is on the
    // optional itself.
    EXPECT_FALSE(names());
    controller.redo();
    ASSERT_TRUE(names());
    EXPECT_EQ(names()->value(link), "Mine");
}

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
        // Backup is listed after "disk 10" on purpose: the order of the tiles can then be told
        // from the order in which the system names the drives.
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

TEST_F(DrivesRow, reloadMarksAndFillsDrivesRows) {
    // The first row holds nothing but a drive and a separator, so the reload takes it for a drives
    // row and fills it. The application in the second row keeps that one as the user made it.
    c.startup().customTabs = {{.name = "Mine", .paths = {"/", tiles::newSeparatorEntry()}},
                              {.name = "Apps", .paths = {"/", "/Applications/Mail.app"}}};
    c.panel().reload();
    EXPECT_TRUE(c.startup().customTabs[0].drivesRow.value_or(false));
    // This asks whether the flag is unset. An optional holding false would fail, so the reload
    // must leave ordinary rows untouched instead of marking them false.
    EXPECT_FALSE(c.startup().customTabs[1].drivesRow);
    const auto first = std::find_if(c.panel().rows.begin(), c.panel().rows.end(),
                                    [](const SwitcherRow& r) { return r.customIndex == 0; });
    ASSERT_NE(first, c.panel().rows.end());
    ASSERT_EQ(first->items.size(), 4u); // "/", the separator, then the two other drives
    // "disk 10" comes last although the system listed it before Backup, so the added drives are
    // put in an order of their own.
    EXPECT_EQ(first->items.back().url(), QUrl::fromLocalFile("/Volumes/disk 10"));
}

TEST_F(DrivesRow, besideTheRunningAppsRowPairsAndUndoesWhole) {
    auto& store = platform::SettingsStore::standard();
    // The running-apps row starts out switched off, so that undo has a setting to put back as well
    // as a tab to take away.
    store.set(PanelPart::showRunningKey, false);
    c.startup().customTabs = {{.name = "A", .paths = {}}, {.name = "B", .paths = {}}};
    c.startup().runningPosition = 1;
    env().dialogs->answer(1000, QStringLiteral("Disks"));
    c.tiles().newRunningAndDrivesRow();
    // The new row goes in at index 1, between A and B, where the running-apps row stands. That
    // row's position stays 1, so the two end up side by side.
    ASSERT_EQ(c.startup().customTabs.size(), 3u);
    EXPECT_EQ(c.startup().customTabs[1].name, "Disks");
    EXPECT_EQ(c.startup().runningPosition, 1);
    EXPECT_TRUE(store.boolValue(PanelPart::showRunningKey));
    ASSERT_TRUE(c.startup().customTabs[1].pairID);
    // The same identifier is kept in the tab and in the settings; it is what ties the drives row
    // to the running-apps row, which has no tab to carry it.
    EXPECT_EQ(store.string(PanelPart::runningPairKey), c.startup().customTabs[1].pairID);
    EXPECT_EQ(c.startup().customTabs[1].pairID->toUpper(), *c.startup().customTabs[1].pairID);

    c.undo();
    // One undo takes back the tab, the switched-on row and the pairing together. The pairing's key
    // must be gone from the settings, not left with an empty value.
    EXPECT_EQ(c.startup().customTabs.size(), 2u);
    EXPECT_FALSE(store.boolValue(PanelPart::showRunningKey));
    EXPECT_FALSE(store.contains(PanelPart::runningPairKey));
    c.redo();
    EXPECT_TRUE(store.boolValue(PanelPart::showRunningKey));
    EXPECT_EQ(store.string(PanelPart::runningPairKey), c.startup().customTabs[1].pairID);
}

TEST_F(DrivesRow, aChangeOfDrivesRebuildsTheShownPanelOnly) {
    c.startup().customTabs = {{.name = "D", .paths = {"/"}, .drivesRow = true}};
    // The watch has to be in place before announceChange(), or the announcement would reach nobody
    // and the count would stay as it was.
    c.tiles().watchDrives();
    c.panel().buildPanel();
    c.panel().show();
    ASSERT_TRUE(c.panel().isPanelVisible());
    const auto tiles = [&] {
        for (const SwitcherRow& r : c.panel().rows)
            if (r.customIndex == 0)
                return r.items.size();
        // The return type is spelled out because both returns of the lambda must deduce the same
        // type; a plain 0 would be an int and would not compile.
        return size_t(0);
    };
    // The row stores "/" alone; the two other drives of the fixture are filled in, which makes 3.
    EXPECT_EQ(tiles(), 3u);
    // The drives are listed again on the workers, and the new drive looked
    // at there after the rebuild: each answer is taken here.
    const auto settled = [] {
        for (int round = 0; round < 2; ++round) {
            // The workers must finish before events are processed, since their answers are
            // delivered to the main thread as events.
            platform::workers().waitForDone();
            QCoreApplication::processEvents();
        }
    };
    drives.volumes->push_back(volume("/Volumes/New", "New", false));
    drives.announceChange();
    settled();
    EXPECT_EQ(tiles(), 4u);
    c.panel().dismiss();
    // Takes "New" away again while the panel is hidden. The tiles stay at 4 until the next show,
    // which brings them back to 3.
    drives.volumes->pop_back();
    drives.announceChange();
    settled();
    EXPECT_EQ(tiles(), 4u); // hidden: the next show rebuilds
    // From the drives as last listed and looked at: the watch fails a look
    // at the disk during the showing.
    c.panel().show();
    EXPECT_EQ(tiles(), 3u);
    c.panel().dismiss();
}

// The dock's items as a test sets them.
class FakeBadgeSource final : public platform::BadgeSource {
public:
    // The fake puts itself in place as the shared source for as long as it lives. The destructor
    // must clear it again, or later reads would go through a pointer to a destroyed object.
    FakeBadgeSource() { platform::BadgeSource::setShared(this); }
    ~FakeBadgeSource() override { platform::BadgeSource::setShared(nullptr); }
    std::vector<platform::BadgeItem> items() override {
        std::lock_guard lock(mutex);
        return next;
    }

private:
    std::mutex mutex;
    std::vector<platform::BadgeItem> next;
};

struct Badges : ::testing::Test {
    QuillomarController c;
    FakeBadgeSource dock;
    tiles_test::FakeIcons icons;
    platform::SettingsStore& store = platform::SettingsStore::standard();
    // Background work waits here until the test runs it.
    std::vector<std::function<void()>> work;

    // Jobs are kept instead of run, so whether the list is empty tells the test if a reading of
    // the dock was asked for. The hook is set before the panel is built, so no reading slips past
    // it.
    Badges() {
        c.tiles().runBadgeWork = [this](std::function<void()> job) {
            work.push_back(std::move(job));
        };
    }
    // Runs the waiting work, oldest first, and delivers each answer to the
    // main thread.
    void finish() {
        // The list is moved out first, because a job or its answer may ask for more work: that
        // lands in the emptied list for the next call and does not disturb this loop.
        auto jobs = std::move(work);
        work.clear();
        for (auto& job : jobs) {
            job();
            // Delivers queued calls alone, right after the job that posted them, without running a
            // whole round of the event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
    }
};

TEST_F(Badges, theTimerRunsOnlyWhileThePanelShowsAtTheIntervalItsStateCallsFor) {
    auto& clock = *env().scheduler;
    // Hidden: turning badges on starts nothing.
    store.set(TilesPart::showBadgesKey, false);
    c.panel().buildPanel();
    c.tiles().toggleBadges();
    EXPECT_TRUE(TilesPart::showsBadges(platform::services::current()));
    EXPECT_FALSE(c.tiles().badgeTimer.isActive());
    EXPECT_TRUE(work.empty());

    c.panel().show();
    ASSERT_TRUE(c.tiles().badgeTimer.isActive());
    // Clears what the opening itself asked for, so that work found later can only come from a
    // tick. The clock is the test's own: 1.9 s brings nothing, and the further 0.1 s completes the
    // 2 s interval.
    finish();
    clock.advance(1.9);
    EXPECT_TRUE(work.empty());
    clock.advance(0.1);
    EXPECT_FALSE(work.empty()) << "a tick reads the dock";
    finish();

    // Badges off: the timer stops at once; on again while shown: it runs.
    c.tiles().toggleBadges();
    EXPECT_FALSE(c.tiles().badgeTimer.isActive());
    // Ten seconds would hold five ticks of 2 s, so an empty list shows that the timer really
    // stopped.
    clock.advance(10);
    EXPECT_TRUE(work.empty());
    c.tiles().toggleBadges();
    EXPECT_TRUE(c.tiles().badgeTimer.isActive());
    finish();

    // Pinned open: every 6 s, taken at once when Stay Open changes.
    c.panel().setSidebarSide(QStringLiteral("Right"));
    finish();
    c.panel().toggleSidebarStaysOpen();
    ASSERT_TRUE(c.panel().pinnedOpen());
    finish();
    // A timer still at 2 s would have ticked twice within these 5.9 s. Nothing waiting here, and
    // work after 0.1 s more, shows the interval is now 6 s.
    clock.advance(5.9);
    EXPECT_TRUE(work.empty());
    clock.advance(0.1);
    EXPECT_FALSE(work.empty());
    finish();

    c.panel().dismiss();
    EXPECT_FALSE(c.tiles().badgeTimer.isActive());
    // Long enough for five ticks even at the slower interval.
    clock.advance(30);
    EXPECT_TRUE(work.empty());
}

platform::RunningApplication app(qint64 pid, std::optional<QString> name,
                                 std::optional<QString> id = std::nullopt, bool regular = true) {
    return platform::RunningApplication{.pid = pid,
                                        .bundleIdentifier = std::move(id),
                                        .localizedName = std::move(name),
                                        .isRegular = regular};
}

// Each inner list is wrapped in a QVariant before it is appended. QVariantList also has an
// append() that takes a list and adds its elements one by one, which would flatten the pairs.
QVariantList pairs(std::initializer_list<QVariantList> elements) {
    QVariantList list;
    for (const QVariantList& e : elements)
        list.append(QVariant(e));
    return list;
}

struct RunningApps : ::testing::Test {
    QuillomarController c;
    test::FakeRunningApplications& running = *test::env().runningApplications;
    platform::SettingsStore& store = platform::SettingsStore::standard();

    // Reloads first, so changes to the running applications or the settings count without further
    // steps. Rows with a custom index are skipped, which leaves the running-apps row.
    QStringList rowNames() {
        c.panel().reload();
        QStringList names;
        for (const SwitcherRow& row : c.panel().rows)
            if (!row.isCustom())
                for (const SwitcherItem& tile : row.items)
                    names << tile.name;
        return names;
    }
};

TEST_F(RunningApps, listsRegularApplicationsByPlainNameOrderWithoutHiddenOnesOrItself) {
    // Makes 4242 this program's own process, so "Me" drops out by its pid. "Installed copy" has
    // another pid and has to be recognised by its identifier.
    running.pid = 4242;
    running.apps = {app(10, QStringLiteral("alpha"), QStringLiteral("alpha.app")),
                    app(11, QStringLiteral("Bravo"), QStringLiteral("bravo.app")),
                    app(4242, QStringLiteral("Me")),
                    app(12, QStringLiteral("Helper"), std::nullopt, false),
                    app(13, QStringLiteral("Installed copy"), QStringLiteral("Quillomar.app")),
                    app(14, QStringLiteral("Hidden"), QStringLiteral("hidden.app")),
                    app(15, QStringLiteral("Nameless twin")),
                    app(16, std::nullopt)};
    // An entry is an identifier with a name. "Nameless twin" runs without an identifier, so its
    // name stands in both places and is what hides it.
    store.set(runningapps::hiddenKey,
              pairs({{QStringLiteral("hidden.app"), QStringLiteral("Hidden")},
                     {QStringLiteral("Nameless twin"), QStringLiteral("Nameless twin")}}));
    // Upper case before lower case; no name sorts first and shows "Unknown".
    EXPECT_EQ(rowNames(), (QStringList{"Unknown", "Bravo", "alpha"}));

    // Running dots of stored application tiles come from every running
    // application with an entry, this program's too.
    running.apps[0].bundlePath = QStringLiteral("/Applications/./Alpha.app");
    running.apps[2].bundlePath = QStringLiteral("/Applications/Quillomar.app");
    // The "/./" in the first path is cleaned away, as a stored tile's path would not match
    // otherwise. Process 4242 counts here though the row leaves it out, and applications without a
    // path add nothing.
    EXPECT_EQ(TilesPart::runningBundlePaths(platform::services::current()),
              (QSet<QString>{"/Applications/Alpha.app", "/Applications/Quillomar.app"}));
}

TEST_F(RunningApps, theActiveWorkspaceKeepsTheRowsLookAfterTheNextRebuild) {
    Workspace home;
    home.id = QStringLiteral("home");
    home.name = QStringLiteral("Home");
    Workspace other = home;
    other.id = QStringLiteral("other");
    c.workspacesPart().workspaces = {home, other};
    c.workspacesPart().activeWorkspaceID = QStringLiteral("home");
    // Hiding an application changes the row's look, and that has to be noted in the active
    // workspace alone: "home" gets the pair of identifier and name, while "other" stays without
    // any.
    c.tiles().hideFromRunningApps(app(1, QStringLiteral("Mail"), QStringLiteral("mail.desktop")));
    ASSERT_TRUE(c.workspacesPart().workspaces[0].runningApps);
    ASSERT_TRUE(c.workspacesPart().workspaces[0].runningApps->hidden);
    EXPECT_EQ(*c.workspacesPart().workspaces[0].runningApps->hidden,
              (std::vector<QStringList>{{"mail.desktop", "Mail"}}));
    EXPECT_FALSE(c.workspacesPart().workspaces[1].runningApps);
    // Read back from the settings, so the change is known to be saved along with the list of both
    // workspaces.
    const auto saved = WorkspaceStore::load(platform::SettingsStore::standard());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].runningApps, c.workspacesPart().workspaces[0].runningApps);

    // Nothing changed: nothing written.
    store.remove(WorkspaceStore::key);
    c.panel().reload();
    EXPECT_FALSE(store.data(WorkspaceStore::key));
}

} // namespace
