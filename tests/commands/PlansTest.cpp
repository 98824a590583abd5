// The plan executor over rows the test stores: what each action changes, the
// undo step it takes, where the running-apps row goes, and what it leaves
// alone when the words name nothing.
#include "app/StartupPart.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "model/CustomTab.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "workspaces/Workspace.h"
#include "workspaces/WorkspacesPart.h"

#include <QDir>
#include <QLabel>
#include <climits>
#include <gtest/gtest.h>

namespace {

using A = AIPlan::Action;

// A row written as its name with marks: "Work/h" hidden, "Work/s" shrunk,
// "Work/Blue" coloured.
CustomTab row(const QString& written) {
    const QStringList parts = written.split(u'/');
    CustomTab tab{.name = parts[0], .paths = {}};
    for (const QString& mark : parts.mid(1)) {
        if (mark == "h")
            tab.hidden = true;
        else if (mark == "s")
            tab.shrunk = true;
        else
            tab.color = mark;
    }
    return tab;
}

QString written(const CustomTab& tab) {
    QString out = tab.name;
    if (tab.hidden.value_or(false))
        out += "/h";
    if (tab.shrunk.value_or(false))
        out += "/s";
    if (tab.color)
        out += "/" + *tab.color;
    return out;
}

QStringList writtenRows(const std::vector<CustomTab>& tabs) {
    QStringList out;
    for (const CustomTab& tab : tabs)
        out << written(tab);
    return out;
}

struct Executor : ::testing::Test {
    QuillomarController c;
    const QString typed = QStringLiteral("what was typed");

    void SetUp() override {
        c.buildPanel();
        c.show();
    }
    void store(const QStringList& rows, int running = 0) {
        c.startup().customTabs.clear();
        for (const QString& r : rows)
            c.startup().customTabs.push_back(row(r));
        c.startup().runningPosition = running;
        c.startup().undoSnapshots.clear();
        c.reload();
        c.commands().setSearchText(typed);
        c.commands().applySearch(false);
    }
    QString undoName() const {
        return c.startup().undoSnapshots.empty() ? QString()
                                                 : c.startup().undoSnapshots.back().what;
    }
};

struct PlanCase {
    const char* what;
    QStringList rows;
    AIPlan plan;
    QStringList after;
    // The undo step's name; empty when the plan changes nothing.
    QString undo;
    bool searchCleared;
    int running = 0;
    int runningAfter = 0;
};

TEST_F(Executor, carriesOutEachActionAsOneUndoStep) {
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
        // Visibility.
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
        // The assistant's writing actions and the unknown one.
        {"rewrite", {"Mail"}, {.action = A::rewrite, .textToRewrite = "x"}, {"Mail"}, "", false},
        {"translate", {"Mail"}, {.action = A::translate, .language = "fr"}, {"Mail"}, "", false},
        {"compose", {"Mail"}, {.action = A::compose}, {"Mail"}, "", false},
        {"unknown", {"Mail"}, {.action = A::unknown}, {"Mail"}, "", false},
    };
    for (const PlanCase& k : cases) {
        SCOPED_TRACE(k.what);
        store(k.rows, k.running);
        c.commands().carryOut(k.plan);
        EXPECT_EQ(writtenRows(c.startup().customTabs), k.after);
        EXPECT_EQ(undoName(), k.undo);
        EXPECT_EQ(c.startup().undoSnapshots.size(), k.undo.isEmpty() ? 0u : 1u);
        EXPECT_EQ(c.commands().searchText().isEmpty(), k.searchCleared);
        EXPECT_EQ(c.startup().runningPosition, k.runningAfter);
        if (!k.undo.isEmpty()) {
            // Stored, and displayed.
            EXPECT_EQ(platform::SettingsStore::standard().data(StartupPart::tabsKey),
                      CustomTab::encodeList(c.startup().customTabs));
            QStringList shown;
            for (const SwitcherRow& r : c.rows)
                if (r.customIndex)
                    shown << c.startup().customTabs[size_t(*r.customIndex)].name;
            for (const CustomTab& tab : c.startup().customTabs)
                EXPECT_EQ(shown.contains(tab.name), !tab.hidden.value_or(false))
                    << tab.name.toStdString();
        }
    }
}

TEST_F(Executor, countsAreHeldToTheirLimits) {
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
        c.commands().carryOut(
            {.action = A::createRows, .rowCount = k.rowCount, .splitParts = k.splitParts});
        ASSERT_EQ(int(c.startup().customTabs.size()), k.rows + 1);
        QSet<QString> names;
        QSet<std::optional<QString>> pairs;
        for (size_t i = 1; i < c.startup().customTabs.size(); ++i) {
            names.insert(c.startup().customTabs[i].name);
            pairs.insert(c.startup().customTabs[i].pairID);
        }
        EXPECT_EQ(names.size(), k.rows) << "default names are all different";
        EXPECT_EQ(pairs.size(), 1);
        const std::optional<QString> pair = *pairs.begin();
        EXPECT_EQ(pair.has_value(), k.split);
        EXPECT_EQ(pair.value_or(QString()).size(), k.split ? 36 : 0);
        EXPECT_EQ(undoName(), k.split       ? "Create Split Row"
                              : k.rows == 1 ? "Create Row"
                                            : "Create Rows");
    }
}

