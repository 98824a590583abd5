// The plan executor over rows the test stores: what each action changes, the
// undo step it takes, where the running-apps row goes, and what it leaves
// alone when the words name nothing. The part stands alone on its fake needs;
// the row operations and the workspace switch it asks for are recorded.
#include "commands/CommandsPart.h"
#include "commands/FakeCommandsNeeds.h"
#include "commands/WrittenRows.h"
#include "language/Languages.h"
#include "model/CustomTab.h"
#include "support/TestEnvironment.h"
#include "workspaces/Workspace.h"

#include <QDir>
#include <QLabel>
#include <climits>
#include <gtest/gtest.h>

namespace {

using A = AIPlan::Action;
using test::row;
using test::writtenRows;

// The part on its needs, keeping what it stored and each undo step with the
// stored rows it would give back.
struct Commands : test::FakeCommands {
    // Each entry pairs the name of an undo step with the written form of the rows at the moment
    // rememberRowEdit was called. The executor has to take the step before it edits, so second
    // should hold the old rows; a step taken too late would show the new ones.
    std::vector<std::pair<QString, QStringList>> undo;
    std::vector<std::vector<CustomTab>> saves;
    void rememberRowEdit(const QString& what) override {
        // The base still has to run, because it puts the call into calls, where the order of the
        // steps is checked.
        FakeCommands::rememberRowEdit(what);
        undo.emplace_back(what, writtenRows(stored));
    }
    void storeRows() override {
        FakeCommands::storeRows();
        // A copy, so that a row changed after storeRows shows up as a difference between this
        // entry and stored.
        saves.push_back(stored);
    }
};

struct Executor : ::testing::Test {
    QLabel statusLine;
    Commands c;

