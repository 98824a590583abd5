#include "view/ContextActions.h"

#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "platform/Icons.h"
#include "platform/Mounts.h"
#include "platform/Reveal.h"
#include "support/FakeDrives.h"
#include "support/FakePasteboard.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TileKinds.h"
#include "tiles/TileNames.h"
#include "tiles/TilesPart.h"
#include "view/ViewPart.h"
#include "workspaces/Workspace.h"
#include "workspaces/WorkspacesPart.h"

#include <QDir>
#include <QMap>
#include <QMenu>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

using contextActions::Kind;

platform::RunningApplication app() {
    return {.pid = 3, .bundlePath = "/apps/a.desktop"};
}

TEST(ContextActions, valuesAreCheckedStrictlyByKind) {
    struct Case {
        Kind kind;
        QVariant value;
        std::optional<QVariantList> expected;
    };
    const QUrl file = QUrl::fromLocalFile("/docs/a.txt");
    const Case cases[] = {
        {Kind::none, {}, QVariantList{}},
        {Kind::none, 5, QVariantList{}},
        {Kind::integer, 3, QVariantList{3}},
        {Kind::integer, "3", std::nullopt},
        {Kind::integer, 3.0, std::nullopt},
        {Kind::integer, true, std::nullopt},
        {Kind::integer, {}, std::nullopt},
        {Kind::number, 112.0, QVariantList{112.0}},
        {Kind::number, 112, std::nullopt},
        {Kind::text, "x", QVariantList{"x"}},
        {Kind::text, 1, std::nullopt},
        {Kind::fileURL, file, QVariantList{file}},
        {Kind::fileURL, QUrl("https://a.example"), std::nullopt},
        {Kind::fileURL, "/docs/a.txt", std::nullopt},
        {Kind::runningApp, "a", std::nullopt},
        {Kind::ints2, QVariantList{1, -1}, QVariantList{1, -1}},
        {Kind::ints2, QVariantList{1}, std::nullopt},
        {Kind::ints2, QVariantList{1, 2, 3}, std::nullopt},
        {Kind::ints2, QVariantList{1, "2"}, std::nullopt},
        {Kind::ints3, QVariantList{1, 2, 3}, QVariantList{1, 2, 3}},
        {Kind::ints3, QVariantList{1, 2, 3.0}, std::nullopt},
        {Kind::intText, QVariantList{2, "w"}, QVariantList{2, "w"}},
        {Kind::intText, QVariantList{"2", "w"}, std::nullopt},
        {Kind::intText, QVariantList{2, "w", "x"}, std::nullopt},
        {Kind::texts2, QVariantList{"f", "a"}, QVariantList{"f", "a"}},
        {Kind::texts2, QVariantList{"f", 1}, std::nullopt},
        {Kind::textIntBool, QVariantList{"plain", -1, true}, QVariantList{"plain", -1, true}},
        {Kind::textIntBool, QVariantList{"plain", -1, 1}, std::nullopt},
        {Kind::textIntBool, QVariantList{-1, "plain", true}, std::nullopt},
        // First and last only: what lies between is not looked at.
        {Kind::firstLastText, QVariantList{2, "Large"}, QVariantList{2, "Large"}},
        {Kind::firstLastText, QVariantList{2, "x", 7, "Large"}, QVariantList{2, "Large"}},
        {Kind::firstLastText, QVariantList{2}, std::nullopt},
        {Kind::firstLastText, QVariantList{"2", "Large"}, std::nullopt},
        {Kind::firstLastText, 2, std::nullopt},
        {Kind::firstLastBool, QVariantList{2, 0, false}, QVariantList{2, false}},
        {Kind::firstLastBool, QVariantList{2, "false"}, std::nullopt},
        // Anything but a text means "every hidden app".
        {Kind::textOrNothing, "id", QVariantList{"id"}},
        {Kind::textOrNothing, {}, QVariantList{QVariant()}},
        {Kind::textOrNothing, 4, QVariantList{QVariant()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contextActions::check(c.kind, c.value), c.expected)
            << int(c.kind) << " " << qPrintable(contextActions::describe(c.value));
    const QVariant running = QVariant::fromValue(app());
    ASSERT_TRUE(contextActions::check(Kind::runningApp, running));
    EXPECT_EQ(contextActions::check(Kind::runningApp, running)
                  ->at(0)
                  .value<platform::RunningApplication>()
                  .pid,
              3);
}

TEST(ContextActions, theTableHoldsEveryActionOnce) {
    const QStringList names = contextActions::names();
    EXPECT_EQ(names.size(), 53);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 53);
    EXPECT_FALSE(contextActions::kindOf("noSuchClicked"));
    EXPECT_EQ(contextActions::kindOf("copyRowToWorkspaceClicked"), Kind::intText);
}

class Chosen : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setRevealer([this](const QString& path) { revealed << path; });
        c->startup().customTabs = {CustomTab{.name = "A", .paths = {"/a1"}},
                                   CustomTab{.name = "B", .paths = {"/b1", "/b2"}}};
        c->rows = {rowA(), rowB()};
    }
    void TearDown() override { platform::setRevealer({}); }

    static SwitcherRow rowA() {
        return SwitcherRow("A", {SwitcherItem{.name = "a1", .pinnedPath = "/a1"}}, 0);
    }
    static SwitcherRow rowB() {
        return SwitcherRow("B",
                           {SwitcherItem{.name = "b1", .pinnedPath = "/b1"},
                            SwitcherItem{.name = "b2", .pinnedPath = "/b2"}},
                           1);
    }
    void choose(const char* action, const QVariant& value,
                const std::optional<contextActions::Target>& target = std::nullopt) {
        contextActions::choose(&c->view(), action, value, target);
    }
    test::FakeScheduler& scheduler = *test::env().scheduler;
    std::unique_ptr<QuillomarController> c = std::make_unique<QuillomarController>();
    QStringList revealed;
};

