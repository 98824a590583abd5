// The rows view's menu through the whole controller: its items shown from
// the other parts' own answers, and each choice reaching the real operation
// it names, as the stored rows, settings and services show afterwards.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "model/TileKinds.h"
#include "panel/PanelPart.h"
#include "platform/Icons.h"
#include "platform/Mounts.h"
#include "platform/Reveal.h"
#include "platform/SettingsStore.h"
#include "platform/Workers.h"
#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TileNames.h"
#include "tiles/TilesPart.h"
#include "view/ContextActions.h"
#include "view/ViewFakes.h"
#include "view/ViewPart.h"
#include "workspaces/Workspace.h"
#include "workspaces/WorkspacesPart.h"

#include <QMap>
#include <QMenu>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// Holds one controller with two stored rows, A with one path and B with two, and the same rows set
// in the panel by hand. The stored list and the panel's list must agree, because menu choices name
// a row by its position and the checks read the stored list. Choices act through the fake
// scheduler, so a test runs the pending work before it looks at the result.
class ContextMenuMet : public ::testing::Test {
protected:
    // Some tests call this again midway to get rows A and B back. It resets the stored rows and
    // the panel's rows but not the workspaces, the scripted dialog answers or the scheduler's
    // queue, so a test has to deal with those itself.
    void SetUp() override {
        platform::setRevealer([this](const QStringList& paths) { revealed << paths; });
        c->startup().customTabs = {CustomTab{.name = "A", .paths = {"/a1"}},
                                   CustomTab{.name = "B", .paths = {"/b1", "/b2"}}};
        c->panel().rows = {rowA(), rowB()};
    }
    // The revealer set above captures this fixture, so it is replaced before the fixture is
    // destroyed.
    void TearDown() override { platform::setRevealer({}); }

    // The last argument is the row's index in the stored list, so it has to follow the order in
    // which SetUp fills customTabs: 0 for A, 1 for B.
    static SwitcherRow rowA() { return test::pinnedRow("A", {"/a1"}, 0); }
    static SwitcherRow rowB() { return test::pinnedRow("B", {"/b1", "/b2"}, 1); }
    // Sends a choice as the menu would. The target names the row the menu was opened for, and
    // tests pass it when the rows may change before the queued operation runs; without it the
    // choice goes by the position in its value.
    void choose(const char* action, const QVariant& value,
                const std::optional<contextActions::Target>& target = std::nullopt) {
        contextActions::choose(&c->view(), action, value, target);
    }
    test::FakeScheduler& scheduler = *test::env().scheduler;
    std::unique_ptr<QuillomarController> c = std::make_unique<QuillomarController>();
    QStringList revealed;
};

