// How the controller meets the search field and commands part's needs with
// the other parts: the panel follows what the search pass publishes, the
// file look-up runs in the search part, Return opens the tile the pass
// selected, and a plan's row changes, undo steps, storing, display and
// workspace switch land in the parts that own them.
#include "app/StartupPart.h"
#include "commands/CommandsPart.h"
#include "commands/WrittenRows.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "search/SearchPart.h"
#include "support/TestEnvironment.h"
#include "workspaces/Workspace.h"
#include "workspaces/WorkspacesPart.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using A = AIPlan::Action;
using test::row;
using test::writtenRows;

// Puts two made-up rows straight into the panel and types over them, so these tests need no stored
// rows. Results are read from the panel, not from the search pass, to show that the controller
// carried them across.
struct CommandsNeedsMet : ::testing::Test {
    QuillomarController c;

    void SetUp() override {
        // The panel is built first because status() reads its count label.
        c.panel().buildPanel();
        c.panel().rows = test::searchedRows();
    }
    void type(const QString& text) {
        c.commands().setSearchText(text);
        // Runs the search pass at once, so the selection and status are ready when type() returns.
        c.commands().applySearch(false);
    }
    QString status() const { return c.panel().searchCountLabel->text(); }
    std::pair<int, int> selected() const { return {c.panel().selRow, c.panel().selCol}; }
};

TEST_F(CommandsNeedsMet, thePanelFollowsWhatThePassPublishes) {
    type("ma");
    // Column 2 is Mail, after Gmail at 0 and the separator at 1. Gmail comes earlier but has "ma"
    // only inside its name. The separator is called "mail" too, yet the count of 3 leaves it out.
    EXPECT_EQ(selected(), std::pair(0, 2));
    EXPECT_EQ(status(), "3 matches · Return opens");
    EXPECT_EQ(status(), c.commands().searchReading.status);
    type("maps");
    EXPECT_EQ(selected(), std::pair(1, 2));
    // An empty text publishes no selection: the panel keeps its own.
    c.commands().searchBarKept = true;
    // With the search bar kept open, an empty text still has a status line to show, while the
    // selection stays on Maps from the search before.
    type("");
    EXPECT_EQ(selected(), std::pair(1, 2));
    EXPECT_EQ(status(), "PRESS ESC KEY TO CLOSE SEARCH BAR");
    type("z");
    // No match is published as a selection of its own, -1 and -1, unlike the empty text, which
    // leaves the panel's selection alone.
    EXPECT_EQ(selected(), std::pair(-1, -1));
    EXPECT_EQ(status(), "No matches · Alt+Return searches the web");
}

TEST_F(CommandsNeedsMet, theLookUpRunsInTheSearchPartAndSaysItsWord) {
    type("Zebra Report");
    // No tile matches, so a file look-up starts. It is held in lower case and with no particular
    // kind of file.
    EXPECT_EQ(c.search().spotlightLooking, (SearchPart::Looking{"zebra report", FindKind::any}));
    EXPECT_EQ(status(), "Searching your Mac…");
    type("ma");
    // A text that matches tiles ends the look-up, and the status goes back to counting matches.
    EXPECT_FALSE(c.search().spotlightLooking);
    EXPECT_EQ(status(), "3 matches · Return opens");
}

TEST_F(CommandsNeedsMet, returnOpensTheTileThePassSelected) {
    type("maps");
    // Return acts on the panel's selection, which the pass moved to Maps, and opens that tile's
    // pinned address.
    c.returnPressed();
    EXPECT_EQ(test::env().launcher->opened, std::vector<QUrl>{QUrl("https://maps.example/")});
}

// A plan carried out over the stored rows of the running program.
struct PlanComposed : ::testing::Test {
    QuillomarController c;
    // Some text must be in the search field before a plan runs, or a plan that clears the search
    // could not be told from one that leaves it.
    const QString typed = QStringLiteral("what was typed");

    void SetUp() override {
        c.panel().buildPanel();
        c.panel().show();
    }
    // Sets the starting point for a plan: the rows and the running apps' position first, then the
    // panel reloaded from them, and the search last, so that it runs over the new rows.
    void store(const QStringList& rows, int running = 0) {
        c.startup().customTabs.clear();
        for (const QString& r : rows)
            c.startup().customTabs.push_back(row(r));
        c.startup().runningPosition = running;
        // Emptied so that a step found afterwards can only come from the plan under test.
        c.startup().undoSnapshots.clear();
        c.panel().reload();
        c.commands().setSearchText(typed);
        c.commands().applySearch(false);
    }
    QString undoName() const {
        return c.startup().undoSnapshots.empty() ? QString()
                                                 : c.startup().undoSnapshots.back().what;
    }
};

using test::PlanCase;