TEST_F(Chosen, aGoodValueQueuesOneCallAndABadOneNothing) {
    const QString path = test::writeFile("docs/a.txt", "a");
    choose("showInFinderClicked", QUrl::fromLocalFile(path));
    EXPECT_TRUE(revealed.isEmpty()); // not before the loop turns
    scheduler.runPending();
    EXPECT_EQ(revealed, QStringList{path});

    const double before = PanelMetrics::current().spacingSetting();
    for (const QVariant& bad : {QVariant(91), QVariant("91"), QVariant()})
        choose("spacingClicked", bad);
    choose("showInFinderClicked", QUrl("https://a.example"));
    EXPECT_EQ(scheduler.pendingCount(), 0);
    choose("spacingClicked", 91.0);
    scheduler.runPending();
    EXPECT_EQ(PanelMetrics::current().spacingSetting(), 91.0);
    EXPECT_NE(before, 91.0);

    // Values of the wrong kind for the recent-files actions queue nothing.
    choose("clearRecentClicked", "1");
    choose("openRecentClicked", QVariantList{"/docs/a.txt"});
    choose("recentScopeClicked", QVariantList{0, "yes"});
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(Chosen, aCallWaitingWhenTheControllerGoesDoesNothing) {
    choose("showInFinderClicked", QUrl::fromLocalFile(test::writeFile("docs/a.txt", "a")));
    c.reset();
    scheduler.runPending();
    EXPECT_TRUE(revealed.isEmpty());
}

TEST_F(Chosen, aRebuildWhileTheMenuIsOpenCannotTurnTheChoiceOntoAnotherRow) {
    const QString ws = c->workspacesPart().activeWorkspaceID;
    const contextActions::Target onB{*RowIdentity::of(c->rows, 1, ws), QString("/b1")};
    const SwitcherRow running("Running Apps", {});

    // An application started: the running-apps row now stands first.
    choose("addSeparatorClicked", QVariantList{1, 0}, onB);
    c->rows = {running, rowA(), rowB()};
    scheduler.runPending();
    EXPECT_EQ(c->startup().customTabs[0].paths, QStringList{"/a1"});
    ASSERT_EQ(c->startup().customTabs[1].paths.size(), 3);
    EXPECT_TRUE(c->startup().customTabs[1].paths[0].startsWith(tiles::separatorPrefix));

    // The row is gone, or its tile is no longer where it was: nothing.
    c->rows = {rowA(), rowB()};
    const contextActions::Target again{*RowIdentity::of(c->rows, 1, ws), QString("/b2")};
    choose("addSeparatorClicked", QVariantList{1, 1}, again);
    c->rows = {rowA()};
    scheduler.runPending();
    choose("addSeparatorClicked", QVariantList{1, 1}, again);
    SwitcherRow moved = rowB();
    std::swap(moved.items[0], moved.items[1]);
    c->rows = {rowA(), moved};
    scheduler.runPending();
    EXPECT_EQ(c->startup().customTabs[1].paths.size(), 3);

    // A colour from the row's colour menu follows its row the same way.
    c->rows = {rowA(), rowB()};
    const contextActions::Target colourOfB{*RowIdentity::of(c->rows, 1, ws), std::nullopt};
    choose("colorChosen", QVariantList{1, "Red"}, colourOfB);
    c->rows = {running, rowA(), rowB()};
    scheduler.runPending();
    EXPECT_EQ(c->startup().customTabs[1].color, "Red");
    EXPECT_FALSE(c->startup().customTabs[0].color);
}

TEST_F(Chosen, theRunningAppsDriveAndNewRowActionsReachTheirOperations) {
    using Hidden = TilesPart::HiddenRunningApp;
    const auto hidden = [] { return TilesPart::hiddenRunningApps(platform::services::current()); };
    platform::RunningApplication term{
        .pid = 4, .bundleIdentifier = "org.x.Term", .localizedName = "Term"};
    platform::RunningApplication mail{
        .pid = 5, .bundleIdentifier = "org.x.Mail", .localizedName = "Mail"};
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
    for (const auto& s : sizes) {
        choose("driveSizeClicked", s.value);
        scheduler.runPending();
        EXPECT_EQ(c->startup().customTabs[1].driveIconSize, s.size)
            << contextActions::describe(s.value).toStdString();
    }

    test::FakeDrives drives;
    drives.volumes = std::vector<platform::Volume>{
        {.path = "/Volumes/Stick", .name = "Stick", .isInternal = false, .isLocal = true}};
    choose("ejectClicked", QUrl::fromLocalFile("/Volumes/Stick"));
    choose("ejectClicked", QVariantList{"/Volumes/Stick"});
    EXPECT_EQ(scheduler.pendingCount(), 0);
    choose("ejectClicked", "/Volumes/Stick");
    scheduler.runPending();
    ASSERT_TRUE(test::waitFor([&] { return !drives.ejected().isEmpty(); }));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000)); // done with the fake
    EXPECT_EQ(drives.ejected(), QStringList{"/Volumes/Stick"});

    // The new-row commands ask for the row's name first.
    choose("newDrivesRowClicked", {});
    choose("newRunningAndDrivesRowClicked", {});
    scheduler.runPending();
    ASSERT_EQ(test::env().dialogs->shown().size(), 2u);
    EXPECT_EQ(test::env().dialogs->shown()[0].title, "Name for the new hard drives row");
}