TEST_F(ContextMenuMet, theRunningAppsDriveAndNewRowActionsReachTheirOperations) {
    using Hidden = TilesPart::HiddenRunningApp;
    // Reads the list from the services at every call, so each check sees what was stored and not a
    // copy taken earlier.
    const auto hidden = [] { return TilesPart::hiddenRunningApps(platform::services::current()); };
    platform::RunningApplication term{
        .pid = 4, .bundleIdentifier = "org.x.Term", .localizedName = "Term"};
    platform::RunningApplication mail{
        .pid = 5, .bundleIdentifier = "org.x.Mail", .localizedName = "Mail"};
    // The steps run in order on the same list, so each expected list includes what earlier steps
    // left. Hiding Term and then Mail gives Term, Mail; showing Term leaves Mail; hiding Term
    // again puts it at the end, which gives Mail, Term.
    struct Step {
        const char* action;
        QVariant value;
        std::vector<Hidden> after;
    } const steps[] = {
        {"hideRunningClicked", "org.x.Term", {}}, // a text is no application
        {"hideRunningClicked", QVariant::fromValue(term), {{"org.x.Term", "Term"}}},
        {"hideRunningClicked",
         QVariant::fromValue(mail),
         {{"org.x.Term", "Term"}, {"org.x.Mail", "Mail"}}},
        {"showRunningClicked", "org.x.Term", {{"org.x.Mail", "Mail"}}},
        {"hideRunningClicked",
         QVariant::fromValue(term),
         {{"org.x.Mail", "Mail"}, {"org.x.Term", "Term"}}},
        {"showRunningClicked", 7, {}}, // anything but a text: every app again
    };
    for (const Step& step : steps) {
        choose(step.action, step.value);
        scheduler.runPending();
        EXPECT_EQ(hidden(), step.after)
            << step.action << contextActions::describe(step.value).toStdString();
    }

    // A usable value begins with the row's index as a number and ends with the size as a text. A
    // lone 1 has no text at its end, "1" is a text where the index belongs, and a trailing 3 is no
    // size, so the first three cases leave the size unset.
    const struct {
        QVariant value;
        std::optional<QString> size;
    } sizes[] = {
        {QVariantList{1}, std::nullopt},
        {QVariantList{"1", "Large"}, std::nullopt},
        {QVariantList{1, "Large", 3}, std::nullopt},
        {QVariantList{1, "x", 7, "Large"}, "Large"}, // first and last only
        {QVariantList{1, "Small"}, "Small"},
        {QVariantList{9, "Large"}, "Small"}, // no such stored row
    };
    // The stored rows are not reset between cases, and the check is made on row B each time. That
    // is why the last case, which names row 9, still expects the "Small" set by the case before
    // it.
    for (const auto& s : sizes) {
        choose("driveSizeClicked", s.value);
        scheduler.runPending();
        EXPECT_EQ(c->startup().customTabs[1].driveIconSize, s.size)
            << contextActions::describe(s.value).toStdString();
    }

    test::FakeDrives drives;
    drives.volumes = std::vector<platform::Volume>{
        {.path = "/Volumes/Stick", .name = "Stick", .isInternal = false, .isLocal = true}};
    // A URL and a list are both refused although they hold the right path: the value has to be a
    // plain text. The pending count of zero shows that they were dropped at once and queued
    // nothing.
    choose("ejectClicked", QUrl::fromLocalFile("/Volumes/Stick"));
    choose("ejectClicked", QVariantList{"/Volumes/Stick"});
    EXPECT_EQ(scheduler.pendingCount(), 0);
    choose("ejectClicked", "/Volumes/Stick");
    scheduler.runPending();
    // The ejection is made on a worker thread, so running the scheduler is not enough and the test
    // has to wait for it. The fake is a local object, so the workers must also have finished
    // before the test leaves this scope.
    ASSERT_TRUE(test::waitFor([&] { return !drives.ejected().isEmpty(); }));
    ASSERT_TRUE(platform::workers().waitForDone(10000)); // done with the fake
    EXPECT_EQ(drives.ejected(), QStringList{"/Volumes/Stick"});

    // The new-row commands ask for the row's name first.
    choose("newDrivesRowClicked", {});
    choose("newRunningAndDrivesRowClicked", {});
    scheduler.runPending();
    // No answer is scripted here; the test counts the dialogs that were shown, one for each of the
    // two commands.
    ASSERT_EQ(test::env().dialogs->shown().size(), 2u);
    EXPECT_EQ(test::env().dialogs->shown()[0].title, "Name for the new hard drives row");
}