TEST_F(Executor, rowsAreStoredBeforeTheSearchIsCleared) {
    store({"Work"});
    bool storedFirst = false;
    int passes = 0;
    c.commands().watchSearch([&](const CommandsPart::SearchReading&) {
        ++passes;
        storedFirst = platform::SettingsStore::standard().data(StartupPart::tabsKey) ==
                      CustomTab::encodeList(c.startup().customTabs);
    });
    c.commands().carryOut({.action = A::createRows, .rowNames = {"Play"}});
    EXPECT_GE(passes, 1);
    EXPECT_TRUE(storedFirst);
    // And displayed afterwards.
    EXPECT_TRUE(std::any_of(c.rows.begin(), c.rows.end(),
                            [](const SwitcherRow& r) { return r.name == "Play"; }));
}

TEST_F(Executor, defaultNamesAreInTheInterfaceLanguage) {
    LanguageOverride french{"fr"};
    store({QStringLiteral("nouvelle rangée")});
    c.commands().carryOut({.action = A::createRows, .rowCount = 2});
    EXPECT_EQ(writtenRows(c.startup().customTabs),
              (QStringList{QStringLiteral("nouvelle rangée"), QStringLiteral("Nouvelle rangée 2"),
                           QStringLiteral("Nouvelle rangée 3")}));
}

TEST_F(Executor, hostileNamesMakeWellFormedRows) {
    const QString lone = QString(QChar(0xDC00));
    QStringList names;
    for (int i = 0; i < 10000; ++i)
        names << QStringLiteral("n%1").arg(i);
    names[0] = QString(1 << 20, u'x');
    names[1] = QStringLiteral("a") + lone + QStringLiteral("b");
    names[2] = QStringLiteral("\u202Eevil\u202C");
    store({});
    c.commands().carryOut({.action = A::createRows, .rowCount = INT_MAX, .rowNames = names});
    ASSERT_EQ(c.startup().customTabs.size(), 20u);
    EXPECT_EQ(c.startup().customTabs[0].name.size(), 1 << 20);
    EXPECT_EQ(c.startup().customTabs[1].name, QStringLiteral("a\uFFFDb"));
    // Right-to-left marks are no controls: the name keeps them.
    EXPECT_EQ(c.startup().customTabs[2].name, QStringLiteral("\u202Eevil\u202C"));
    // What was stored reads back as it was.
    const auto stored = platform::SettingsStore::standard().data(StartupPart::tabsKey);
    ASSERT_TRUE(stored);
    const auto back = CustomTab::decodeList(*stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(writtenRows(*back), writtenRows(c.startup().customTabs));
}

// Adding named items to a row: a folder row takes folders only; what is
// there already is not added again; what is missing is named.
struct AddToRow : Executor {
    QString safari, docs;
    void SetUp() override {
        Executor::SetUp();
        safari = QFileInfo(test::writeFile("Applications/Safari.app/Contents/Info.plist", "x"))
                     .dir()
                     .absolutePath();
        safari = QFileInfo(safari).dir().absolutePath();
        docs = QFileInfo(test::writeFile("Documents/Docs/a.txt", "a")).dir().absolutePath();
    }
    void showTiles() {
        c.rows = {SwitcherRow(
            "Tiles",
            {{.name = "Safari", .pinnedPath = safari}, {.name = "Docs", .pinnedPath = docs}}, 0)};
    }
};

TEST_F(AddToRow, addsWhatIsFoundAndNamesTheRest) {
    struct Add {
        const char* what;
        CustomTab target;
        QStringList items;
        QStringList pathsAfter; // "safari", "docs"
        bool undo;
        QString status;
    };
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
        c.startup().customTabs = {target};
        showTiles();
        c.commands().carryOut({.action = A::addToRow, .items = k.items, .targetRow = "work"});
        QStringList paths = c.startup().customTabs[0].paths;
        paths.replaceInStrings(safari, "safari").replaceInStrings(docs, "docs");
        EXPECT_EQ(paths, k.pathsAfter);
        EXPECT_EQ(undoName(), k.undo ? "Add to Row" : "");
        EXPECT_TRUE(c.commands().searchText().isEmpty());
        if (!k.status.isEmpty()) {
            EXPECT_EQ(c.searchCountLabel->text(), k.status);
        }
    }
}

TEST_F(AddToRow, theMissingLineIsTranslatedPieceByPiece) {
    LanguageOverride french{"fr"};
    store({"Work"});
    showTiles();
    c.commands().carryOut(
        {.action = A::addToRow, .items = {"Nulle Part", "Ailleurs"}, .targetRow = "work"});
    EXPECT_EQ(c.searchCountLabel->text(), QStringLiteral("Introuvable : Nulle Part, Ailleurs"));
    EXPECT_TRUE(c.startup().undoSnapshots.empty());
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
    c.workspacesPart().workspaces = {office, home};
    c.workspacesPart().activeWorkspaceID = "O";
    store({"Desk"});
    c.commands().carryOut({.action = A::switchWorkspace, .workspace = "nowhere"});
    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "O");
    EXPECT_EQ(c.commands().searchText(), typed);
    c.commands().carryOut({.action = A::switchWorkspace, .workspace = "home workspace"});
    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "H");
    EXPECT_EQ(writtenRows(c.startup().customTabs), QStringList{"At Home"});
    EXPECT_TRUE(c.commands().searchText().isEmpty());
}

} // namespace