TEST_F(Chosen, aStoredRowsChoiceIsDroppedOnceThatRowIsGone) {
    const QString ws = c->workspacesPart().activeWorkspaceID;
    const contextActions::Target onB{*RowIdentity::of(c->rows, 1, ws), std::nullopt};
    choose("driveSizeClicked", QVariantList{1, "Large"}, onB);
    c->rows = {rowA()}; // B went while the menu was open
    scheduler.runPending();
    EXPECT_FALSE(c->startup().customTabs[1].driveIconSize);

    // A choice about no row at all still runs.
    const double before = PanelMetrics::current().spacingSetting();
    choose("spacingClicked", before == 91.0 ? 100.0 : 91.0, onB);
    scheduler.runPending();
    EXPECT_NE(PanelMetrics::current().spacingSetting(), before);

    c->rows = {rowA(), rowB()};
    choose("driveSizeClicked", QVariantList{1, "Large"}, onB);
    scheduler.runPending();
    EXPECT_EQ(c->startup().customTabs[1].driveIconSize, "Large");
}

// The menu on screen, through the controller's own answers: names shown as
// they are (an "&" is no mnemonic, a line break a blank), a hidden app that
// runs shows its entry's icon, missing operations are disabled, and a chosen
// item reaches its operation.
TEST_F(Chosen, theMenuOnScreenShowsNamesAsTheyAreAndReachesItsOperations) {
    const QString entry = test::writeFile("apps/term.desktop", "[Desktop Entry]\nName=T\n");
    platform::RunningApplication term{.pid = 4,
                                      .bundleIdentifier = "org.x.Term",
                                      .bundlePath = entry,
                                      .localizedName = "Tom & Jerry\nTerm"};
    test::env().runningApplications->apps = {term};
    c->tiles().hideFromRunningApps(term);
    c->tiles().hideFromRunningApps(
        {.pid = 5, .bundleIdentifier = "org.x.Gone", .localizedName = "Gone"});
    c->rows = {SwitcherRow("Running Apps",
                           {SwitcherItem{.name = *term.localizedName, .runningApp = term}}),
               rowA(), rowB()};

    QMenu menu;
    c->view().buildContextMenu(menu, TileRef{0, 0}, 0);
    QMap<QString, QAction*> byTitle;
    std::function<void(const QMenu&)> collect = [&](const QMenu& m) {
        for (QAction* a : m.actions()) {
            byTitle.insert(a->text(), a);
            if (a->menu())
                collect(*a->menu());
        }
    };
    collect(menu);
    ASSERT_TRUE(byTitle.contains("Hide “Tom && Jerry Term” from Running Apps"))
        << qPrintable(QStringList(byTitle.keys()).join(" | "));
    ASSERT_TRUE(byTitle.contains("Tom && Jerry Term") && byTitle.contains("Gone"));
    EXPECT_FALSE(byTitle["Tom && Jerry Term"]->icon().isNull()) << "it runs: its entry's icon";
    EXPECT_TRUE(byTitle["Gone"]->icon().isNull());
    EXPECT_TRUE(byTitle["Show in Finder"]->isEnabled());
    EXPECT_TRUE(byTitle["Rename Row…"]->isEnabled());
    ASSERT_TRUE(byTitle.contains("Row for Recent Files…"));
    EXPECT_TRUE(byTitle["Row for Recent Files…"]->isEnabled());

    byTitle["Tom && Jerry Term"]->trigger();
    scheduler.runPending();
    EXPECT_EQ(TilesPart::hiddenRunningApps(platform::services::current()),
              (std::vector<TilesPart::HiddenRunningApp>{{"org.x.Gone", "Gone"}}));
}