// The menu on screen, through the controller's own answers: names shown as
// they are (an "&" is no mnemonic, a line break a blank), a hidden app that
// runs shows its entry's icon, missing operations are disabled, and a chosen
// item reaches its operation.
TEST_F(ContextMenuMet, theMenuOnScreenShowsNamesAsTheyAreAndReachesItsOperations) {
    // The bundle path has to name a real desktop entry, since the hidden app's icon is later
    // expected to come from it.
    const QString entry = test::writeFile("apps/term.desktop", "[Desktop Entry]\nName=T\n");
    platform::RunningApplication term{.pid = 4,
                                      .bundleIdentifier = "org.x.Term",
                                      .bundlePath = entry,
                                      .localizedName = "Tom & Jerry\nTerm"};
    test::env().runningApplications->apps = {term};
    // Both apps are hidden, but just Term is in the list of running applications. That difference
    // is what the two icon checks below rely on.
    c->tiles().hideFromRunningApps(term);
    c->tiles().hideFromRunningApps(
        {.pid = 5, .bundleIdentifier = "org.x.Gone", .localizedName = "Gone"});
    c->panel().rows = {SwitcherRow("Running Apps",
                                   {SwitcherItem{.name = *term.localizedName, .runningApp = term}}),
                       rowA(), rowB()};

    QMenu menu;
    // The menu is opened on the first tile of the first row, which is Term's running tile, so it
    // offers to hide that app as well as listing the hidden ones.
    c->view().buildContextMenu(menu, TileRef{0, 0}, 0);
    QMap<QString, QAction*> byTitle;
    // A std::function is used because the lambda has to call itself for submenus. Actions are
    // keyed by title across all levels, so if a title occurs twice the one visited last replaces
    // the earlier one.
    std::function<void(const QMenu&)> collect = [&](const QMenu& m) {
        for (QAction* a : m.actions()) {
            byTitle.insert(a->text(), a);
            if (a->menu())
                collect(*a->menu());
        }
    };
    collect(menu);
    // The name "Tom & Jerry\nTerm" becomes "Tom && Jerry Term": the doubled "&" is how Qt draws a
    // single one, and the line break turns into a blank.
    ASSERT_TRUE(byTitle.contains("Hide “Tom && Jerry Term” from Running Apps"))
        << qPrintable(QStringList(byTitle.keys()).join(" | "));
    ASSERT_TRUE(byTitle.contains("Tom && Jerry Term") && byTitle.contains("Gone"));
    EXPECT_FALSE(byTitle["Tom && Jerry Term"]->icon().isNull()) << "it runs: its entry's icon";
    EXPECT_TRUE(byTitle["Gone"]->icon().isNull());
    EXPECT_TRUE(byTitle["Show in Finder"]->isEnabled());
    EXPECT_TRUE(byTitle["Rename Row…"]->isEnabled());
    ASSERT_TRUE(byTitle.contains("Row for Recent Files…"));
    EXPECT_TRUE(byTitle["Row for Recent Files…"]->isEnabled());

    // Choosing a hidden app's own item shows it again, so after the queued work has run Gone is
    // the one app left in the stored list.
    byTitle["Tom && Jerry Term"]->trigger();
    scheduler.runPending();
    EXPECT_EQ(TilesPart::hiddenRunningApps(platform::services::current()),
              (std::vector<TilesPart::HiddenRunningApp>{{"org.x.Gone", "Gone"}}));
}

// A recent-files row's menu ticks what its stored row holds, and the other
// workspaces are offered to copy a row to.
TEST_F(ContextMenuMet, theRecentRowsMenuReadsItsStoredRowAndOffersTheOtherWorkspaces) {
    // Each field set here has its line in the expected menu: the single app gives "Show All Recent
    // Files Again", the apps-only flag and the size give ticked items, and the ungrouped flag
    // leaves "Group by App" without a tick.
    c->startup().customTabs = {CustomTab{.name = "Recent",
                                         .paths = {},
                                         .recentFiles = true,
                                         .recentRowAppsOnly = true,
                                         .recentIconSize = "Large",
                                         .recentOnlyApp = "/apps/writer.desktop",
                                         .recentUngrouped = true}};
    SwitcherRow recent("Recent", {}, 0);
    // The panel's row is made by hand and not built from the stored one, so it has to be marked as
    // a recent-files row here.
    recent.isRecent = true;
    c->panel().rows = {recent};
    Workspace home, work;
    // Taking over the active identifier makes Home the current workspace, which leaves Work as the
    // other one to copy to.
    home.id = c->workspacesPart().activeWorkspaceID;
    home.name = "Home";
    work.id = "w2";
    work.name = "Work";
    c->workspacesPart().workspaces = {home, work};
    QMenu menu;
    c->view().buildContextMenu(menu, std::nullopt, 0);
    QStringList shown;
    // Submenu items are prefixed with the title of the menu directly around them, not with the
    // whole path. An item two levels down therefore reads "parent > item", without the outer
    // menu's title.
    std::function<void(const QMenu&, const QString&)> collect = [&](const QMenu& m,
                                                                    const QString& in) {
        for (const QAction* a : m.actions()) {
            if (a->isSeparator())
                continue;
            // The marks are part of the recorded line, and the checks compare whole lines. Finding
            // "Group by App" thus also proves that it is enabled and not ticked.
            shown << in + a->text() + (a->isChecked() ? " [on]" : "") +
                         (a->isEnabled() ? "" : " [off]");
            if (a->menu())
                collect(*a->menu(), a->text() + " > ");
        }
    };
    collect(menu, {});
    for (const char* line :
         {"Show All Recent Files Again", "Show Files From > Only Apps in My Rows [on]",
          "Group by App", "Recent File Size > Large [on]", "Copy Row to Workspace > Work"})
        EXPECT_TRUE(shown.contains(line)) << line << "\n" << qPrintable(shown.join('\n'));
    // The active workspace is no target.
    EXPECT_FALSE(shown.contains("Copy Row to Workspace > Home"));
    // A disabled item would be recorded with its mark, so the plain line's absence alone would not
    // prove that Home is missing.
    EXPECT_FALSE(shown.contains("Copy Row to Workspace > Home [off]"));
}