// The rows change, one undo step is taken, the rows are stored in the
// settings file and displayed, whether the executor or the row operations
// it asks for change them.
TEST_F(PlanComposed, changesAreStoredDisplayedAndUndoable) {
    // A plan can change nothing in two ways. Hiding or shrinking every row is understood but has
    // no effect, and the search is cleared; a plan for a row that does not exist leaves the search
    // as typed. Removing row A of A, B, C moves the running apps from position 2 to 1.
    const std::vector<PlanCase> cases{
        {"rename",
         {"Mail", "Work"},
         {.action = A::renameRow, .targetRow = "the work row", .newName = "Home"},
         {"Mail", "Home"},
         "Rename Row",
         true},
        {"removing a row before the running apps moves them up",
         {"A", "B", "C"},
         {.action = A::deleteRow, .targetRow = "a"},
         {"B", "C"},
         "Remove Row",
         true,
         2,
         1},
        {"hiding every row hides none",
         {"A", "B"},
         {.action = A::hideRow, .targetRow = "*"},
         {"A", "B"},
         "",
         true},
        {"shrinking every row shrinks none",
         {"A", "B"},
         {.action = A::shrinkRow, .targetRow = "*"},
         {"A", "B"},
         "",
         true},
        {"showing every row",
         {"A/h", "B", "C/h"},
         {.action = A::showRow, .targetRow = "*"},
         {"A", "B", "C"},
         "Show All Rows",
         true},
        {"expanding every row",
         {"A/s", "B/s"},
         {.action = A::expandRow, .targetRow = "*"},
         {"A", "B"},
         "Expand All Rows",
         true},
        {"the exact name first, though it comes second",
         {"work", "Work"},
         {.action = A::hideRow, .targetRow = "Work"},
         {"work", "Work/h"},
         "Hide Row",
         true},
        {"else the row the words name",
         {"Mail", "Work"},
         {.action = A::shrinkRow, .targetRow = "the mail row"},
         {"Mail/s", "Work"},
         "Shrink Row",
         true},
        {"one hidden row shown",
         {"Mail/h", "Work/h"},
         {.action = A::showRow, .targetRow = "Work"},
         {"Mail/h", "Work"},
         "Show Row",
         true},
        {"a visibility plan for no row",
         {"Mail"},
         {.action = A::hideRow, .targetRow = "Photos"},
         {"Mail"},
         "",
         false},
    };
    for (const PlanCase& k : cases) {
        SCOPED_TRACE(k.what);
        store(k.rows, k.running);
        c.commands().carryOut(k.plan);
        EXPECT_EQ(writtenRows(c.startup().customTabs), k.after);
        EXPECT_EQ(undoName(), k.undo);
        // One step even when several rows change, as when A and C are both shown again, so a
        // single undo takes the whole plan back.
        EXPECT_EQ(c.startup().undoSnapshots.size(), k.undo.isEmpty() ? 0u : 1u);
        EXPECT_EQ(c.commands().searchText().isEmpty(), k.searchCleared);
        EXPECT_EQ(c.startup().runningPosition, k.runningAfter);
        // Checked for plans that change something, since store() sets the rows in memory and does
        // not itself ask for them to be saved.
        if (!k.undo.isEmpty()) {
            // Stored, and displayed.
            EXPECT_EQ(platform::SettingsStore::standard().data(StartupPart::tabsKey),
                      CustomTab::encodeList(c.startup().customTabs));
            // Shown rows without a stored index are skipped. The rest are traced back to their
            // stored names, so a hidden row must be missing from this list and any other present.
            QStringList shown;
            for (const SwitcherRow& r : c.panel().rows)
                if (r.customIndex)
                    shown << c.startup().customTabs[size_t(*r.customIndex)].name;
            for (const CustomTab& tab : c.startup().customTabs)
                EXPECT_EQ(shown.contains(tab.name), !tab.hidden.value_or(false))
                    << tab.name.toStdString();
        }
    }
}

TEST_F(PlanComposed, aSplitRowsPartsShareANewLineIdentifier) {
    store({"Work"});
    c.commands().carryOut({.action = A::createRows, .splitParts = 2});
    ASSERT_EQ(c.startup().customTabs.size(), 3u);
    // Row 0 is the "Work" that was there before; the two parts are added after it, at 1 and 2, and
    // must carry the same identifier.
    const std::optional<QString> pair = c.startup().customTabs[1].pairID;
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->size(), 36);
    EXPECT_EQ(c.startup().customTabs[2].pairID, pair);
    EXPECT_EQ(undoName(), "Create Split Row");
}

TEST_F(PlanComposed, switchesToTheWorkspaceItNames) {
    Workspace home;
    home.id = "H";
    home.name = "Home";
    home.tabs = {row("At Home")};
    Workspace office;
    office.id = "O";
    office.name = "Office";
    office.tabs = {row("Desk")};
    c.workspacesPart().workspaces = {office, home};
    c.workspacesPart().activeWorkspaceID = "O";
    // The live rows are made to match the active workspace, Office, before any switch.
    store({"Desk"});
    // An unknown name changes nothing: the active workspace stays and the typed text is kept.
    c.commands().carryOut({.action = A::switchWorkspace, .workspace = "nowhere"});
    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "O");
    EXPECT_EQ(c.commands().searchText(), typed);
    c.commands().carryOut({.action = A::switchWorkspace, .workspace = "home workspace"});
    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "H");
    // Switching replaces the live rows with those of the workspace, so "Desk" is gone and "At
    // Home" stands in its place.
    EXPECT_EQ(writtenRows(c.startup().customTabs), QStringList{"At Home"});
    EXPECT_TRUE(c.commands().searchText().isEmpty());
}

} // namespace