// A recent-files row's menu ticks what its stored row holds, and the other
// workspaces are offered to copy a row to.
TEST_F(Chosen, theRecentRowsMenuReadsItsStoredRowAndOffersTheOtherWorkspaces) {
    c->startup().customTabs = {CustomTab{.name = "Recent",
                                         .paths = {},
                                         .recentFiles = true,
                                         .recentRowAppsOnly = true,
                                         .recentIconSize = "Large",
                                         .recentOnlyApp = "/apps/writer.desktop",
                                         .recentUngrouped = true}};
    SwitcherRow recent("Recent", {}, 0);
    recent.isRecent = true;
    c->rows = {recent};
    Workspace home, work;
    home.id = c->workspacesPart().activeWorkspaceID;
    home.name = "Home";
    work.id = "w2";
    work.name = "Work";
    c->workspacesPart().workspaces = {home, work};
    QMenu menu;
    c->view().buildContextMenu(menu, std::nullopt, 0);
    QStringList shown;
    std::function<void(const QMenu&, const QString&)> collect = [&](const QMenu& m,
                                                                    const QString& in) {
        for (const QAction* a : m.actions()) {
            if (a->isSeparator())
                continue;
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
    EXPECT_FALSE(shown.contains("Copy Row to Workspace > Home [off]"));
}

// Icons that say which paths they were asked for.
struct AskedIcons final : platform::Icons {
    AskedIcons() { platform::Icons::setShared(this); }
    ~AskedIcons() override { platform::Icons::setShared(nullptr); }
    QIcon iconFor(const QString& path, const platform::files::Look&) override {
        asked << path;
        return QIcon();
    }
    QIcon trashIcon(bool) override { return {}; }
    QIcon browserIcon() override { return {}; }
    QStringList asked;
};

TEST_F(Chosen, nothingOnANetworkFileSystemIsLookedAtForTheMenu) {
    AskedIcons icons;
    QString networkRoot = "/net";
    c->tiles().networkEntries.mountTable = [&networkRoot] {
        return platform::mounts::MountTable(
            std::vector<platform::mounts::Mount>{{.point = networkRoot, .type = "nfs4"}});
    };
    c->tiles().networkEntries.refreshMounts();
    const QString local = test::writeFile("docs/a.txt", "a");
    const QString group =
        *tiles::encodeGroup({.id = "G", .name = "Work", .paths = {local, "/net/nas/b.pdf"}});
    c->rows = {SwitcherRow("A",
                           {SwitcherItem{.name = "Work", .pinnedPath = group},
                            SwitcherItem{.name = "Disk", .pinnedPath = "/"}},
                           0)};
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
    c->tiles().networkEntries.refreshMounts();
    EXPECT_FALSE(titles().contains("Drive Icon Size"));
}

TEST_F(Chosen, rowEditingChoicesRunOnTheRowTheMenuWasOpenedFor) {
    const QString ws = c->workspacesPart().activeWorkspaceID;
    const contextActions::Target onB{*RowIdentity::of(c->rows, 1, ws), QString("/b2")};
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
        dialogs.answer(platform::DialogService::firstButton, "N");
        choose(k.action, k.value, onB);
        scheduler.runPending();
        QStringList names;
        for (const CustomTab& tab : c->startup().customTabs)
            names << tab.name;
        EXPECT_EQ(names, k.expected) << k.action;
        while (dialogs.scriptedLeft() > 0) // the name nobody was asked for
            dialogs.simpleAlert({}, {});
    }
    SetUp();
    choose("removeClicked", QVariantList{1, 1}, onB);
    scheduler.runPending();
    EXPECT_EQ(c->startup().customTabs[1].paths, QStringList{"/b1"});

    // A stored row that changed while the menu was open is left alone.
    SetUp();
    const contextActions::Target before{*RowIdentity::of(c->rows, 1, ws), std::nullopt};
    choose("duplicateRowClicked", 1, before);
    choose("copyRowToWorkspaceClicked", QVariantList{1, "w2"}, before);
    c->startup().customTabs[1].name = "Renamed";
    c->rows[1] = SwitcherRow("Renamed", {}, 1);
    scheduler.runPending();
    EXPECT_EQ(c->startup().customTabs.size(), 2u);
    EXPECT_TRUE(c->workspacesPart().workspaces[1].tabs.empty());

    c->rows[1] = rowB();
    c->startup().customTabs[1].name = "B";
    choose("copyRowToWorkspaceClicked", QVariantList{1, "w2"}, before);
    scheduler.runPending();
    ASSERT_EQ(c->workspacesPart().workspaces[1].tabs.size(), 1u);
    EXPECT_EQ(c->workspacesPart().workspaces[1].tabs[0].name, "B");
}

TEST(FinderAddress, aTileStandsForItsLocalFileOnly) {
    const platform::RunningApplication running = app();
    struct Case {
        const char* what;
        SwitcherItem item;
        std::optional<QString> expected;
    } const cases[] = {
        {"a file's url", {.filePath = "/docs/a b.txt", .pinnedPath = "/x"}, "/docs/a b.txt"},
        {"a running app's bundle", {.runningApp = running}, "/apps/a.desktop"},
        {"an entry alone", {.pinnedPath = "/docs/c"}, "/docs/c"},
        {"a website entry", {.pinnedPath = "https://a.example"}, std::nullopt},
        {"a launch group", {.pinnedPath = tiles::groupPrefix + "x"}, std::nullopt},
        {"a separator", {.pinnedPath = "/docs/c", .isSeparator = true}, std::nullopt},
        {"the Show All tile", {.pinnedPath = showAllEntry}, std::nullopt},
        {"nothing at all", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> url = ViewPart::finderURL(c.item);
        EXPECT_EQ(url ? std::optional(url->toLocalFile()) : std::nullopt, c.expected) << c.what;
    }
}

TEST_F(Chosen, theSelectedTilesFileIsRevealedOrCopiedAndNothingElse) {
    test::FakePasteboard board;
    test::BeepCounter beeps;
    const QString folder = QFileInfo(test::writeFile("docs/keep", "")).absolutePath();
    c->rows = {SwitcherRow("A",
                           {SwitcherItem{.filePath = folder + "/", .pinnedPath = folder},
                            SwitcherItem{.pinnedPath = "https://a.example"}},
                           0)};
    c->selRow = 0;
    c->selCol = 0;
    c->copySelectedPath();
    EXPECT_EQ(board.text, folder); // no trailing slash
    c->revealSelectedInFinder();
    EXPECT_EQ(revealed, QStringList{folder});
    EXPECT_EQ(beeps.take(), 0);

    board.text = "before";
    for (const TileRef sel : {TileRef{0, 1}, TileRef{0, 2}, TileRef{-1, -1}, TileRef{3, 0}}) {
        c->selRow = sel.row;
        c->selCol = sel.col;
        EXPECT_FALSE(c->view().selectedItemURL());
        c->copySelectedPath();
        c->revealSelectedInFinder();
        EXPECT_EQ(beeps.take(), 2) << sel.row << "," << sel.col;
    }
    EXPECT_EQ(board.text, "before");
    EXPECT_EQ(revealed.size(), 1);
}

} // namespace

TEST_F(Chosen, theRowCommandsReachTheirOperations) {
    auto& dialogs = *test::env().dialogs;
    const auto names = [this] {
        QStringList out;
        for (const CustomTab& t : c->startup().customTabs)
            out << t.name + (t.pairID ? "+" : "") + (t.hidden.value_or(false) ? " hidden" : "") +
                       (t.shrunk.value_or(false) ? " shrunk" : "");
        return out.join(", ");
    };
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
    for (const Case& k : cases) {
        SCOPED_TRACE(k.action);
        c->startup().customTabs = {CustomTab{.name = "A", .paths = {"/a1"}},
                                   CustomTab{.name = "B", .paths = {"/b1", "/b2"}}};
        if (k.paired)
            c->startup().customTabs[0].pairID = c->startup().customTabs[1].pairID = QString("P");
        if (QLatin1String(k.action) == QLatin1String("expandRowClicked"))
            c->startup().customTabs[0].shrunk = true;
        c->startup().runningPosition = 2;
        c->reload();
        EXPECT_TRUE(contextActions::built(k.action));
        const QString action = QLatin1String(k.action);
        if (action == "renameClicked" || action == "deleteClicked")
            dialogs.answer(platform::DialogService::firstButton, QStringLiteral("Z"));
        choose(k.action, k.value);
        scheduler.runPending();
        EXPECT_EQ(names(), k.after);
    }

    // The running-apps row's own items.
    choose("runningShrinkClicked", QVariant());
    scheduler.runPending();
    EXPECT_TRUE(PanelMetrics::current().runningRowShrunk());
    dialogs.answer(platform::DialogService::firstButton, QStringLiteral("Open Now"));
    choose("renameRunningClicked", QVariant());
    scheduler.runPending();
    EXPECT_EQ(tiles::runningRowName(platform::SettingsStore::standard()), "Open Now");

    // A stored command's row moved while its menu was open: nothing.
    c->startup().customTabs = {CustomTab{.name = "A", .paths = {}},
                               CustomTab{.name = "B", .paths = {}}};
    c->startup().runningPosition = 2;
    c->reload();
    ASSERT_EQ(c->rows[1].name, "B");
    const contextActions::Target onB{
        *RowIdentity::of(c->rows, 1, c->workspacesPart().activeWorkspaceID), std::nullopt};
    choose("hideRowClicked", 1, onB);
    std::swap(c->startup().customTabs[0], c->startup().customTabs[1]);
    c->reload();
    scheduler.runPending();
    EXPECT_EQ(names(), "B, A");
}