// Icons that say which paths they were asked for.
struct AskedIcons final : platform::Icons {
    // Installs itself for as long as it lives; the destructor takes it out again so that the
    // shared pointer does not outlast the object.
    AskedIcons() { platform::Icons::setShared(this); }
    ~AskedIcons() override { platform::Icons::setShared(nullptr); }
    // Notes the path and returns an empty icon, so the test can compare exactly which paths the
    // menu asked about.
    QIcon iconFor(const QString& path, const platform::files::Look&) override {
        asked << path;
        return QIcon();
    }
    QIcon trashIcon(bool) override { return {}; }
    QIcon browserIcon() override { return {}; }
    QStringList asked;
};

TEST_F(ContextMenuMet, nothingOnANetworkFileSystemIsLookedAtForTheMenu) {
    AskedIcons icons;
    QString networkRoot = "/net";
    // The table is made from the variable's current value at each call, so the test can move the
    // network mount by changing networkRoot and refreshing the mounts again.
    c->tiles().networkEntries.mountTable = [&networkRoot] {
        return platform::mounts::MountTable(
            std::vector<platform::mounts::Mount>{{.point = networkRoot, .type = "nfs4"}});
    };
    c->tiles().networkEntries.refreshMounts();
    const QString local = test::writeFile("docs/a.txt", "a");
    // One member is local and the other lies under /net, the network mount, so a single menu shows
    // both treatments.
    const QString group =
        *tiles::encodeGroup({.id = "G", .name = "Work", .paths = {local, "/net/nas/b.pdf"}});
    c->panel().rows = {SwitcherRow("A",
                                   {SwitcherItem{.name = "Work", .pinnedPath = group},
                                    SwitcherItem{.name = "Disk", .pinnedPath = "/"}},
                                   0)};
    // Builds a new menu at every call, so the second call sees the mounts as refreshed in between.
    // The menu is opened on the launch group, while the "/" tile beside it is what brings in the
    // drive size item.
    const auto titles = [&] {
        QMenu menu;
        c->view().buildContextMenu(menu, TileRef{0, 0}, 0);
        QStringList out;
        for (const QAction* a : menu.actions())
            out << a->text();
        return out;
    };
    EXPECT_TRUE(titles().contains("Drive Icon Size"));
    EXPECT_EQ(icons.asked, QStringList{local}) << "the member on the server: by its name";

    // With the whole tree on a server, not even the start-up disk is looked at.
    networkRoot = "/";
    // Now "/" itself is a network mount, so the "/" tile is no longer taken for a drive and the
    // size item disappears.
    c->tiles().networkEntries.refreshMounts();
    EXPECT_FALSE(titles().contains("Drive Icon Size"));
}