    void SetUp() override { c.count = &statusLine; }
    // Gives the part a known start: rows in the written form, such as "Work/Grey" or "A/h", the
    // place of the running apps, and empty records. The table tests call it for each case, so
    // nothing left by the case before can meet an expectation. It leaves spaces and rows alone, so
    // a test may set those before or after it.
    void store(const QStringList& rows, int running = 0) {
        c.stored.clear();
        for (const QString& r : rows)
            c.stored.push_back(row(r));
        c.runningPosition = running;
        c.undo.clear();
        c.saves.clear();
        c.calls.clear();
        statusLine.clear();
    }
    // Empty when no step was taken, which is how the tables write a plan that changes nothing.
    QString undoName() const { return c.undo.empty() ? QString() : c.undo.back().first; }
    // The recorded argument is part of the match: a clearSearch call with another argument does
    // not count.
    bool searchCleared() const { return c.calls.contains("clearSearch false"); }
    // The calls of the row operations and the workspace switch.
    QStringList operations() const {
        // The calls keep the order they were made in. The blank after the name belongs to the
        // match, so a call whose name merely begins the same way is left out.
        QStringList out;
        for (const QString& call : c.calls)
            for (const char* name : {"hideRow", "showRow", "setRowShrunk", "switchWorkspace"})
                if (call.startsWith(QLatin1String(name) + u' '))
                    out << call;
        return out;
    }
};

using test::PlanCase;

// Covers the actions that edit the rows directly, and those that must leave them untouched. In
// this table a plan either does all of its work (one undo step, one save, the search cleared) or
// none of it, so an empty undo name goes with a search that stays.
TEST_F(Executor, carriesOutEachActionAsOneUndoStep) {
    // Default names are compared without case and numbered past those taken: with "New Row" and
    // "New Row 3" there, three more become 2, 4 and 5. Given names may repeat. Each line break or
    // control becomes one blank before trimming, so the \r\n inside "Play\r\nTime" leaves two
    // blanks. The last two numbers of a case are the running-apps place before and after: with A,
    // B, C and place 2, removing A gives 1, while place 3 drops to 2 because two rows remain.
    const std::vector<PlanCase> cases{
        // New rows.
        {"one default row", {}, {.action = A::createRows}, {"New Row"}, "Create Row", true},
        {"a default name taken in any case",
         {"new row"},
         {.action = A::createRows, .rowCount = 1},
         {"new row", "New Row 2"},
         "Create Row",
         true},
        {"three defaults skip the names taken, their own included",
         {"New Row", "New Row 3"},
         {.action = A::createRows, .rowCount = 3},
         {"New Row", "New Row 3", "New Row 2", "New Row 4", "New Row 5"},
         "Create Rows",
         true},
        {"given names trimmed, a blank one defaulted, none made unique",
         {"Work"},
         {.action = A::createRows, .rowCount = 3, .rowNames = {" Work\t", " \t ", "Work"}},
         {"Work", "Work", "New Row", "Work"},
         "Create Rows",
         true},
        {"line breaks and controls in a name become blanks",
         {},
         {.action = A::createRows, .rowNames = {QStringLiteral("\nPlay\r\nTime\u0007\u2028")}},
         {"Play  Time"},
         "Create Row",
         true},
        {"only line breaks: the default name",
         {},
         {.action = A::createRows, .rowNames = {"\n\r\n"}},
         {"New Row"},
         "Create Row",
         true},
        {"the lowest count makes one row",
         {},
         {.action = A::createRows, .rowCount = INT_MIN},
         {"New Row"},
         "Create Row",
         true},
        {"one part is no split",
         {},
         {.action = A::createRows, .rowCount = 2, .rowNames = {"A", "B"}, .splitParts = 1},
         {"A", "B"},
         "Create Rows",
         true},
        {"a negative split is no split",
         {},
         {.action = A::createRows, .rowCount = 1, .rowNames = {"A"}, .splitParts = INT_MIN},
         {"A"},
         "Create Row",
         true},
        // Renaming.
        {"rename, the new name trimmed",
         {"Mail", "Work"},
         {.action = A::renameRow,
          .targetRow = "the work row",
          .newName = QStringLiteral(" Home\n")},
         {"Mail", "Home"},
         "Rename Row",
         true},
        {"an empty new name renames nothing",
         {"Work"},
         {.action = A::renameRow, .targetRow = "Work", .newName = QStringLiteral("\n \t")},
         {"Work"},
         "",
         false},
        {"rename of no row",
         {"Work"},
         {.action = A::renameRow, .targetRow = "Play", .newName = "Home"},
         {"Work"},
         "",
         false},
        {"a star names no row to rename",
         {"A*B"},
         {.action = A::renameRow, .targetRow = "*", .newName = "Home"},
         {"A*B"},
         "",
         false},
        // Removing, with the running-apps row's place.
        {"removing a row before the running apps moves them up",
         {"A", "B", "C"},
         {.action = A::deleteRow, .targetRow = "a"},
         {"B", "C"},
         "Remove Row",
         true,
         2,
         1},
        {"removing the last row caps the place",
         {"A", "B", "C"},
         {.action = A::deleteRow, .targetRow = "c"},
         {"A", "B"},
         "Remove Row",
         true,
         3,
         2},
        {"removing a row after the running apps leaves them",
         {"A", "B", "C"},
         {.action = A::deleteRow, .targetRow = "C"},
         {"A", "B"},
         "Remove Row",
         true,
         1,
         1},
        {"a star removes no row",
         {"A*", "B"},
         {.action = A::deleteRow, .targetRow = "*"},
         {"A*", "B"},
         "",
         false},
        // Colours.
        {"a French colour word",
         {"Work"},
         {.action = A::colorRow, .targetRow = "work", .color = "gris"},
         {"Work/Grey"},
         "Row Color",
         true},
        {"no colour",
         {"Work/Blue"},
         {.action = A::colorRow, .targetRow = "work", .color = "none"},
         {"Work"},
         "Row Color",
         true},
        {"a hex code is no colour word",
         {"Work"},
         {.action = A::colorRow, .targetRow = "work", .color = "#FF0000"},
         {"Work"},
         "",
         false},
        {"a colour for no row",
         {"Work"},
         {.action = A::colorRow, .targetRow = "play", .color = "red"},
         {"Work"},
         "",
         false},
        // The assistant's writing actions and the unknown one.
        {"rewrite", {"Mail"}, {.action = A::rewrite, .textToRewrite = "x"}, {"Mail"}, "", false},
        {"translate", {"Mail"}, {.action = A::translate, .language = "fr"}, {"Mail"}, "", false},
        {"compose", {"Mail"}, {.action = A::compose}, {"Mail"}, "", false},
        {"unknown", {"Mail"}, {.action = A::unknown}, {"Mail"}, "", false},
    };
    for (const PlanCase& k : cases) {
        // The expectations below are shared by all cases, so a failure needs the case's words to
        // tell which one broke.
        SCOPED_TRACE(k.what);
        store(k.rows, k.running);
        c.carryOut(k.plan);
        EXPECT_EQ(writtenRows(c.stored), k.after);
        EXPECT_EQ(undoName(), k.undo);
        // One plan is one step for the user, however many rows it makes; a second step would take
        // two undos to get back.
        EXPECT_EQ(c.undo.size(), k.undo.isEmpty() ? 0u : 1u);
        EXPECT_EQ(searchCleared(), k.searchCleared);
        EXPECT_EQ(c.runningPosition, k.runningAfter);
        // These actions must not go through the row operations, which take undo steps of their
        // own.
        EXPECT_EQ(operations(), QStringList());
        if (k.undo.isEmpty()) {
            EXPECT_TRUE(c.saves.empty());
        } else {
            // The undo step holds the rows before the change; then the rows
            // are stored, the search cleared and the rows displayed again.
            EXPECT_EQ(c.undo.back().second, k.rows);
            // An ASSERT, because back() on an empty vector is undefined. When it fails it leaves
            // the whole test, so the later cases do not run.
            ASSERT_EQ(c.saves.size(), 1u);
            EXPECT_EQ(writtenRows(c.saves.back()), k.after);
            // Keeps the start position in the next check from going below zero.
            ASSERT_GE(c.calls.size(), 3);
            // The tail alone is compared, since rememberRowEdit comes before these three calls.
            EXPECT_EQ(c.calls.mid(c.calls.size() - 3),
                      (QStringList{"storeRows", "clearSearch false", "rebuildRows"}));
        }
    }
}

// Hiding, showing, shrinking and expanding go to the row operations, which
// take their own undo step and store the rows: the executor picks the row and
// clears the search.
TEST_F(Executor, visibilityPlansAskTheRowOperations) {
    // The asks are the recorded calls word for word: a number is the row's position counted from
    // 0, and "none" in its place means every row. An empty list means that no operation was asked
    // for.
    struct Case {
        const char* what;
        QStringList rows;
        AIPlan plan;
        QStringList asks;
        bool searchCleared;
    };
    // A star works in one direction: it may show or expand all rows, but hiding or shrinking all
    // of them asks for nothing, and still clears the search. A plan whose words name no row leaves
    // the search as it is. With "work" and "Work" both there, the target "Work" gives position 1;
    // a match that ignored case from the start would stop at 0.
    const Case cases[] = {
        {"hiding every row hides none",
         {"A", "B"},
         {.action = A::hideRow, .targetRow = "*"},
         {},
         true},
        {"shrinking every row shrinks none",
         {"A", "B"},
         {.action = A::shrinkRow, .targetRow = "*"},
         {},
         true},
        {"showing every row",
         {"A/h", "B", "C/h"},
         {.action = A::showRow, .targetRow = "*"},
         {"showRow none"},
         true},
        {"expanding every row",
         {"A/s", "B/s"},
         {.action = A::expandRow, .targetRow = "*"},
         {"setRowShrunk false none"},
         true},
        {"the exact name first, though it comes second",
         {"work", "Work"},
         {.action = A::hideRow, .targetRow = "Work"},
         {"hideRow 1"},
         true},
        {"else the row the words name",
         {"Mail", "Work"},
         {.action = A::shrinkRow, .targetRow = "the mail row"},
         {"setRowShrunk true 0"},
         true},
        {"one hidden row shown",
         {"Mail/h", "Work/h"},
         {.action = A::showRow, .targetRow = "Work"},
         {"showRow 1"},
         true},
        {"expanding one row",
         {"Mail/s", "Work/s"},
         {.action = A::expandRow, .targetRow = "work"},
         {"setRowShrunk false 1"},
         true},
        {"a visibility plan for no row",
         {"Mail"},
         {.action = A::hideRow, .targetRow = "Photos"},
         {},
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        store(k.rows);
        c.carryOut(k.plan);
        EXPECT_EQ(operations(), k.asks);
        EXPECT_EQ(searchCleared(), k.searchCleared);
        // The search is cleared before the row changes.
        if (k.searchCleared && !k.asks.isEmpty()) {
            // A missing call has index -1, which would pass this comparison, so it relies on
            // searchCleared() having been checked above.
            EXPECT_LT(c.calls.indexOf("clearSearch false"), c.calls.indexOf(k.asks[0]));
        }
        // The recorded operations edit nothing, so any change in the rows would be the executor's
        // own doing.
        EXPECT_EQ(writtenRows(c.stored), k.rows);
        // A step here would come on top of the one the row operation takes, and the user would
        // have to undo twice.
        EXPECT_TRUE(c.undo.empty());
        EXPECT_TRUE(c.saves.empty());
    }
}

TEST_F(Executor, countsAreHeldToTheirLimits) {
    // Rows are held between 1 and 20 and split parts to at most 4. A split decides the number of
    // rows by itself: a rowCount of 9 with 3 parts makes 3 rows, and 0 with INT_MAX parts makes 4.
    struct Count {
        int rowCount;
        int splitParts;
        int rows;
        bool split;
    } counts[] = {
        {25, 0, 20, false}, {INT_MAX, 0, 20, false}, {0, 0, 1, false},
        {2, 7, 4, true},    {0, INT_MAX, 4, true},   {9, 3, 3, true},
    };
    for (const Count& k : counts) {
        store({"Work"});
        c.carryOut({.action = A::createRows, .rowCount = k.rowCount, .splitParts = k.splitParts});
        // The extra one is the "Work" row stored beforehand, which the loop below skips by
        // starting at 1.
        ASSERT_EQ(int(c.stored.size()), k.rows + 1);
        QSet<QString> names;
        // A set with a single element proves that the new rows agree. A row without an identifier
        // adds nullopt, so unsplit rows give a set holding nullopt and not an empty one. The
        // expected identifier comes from another newPairID() call, so the check needs the fake to
        // give the same one again.
        QSet<std::optional<QString>> pairs;
        for (size_t i = 1; i < c.stored.size(); ++i) {
            names.insert(c.stored[i].name);
            pairs.insert(c.stored[i].pairID);
        }
        EXPECT_EQ(names.size(), k.rows) << "default names are all different";
        // A split row's parts share one new line identifier; other rows none.
        EXPECT_EQ(pairs, (QSet<std::optional<QString>>{k.split ? std::optional(c.newPairID())
                                                               : std::nullopt}));
        // The split is looked at first, and one row or several matters to the name only without
        // it.
        EXPECT_EQ(undoName(), k.split       ? "Create Split Row"
                              : k.rows == 1 ? "Create Row"
                                            : "Create Rows");
    }
}

TEST_F(Executor, rowsAreStoredBeforeTheSearchIsCleared) {
    store({"Work"});
    c.carryOut({.action = A::createRows, .rowNames = {"Play"}});
    ASSERT_EQ(c.saves.size(), 1u);
    // The save already holds the new row, so the row was added before storeRows and not after it.
    EXPECT_EQ(writtenRows(c.saves[0]), (QStringList{"Work", "Play"}));
    // The undo step first, then stored, then the search cleared (which reads
    // the text again), and displayed afterwards.
    EXPECT_EQ(c.calls, (QStringList{"rememberRowEdit \"Create Row\"", "storeRows",
                                    "clearSearch false", "rebuildRows"}));
}

// The stored name differs from the French default in its capital alone, yet it counts as taken, so
// the numbering starts at 2.
TEST_F(Executor, defaultNamesAreInTheInterfaceLanguage) {
    // The names are made up while the plan is carried out, so the language must be set before
    // carryOut.
    LanguageOverride french{"fr"};
    store({QStringLiteral("nouvelle rangée")});
    c.carryOut({.action = A::createRows, .rowCount = 2});
    EXPECT_EQ(writtenRows(c.stored),
              (QStringList{QStringLiteral("nouvelle rangée"), QStringLiteral("Nouvelle rangée 2"),
                           QStringLiteral("Nouvelle rangée 3")}));
}

TEST_F(Executor, hostileNamesMakeWellFormedRows) {
    // Half of a surrogate pair, which is no valid UTF-16 text alone; the row should hold U+FFFD in
    // its place.
    const QString lone = QString(QChar(0xDC00));
    QStringList names;
    for (int i = 0; i < 10000; ++i)
        names << QStringLiteral("n%1").arg(i);
    // 1,048,576 characters, which must arrive uncut: the number of rows is limited, the length of
    // a name is not.
    names[0] = QString(1 << 20, u'x');
    names[1] = QStringLiteral("a") + lone + QStringLiteral("b");
    names[2] = QStringLiteral("\u202Eevil\u202C");
    store({});
    // Both the count and the 10000 names go far beyond the limit, so the 20 rows take the first 20
    // names.
    c.carryOut({.action = A::createRows, .rowCount = INT_MAX, .rowNames = names});
    ASSERT_EQ(c.stored.size(), 20u);
    EXPECT_EQ(c.stored[0].name.size(), 1 << 20);
    EXPECT_EQ(c.stored[1].name, QStringLiteral("a\uFFFDb"));
    // Right-to-left marks are no controls: the name keeps them.
    EXPECT_EQ(c.stored[2].name, QStringLiteral("\u202Eevil\u202C"));
    // What was stored reads back as it was.
    ASSERT_EQ(c.saves.size(), 1u);
    // Decoding can fail, so the result is tested before it is read.
    const auto back = CustomTab::decodeList(CustomTab::encodeList(c.saves[0]));
    ASSERT_TRUE(back);
    EXPECT_EQ(writtenRows(*back), writtenRows(c.stored));
}

// Adding named items to a row: a folder row takes folders only; what is
// there already is not added again; what is missing is named.
struct AddToRow : Executor {
    // Absolute paths of the application's folder and of a plain folder, both made on disk by
    // SetUp.
    QString safari, docs;
    void SetUp() override {
        Executor::SetUp();
        // The path of the file is climbed twice: dir() of Info.plist gives Contents, and dir() of
        // Contents, in the next statement, gives Safari.app.
        safari = QFileInfo(test::writeFile("Applications/Safari.app/Contents/Info.plist", "x"))
                     .dir()
                     .absolutePath();
        safari = QFileInfo(safari).dir().absolutePath();
        docs = QFileInfo(test::writeFile("Documents/Docs/a.txt", "a")).dir().absolutePath();
    }
    // Puts both items on display, so that their names have a path behind them; an item such as
    // "Nothing" has no tile to match.
    void showTiles() {
        c.rows = {SwitcherRow(
            "Tiles",
            {{.name = "Safari", .pinnedPath = safari}, {.name = "Docs", .pinnedPath = docs}}, 0)};
    }
};

TEST_F(AddToRow, addsWhatIsFoundAndNamesTheRest) {
    // Paths are written as the short words "safari" and "docs", because the real ones depend on
    // where the test files lie.
    struct Add {
        const char* what;
        CustomTab target;
        QStringList items;
        QStringList pathsAfter; // "safari", "docs"
        bool undo;
        QString status;
    };
    // In the first case "Docs" and "SAFARI" are added in that order, the second "docs" is a
    // repeat, "Nothing" is reported, and the blank item is neither added nor reported. An item
    // that is already there is not reported as missing. A row for folders refuses Safari although
    // its bundle is a folder on disk, and names it among the things not found.
    const std::vector<Add> adds{
        {"new items in their order, each once",
         {.name = "Work", .paths = {}},
         {"Docs", "SAFARI", "docs", "Nothing", "  "},
         {"docs", "safari"},
         true,
         QStringLiteral("Couldn’t find: Nothing")},
        {"all there already",
         {.name = "Work", .paths = {"safari"}},
         {"safari"},
         {"safari"},
         false,
         ""},
        {"an application is no folder",
         {.name = "Work", .paths = {}, .foldersOnly = true},
         {"safari", "docs"},
         {"docs"},
         true,
         QStringLiteral("Couldn’t find: safari")},
    };
    for (const Add& k : adds) {
        SCOPED_TRACE(k.what);
        store({});
        CustomTab target = k.target;
        target.paths.replaceInStrings("safari", safari);
        // Set after store({}), which would otherwise empty it again.
        c.stored = {target};
        showTiles();
        c.carryOut({.action = A::addToRow, .items = k.items, .targetRow = "work"});
        QStringList paths = c.stored[0].paths;
        // Turns the real paths back into the short words, so the lists can be compared.
        paths.replaceInStrings(safari, "safari").replaceInStrings(docs, "docs");
        EXPECT_EQ(paths, k.pathsAfter);
        EXPECT_EQ(undoName(), k.undo ? "Add to Row" : "");
        EXPECT_EQ(c.saves.size(), k.undo ? 1u : 0u);
        // The search is cleared and the rows are displayed again even when nothing was added and
        // no undo step was taken.
        EXPECT_TRUE(searchCleared());
        EXPECT_EQ(c.calls.last(), "rebuildRows");
        EXPECT_EQ(statusLine.text(), k.status);
    }
}

TEST_F(AddToRow, theMissingLineIsTranslatedPieceByPiece) {
    LanguageOverride french{"fr"};
    store({"Work"});
    showTiles();
    c.carryOut({.action = A::addToRow, .items = {"Nulle Part", "Ailleurs"}, .targetRow = "work"});
    // The heading is translated, while the names stay as they were typed, joined by commas.
    EXPECT_EQ(statusLine.text(), QStringLiteral("Introuvable : Nulle Part, Ailleurs"));
    EXPECT_TRUE(c.undo.empty());
}

TEST_F(Executor, switchesToTheWorkspaceItNames) {
    Workspace home;
    home.id = "H";
    home.name = "Home";
    home.tabs = {row("At Home")};
    Workspace office;
    office.id = "O";
    office.name = "Office";
    office.tabs = {row("Desk")};
    // Office comes first, so a switch that simply took the first workspace would fail on the words
    // "home workspace".
    c.spaces = {office, home};
    store({"Desk"});
    c.carryOut({.action = A::switchWorkspace, .workspace = "nowhere"});
    // This also shows that the records are empty before the second plan, so the list compared next
    // belongs to that plan alone.
    EXPECT_TRUE(c.calls.isEmpty()) << "no workspace: the search stays";
    c.carryOut({.action = A::switchWorkspace, .workspace = "home workspace"});
    // The switch is asked for by the workspace's id, "H", and not by its name, after the search is
    // cleared.
    EXPECT_EQ(c.calls, (QStringList{"clearSearch false", "switchWorkspace \"H\""}));
    EXPECT_TRUE(c.undo.empty());
}

} // namespace