TEST_F(ContextMenuMet, rowEditingChoicesRunOnTheRowTheMenuWasOpenedFor) {
    const QString ws = c->workspacesPart().activeWorkspaceID;
    // Identifies row B as it is now, together with its second tile. Every case below is sent with
    // this target, so SetUp has to restore an equal row B before each one.
    const contextActions::Target onB{*RowIdentity::of(c->panel().rows, 1, ws), QString("/b2")};
    test::FakeDialogService& dialogs = *test::env().dialogs;
    c->workspacesPart().workspaces = {Workspace{.id = ws,
                                                .name = "Mine",
                                                .tabs = {},
                                                .runningPosition = 0,
                                                .color = {},
                                                .runningApps = {}},
                                      Workspace{.id = "w2",
                                                .name = "Work",
                                                .tabs = {},
                                                .runningPosition = 0,
                                                .color = {},
                                                .runningApps = {}}};
    // Just the row names are compared here. Removing tile 1 of row 1 leaves them as they were, and
    // its effect on the paths is checked after the loop. The two new rows next to B land before
    // it, while the plain new row goes to the end.
    struct Case {
        const char* action;
        QVariant value;
        QStringList expected; // the stored rows afterwards, by name
    } const cases[] = {
        {"removeClicked", QVariantList{1, 1}, {"A", "B"}},
        {"duplicateRowClicked", 1, {"A", "B", "B Copy"}},
        {"newRowNextToClicked", QVariantList{"plain", 1, false}, {"A", "N", "B"}},
        {"newRowNextToClicked", QVariantList{"recent", 1, false}, {"A", "N", "B"}},
        {"newRowClicked", {}, {"A", "B", "N"}},
    };
    for (const Case& k : cases) {
        SetUp();
        // An answer is scripted for every case, although removing and duplicating ask nothing.
        dialogs.answer(platform::DialogService::firstButton, "N");
        choose(k.action, k.value, onB);
        scheduler.runPending();
        QStringList names;
        for (const CustomTab& tab : c->startup().customTabs)
            names << tab.name;
        EXPECT_EQ(names, k.expected) << k.action;
        // Uses up an answer that was not needed, so that it cannot be taken by a dialog of the
        // next case.
        while (dialogs.scriptedLeft() > 0) // the name nobody was asked for
            dialogs.simpleAlert({}, {});
    }
    SetUp();
    choose("removeClicked", QVariantList{1, 1}, onB);
    scheduler.runPending();
    // The value {1, 1} means the second tile of the second row, so "/b2" goes and "/b1" stays.
    EXPECT_EQ(c->startup().customTabs[1].paths, QStringList{"/b1"});

    // A stored row that changed while the menu was open is left alone.
    SetUp();
    const contextActions::Target before{*RowIdentity::of(c->panel().rows, 1, ws), std::nullopt};
    // Both choices are queued while row B still matches the target. The rename comes before the
    // scheduler runs, so the operations have to compare the row with the target when they act, not
    // when they are chosen.
    choose("duplicateRowClicked", 1, before);
    choose("copyRowToWorkspaceClicked", QVariantList{1, "w2"}, before);
    c->startup().customTabs[1].name = "Renamed";
    c->panel().rows[1] = SwitcherRow("Renamed", {}, 1);
    scheduler.runPending();
    EXPECT_EQ(c->startup().customTabs.size(), 2u);
    EXPECT_TRUE(c->workspacesPart().workspaces[1].tabs.empty());

    // With the panel's row and the stored row back as they were, the same target is accepted
    // again. This shows that the change of the row stopped the earlier copy, not the target or the
    // value.
    c->panel().rows[1] = rowB();
    c->startup().customTabs[1].name = "B";
    choose("copyRowToWorkspaceClicked", QVariantList{1, "w2"}, before);
    scheduler.runPending();
    ASSERT_EQ(c->workspacesPart().workspaces[1].tabs.size(), 1u);
    EXPECT_EQ(c->workspacesPart().workspaces[1].tabs[0].name, "B");
}

TEST_F(ContextMenuMet, theRowCommandsReachTheirOperations) {
    auto& dialogs = *test::env().dialogs;
    // Writes each stored row as its name plus marks: "+" for a row in a pair, then " hidden" and "
    // shrunk". A single text thus shows order, pairing and state, as in "A+ shrunk, B+ shrunk".
    const auto names = [this] {
        QStringList out;
        for (const CustomTab& t : c->startup().customTabs)
            out << t.name + (t.pairID ? "+" : "") + (t.hidden.value_or(false) ? " hidden" : "") +
                       (t.shrunk.value_or(false) ? " shrunk" : "");
        return out.join(", ");
    };
    // The value is the displayed row's position. Where paired is set, A and B start as two halves
    // of one pair, which the join and stack cases need and which makes shrinking A shrink B too.
    struct Case {
        const char* action;
        QVariant value;
        bool paired;
        QString after;
    };
    // Displayed: A, B, then the running-apps row.
    const Case cases[] = {
        {"moveDownClicked", 0, false, "B, A"},
        {"moveUpClicked", 1, false, "B, A"},
        {"splitClicked", 0, false, "A+, A 2+, B"},
        {"joinClicked", 0, true, "A"},
        {"joinNeighborClicked", 1, true, "A"},
        {"stackClicked", 1, true, "A, B"},
        {"hideRowClicked", 1, false, "A, B hidden"},
        {"shrinkRowClicked", 0, true, "A+ shrunk, B+ shrunk"},
        {"expandRowClicked", 0, false, "A, B"},
        {"renameClicked", 1, false, "A, Z"},
        {"deleteClicked", 0, false, "B"},
    };
    // Every case starts from newly stored rows, so the cases do not depend on their order.
    // Splitting A gives two paired rows, "A+" and "A 2+"; joining a pair leaves one row without a
    // pair mark.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.action);
        c->startup().customTabs = {CustomTab{.name = "A", .paths = {"/a1"}},
                                   CustomTab{.name = "B", .paths = {"/b1", "/b2"}}};
        if (k.paired)
            c->startup().customTabs[0].pairID = c->startup().customTabs[1].pairID = QString("P");
        if (QLatin1String(k.action) == QLatin1String("expandRowClicked"))
            c->startup().customTabs[0].shrunk = true;
        // Puts the running-apps row after both stored rows, so displayed positions 0 and 1 are
        // also the stored indexes that the cases expect.
        c->startup().runningPosition = 2;
        c->panel().reload();
        EXPECT_TRUE(contextActions::built(k.action));
        const QString action = QLatin1String(k.action);
        // Renaming and deleting open a dialog, so an answer is scripted for these two alone; an
        // answer left over from another case would be taken by a later dialog.
        if (action == "renameClicked" || action == "deleteClicked")
            dialogs.answer(platform::DialogService::firstButton, QStringLiteral("Z"));
        choose(k.action, k.value);
        scheduler.runPending();
        EXPECT_EQ(names(), k.after);
    }

    // The running-apps row's own items.
    choose("runningShrinkClicked", QVariant());
    scheduler.runPending();
    // Checked in the settings and not in the stored rows, since the running-apps row has no entry
    // in customTabs. The same holds for its name below.
    EXPECT_TRUE(PanelMetrics::read(platform::SettingsStore::standard()).runningRowShrunk());
    dialogs.answer(platform::DialogService::firstButton, QStringLiteral("Open Now"));
    choose("renameRunningClicked", QVariant());
    scheduler.runPending();
    EXPECT_EQ(tiles::runningRowName(platform::SettingsStore::standard()), "Open Now");

    // A stored command's row moved while its menu was open: nothing.
    c->startup().customTabs = {CustomTab{.name = "A", .paths = {}},
                               CustomTab{.name = "B", .paths = {}}};
    c->startup().runningPosition = 2;
    c->panel().reload();
    ASSERT_EQ(c->panel().rows[1].name, "B");
    // Taken while B is at position 1. The choice is queued with that position, and after the swap
    // position 1 holds A.
    const contextActions::Target onB{
        *RowIdentity::of(c->panel().rows, 1, c->workspacesPart().activeWorkspaceID), std::nullopt};
    choose("hideRowClicked", 1, onB);
    std::swap(c->startup().customTabs[0], c->startup().customTabs[1]);
    c->panel().reload();
    scheduler.runPending();
    // Neither row carries the hidden mark: the operation did not hide A, which now stands at the
    // chosen position, nor did it follow B to its new place.
    EXPECT_EQ(names(), "B, A");
}

} // namespace
