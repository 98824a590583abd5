// Duplicating rows in place and copying them into other workspaces.
#include "language/Languages.h"
#include "model/RunningAppsKeys.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "rows/FakeRowsNeeds.h"
#include "rows/RowEditingFakes.h"
#include "rows/RowEditingPart.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspaceStore.h"

#include <gtest/gtest.h>

namespace {

using rows_test::namedRows;

// The stored rows with the running-apps row at its place: "A B |run|C".
QString shownOf(const std::vector<CustomTab>& tabs, int running) {
    // A running position outside 0 to the number of rows leaves the marker out, so a misplaced
    // running-apps row shows up as a text without "|run|".
    QString out;
    // One step past the last row, so that a running position equal to the row count puts the
    // marker at the end: three rows and position 3 give "A B C |run|".
    for (int i = 0; i <= int(tabs.size()); ++i) {
        if (i == running)
            out += "|run|";
        if (i < int(tabs.size()))
            out += tabs[size_t(i)].name + " ";
    }
    // Each name brings a space after it and the marker brings none, so only the space after a last
    // name has to go.
    return out.trimmed();
}

// duplicateName is called on the class, with no part built. The suffix goes after the whole name,
// so "Work Copy" becomes "Work Copy Copy" and does not count up to "Work Copy 2". Numbers start at
// 2, and names differing only in case count as taken.
TEST(DuplicateName, theFirstCopyNameNoRowHasInAnyCase) {
    const auto rows = [](QStringList list) {
        std::vector<CustomTab> tabs;
        for (const QString& name : list)
            tabs.push_back(CustomTab{.name = name, .paths = {}});
        return tabs;
    };
    // "Work", "Work Copy" and then "Work Copy 2" to "Work Copy 1000" are taken, so the first free
    // number is 1001. A search that gave up after a fixed number of tries below that would fail
    // here.
    std::vector<CustomTab> many = rows({"Work", "Work Copy"});
    for (int n = 2; n <= 1000; ++n)
        many.push_back(CustomTab{.name = QStringLiteral("Work Copy %1").arg(n), .paths = {}});
    // A very long name must come back whole with the suffix added, not cut. The failure message
    // below prints its first 20 characters only.
    const QString longName(10000, u'x');
    struct Case {
        QString name;
        std::vector<CustomTab> tabs;
        QString expected;
    } const cases[] = {
        {"Work", rows({"Work"}), "Work Copy"},
        {"Work", rows({"Work", "Work Copy"}), "Work Copy 2"},
        {"Work", rows({"Work", "work copy", "WORK COPY 2"}), "Work Copy 3"},
        {"Work Copy", rows({"Work Copy"}), "Work Copy Copy"},
        {"Work", many, "Work Copy 1001"},
        {"עבודה", rows({"עבודה"}), "עבודה Copy"},
        {"Two\nlines", rows({"Two\nlines"}), "Two\nlines Copy"},
        {longName, rows({longName}), longName + " Copy"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RowEditingPart::duplicateName(k.name, k.tabs), k.expected)
            << k.name.left(20).toStdString();
}

// One fake plays the three interfaces the part asks for. It is declared before the part, which is
// built on it, so it is also destroyed after it.
class DuplicateRows : public ::testing::Test {
protected:
    // Besides GoogleTest's own call, the first test calls this again between its cases, so it has
    // to put back whatever a duplicate changes: the rows, the running position, the call list and
    // the undo points.
    void SetUp() override {
        // A | B C side by side | running apps beside D | E
        needs.stored = namedRows("ABCDE", {"", "p", "p", "R", ""});
        // B gets traits of both kinds: shrunk, colour and paths go over to a copy, while hidden
        // and the shared line do not.
        needs.stored[1].shrunk = true;
        needs.stored[1].hidden = true;
        needs.stored[1].color = "#FF0000";
        needs.stored[1].paths = {"/b"};
        // The running-apps row stands before stored index 3, which is D. Its pair id "R" set below
        // is the one D has, and that puts the two on one line.
        needs.running = 3;
        needs.calls.clear();
        needs.undoPoints.clear();
        platform::SettingsStore::standard().set(runningapps::pairIDKey, QStringLiteral("R"));
    }
    QString shown() const { return shownOf(needs.stored, needs.running); }
    test::FakeDialogService& dialogs = *test::env().dialogs;
    rows_test::FakeRowsNeeds needs;
    RowEditingPart part{needs, needs, needs, platform::services::current()};
};

// The new row goes in after the last row of the line its source stands on, and the running
// position moves only when the copy lands before it. Duplicating C inserts at index 3 and moves
// running from 3 to 4; duplicating D inserts at index 4 and leaves running at 3.
TEST_F(DuplicateRows, aCopyStandsBelowTheWholeLineAsAVisibleRowOfItsOwn) {
    struct Case {
        int row;
        QString expected;
    } const cases[] = {
        {2, "A B C C Copy |run|D E"}, // below the line, before running apps
        {1, "A B C B Copy |run|D E"}, // from its first part too
        {0, "A A Copy B C |run|D E"}, // a plain row
        {3, "A B C |run|D D Copy E"}, // beside running apps: after that line
        {4, "A B C |run|D E E Copy"}, // the last row
    };
    for (const Case& k : cases) {
        // Starts each case from the same five rows; otherwise the copies of earlier cases would
        // shift the row numbers.
        SetUp();
        part.duplicateRow(k.row);
        EXPECT_EQ(shown(), k.expected) << k.row;
        ASSERT_EQ(needs.undoPoints.size(), 1u);
        EXPECT_EQ(needs.undoPoints.back().what, "Duplicate Row");
        // The whole list is compared, so the order counts too: the undo point is taken before the
        // rows are stored, and each step happens once.
        EXPECT_EQ(needs.calls,
                  (QStringList{"rememberRowEdit Duplicate Row", "storeRows", "rebuildEdited"}))
            << k.row;
        EXPECT_FALSE(part.pendingRowSlot);
    }
    SetUp();
    part.duplicateRow(1);
    // B's line is rows 1 and 2, so its copy lands at 3. This reference points into the vector and
    // must not be used after the next duplicateRow, which inserts into that vector.
    const CustomTab& copy = needs.stored[3];
    EXPECT_EQ(copy.name, "B Copy");
    EXPECT_EQ(copy.paths, QStringList{"/b"});
    EXPECT_TRUE(copy.shrunk.value_or(false));
    EXPECT_EQ(copy.color, "#FF0000");
    EXPECT_FALSE(copy.hidden);
    EXPECT_FALSE(copy.pairID);
    part.duplicateRow(1);
    // The second copy goes right below the line again, at index 3, and pushes the first one down
    // to 4. That is why the later text reads "B Copy 2 B Copy".
    EXPECT_EQ(needs.stored[3].name, "B Copy 2");
    // Each step holds the rows before its copy.
    ASSERT_EQ(needs.undoPoints.size(), 2u);
    EXPECT_EQ(shownOf(needs.undoPoints[0].rows, needs.undoPoints[0].running), "A B C |run|D E");
    EXPECT_EQ(shownOf(needs.undoPoints[1].rows, needs.undoPoints[1].running),
              "A B C B Copy |run|D E");

    // Seven rows stand here after two copies, so 7 is the first index past the end. A bad index
    // changes no row and makes no call, not even an undo point.
    needs.calls.clear();
    for (const int bad : {-1, 7, 99})
        part.duplicateRow(bad);
    EXPECT_EQ(shown(), "A B C B Copy 2 B Copy |run|D E");
    EXPECT_TRUE(needs.calls.isEmpty()) << needs.calls.join(", ").toStdString();
}

// Adds three workspaces to the rows above: "home", the active one, "work" with one row X, and
// "play" with none.
class CopyRows : public DuplicateRows {
protected:
    void SetUp() override {
        DuplicateRows::SetUp();
        needs.workspaces = {Workspace{.id = "home",
                                      .name = "Home",
                                      .tabs = {},
                                      .runningPosition = 0,
                                      .color = {},
                                      .runningApps = {}},
                            Workspace{.id = "work",
                                      .name = "Work",
                                      .tabs = namedRows("X"),
                                      .runningPosition = 0,
                                      .color = {},
                                      .runningApps = {}},
                            Workspace{.id = "play",
                                      .name = "Play",
                                      .tabs = {},
                                      .runningPosition = 0,
                                      .color = {},
                                      .runningApps = {}}};
        needs.workspace = "home";
        // Saved before the listener below is connected, so this first write does not appear among
        // the calls.
        WorkspaceStore::save(platform::SettingsStore::standard(), needs.workspaces);
        // Each write of the workspace list, among the needs' calls.
        QObject::connect(&platform::SettingsStore::standard(), &platform::SettingsStore::changed,
                         &needs.context, [this](const QString& key) {
                             // Other settings may change in the same store; only the workspace
                             // list is logged. The connection hangs on the needs' context object
                             // and ends with it.
                             if (key == WorkspaceStore::key)
                                 needs.calls << QStringLiteral("workspaces written");
                         });
    }
};

// Unlike a duplicate, the copy keeps its name "B" without a suffix. As there, it drops the hidden
// mark and the pair id and stays shrunk.
TEST_F(CopyRows, aCopyGoesLastIntoTheOtherWorkspaceAndIsToldOf) {
    part.copyRow(1, "work");
    // Read back from the settings rather than from the fake's own list, which shows that the copy
    // was really written.
    const std::vector<Workspace> stored = WorkspaceStore::load(platform::SettingsStore::standard());
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(stored[1].tabs.size(), 2u);
    const CustomTab& copy = stored[1].tabs[1];
    EXPECT_EQ(copy.name, "B");
    EXPECT_FALSE(copy.pairID);
    EXPECT_FALSE(copy.hidden);
    EXPECT_TRUE(copy.shrunk.value_or(false));
    // The live rows are saved first, then the list with the copy; the panel
    // steps aside for the alert.
    EXPECT_EQ(needs.calls, (QStringList{"storeRows", "workspaces written", "tellIfUnsaved true",
                                        "putPanelAway", "showPanel"}));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Row copied");
    EXPECT_EQ(dialogs.shown()[0].text, "“B” is now also in the “Work” workspace.");
    // Copying into another workspace leaves the rows shown here as they were, so no undo point is
    // taken.
    EXPECT_TRUE(needs.undoPoints.empty());
    {
        const LanguageOverride french(QStringLiteral("fr"));
        // The alert was given its English text; L finds the French for the finished sentence and
        // carries the two names over.
        EXPECT_EQ(L(dialogs.shown()[0].title), "Rangée copiée");
        EXPECT_EQ(L(dialogs.shown()[0].text),
                  "« B » est maintenant aussi dans l’espace de travail « Work ».");
    }

    // The active workspace (whose stored rows the next save writes over),
    // an unknown one and a row that is not there: nothing, and no alert.
    const QByteArray before =
        WorkspaceStore::encode(WorkspaceStore::load(platform::SettingsStore::standard()));
    needs.calls.clear();
    part.copyRow(1, "home");
    part.copyRow(1, "nowhere");
    part.copyRow(9, "play");
    part.copyRow(-1, "play");
    EXPECT_EQ(WorkspaceStore::encode(WorkspaceStore::load(platform::SettingsStore::standard())),
              before);
    EXPECT_TRUE(needs.calls.isEmpty()) << needs.calls.join(", ").toStdString();
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(needs.stored.size(), 5u);
    // The sizes are unsigned, so a sum of 0 means that both "home" and "play" are still empty.
    EXPECT_EQ(needs.workspaces[0].tabs.size() + needs.workspaces[2].tabs.size(), 0u);
}

TEST_F(CopyRows, aCopyThatCannotBeStoredIsReportedUnsavedAndKeptInMemory) {
    // A store whose file cannot be written: its folder is a plain file. The
    // part is built on a record holding it.
    const QString blocker = test::writeFile(QStringLiteral("blocker"), "not a folder");
    platform::SettingsStore failing(blocker + QStringLiteral("/settings.plist"));
    // Gives the store something to write, so that the flush after it has a reason to fail. If it
    // succeeded, the rest of the test would prove nothing, hence the ASSERT.
    failing.set(QStringLiteral("probe"), true);
    ASSERT_FALSE(failing.flush());
    // Only the settings are swapped, in a local copy of the record, and the fixture's own part is
    // left unused.
    platform::Services record = platform::services::current();
    record.settings = &failing;
    RowEditingPart own(needs, needs, needs, record);

    // The outcome is known once the store's writer is done.
    own.copyRow(1, "work");
    failing.flush();
    own.copyRow(2, "play");
    failing.flush();
    // "workspaces written" cannot appear here, since the fixture listens to the standard store and
    // not to this one. The panel calls are missing because no alert comes up.
    EXPECT_EQ(needs.calls, (QStringList{"storeRows", "tellIfUnsaved false", "storeRows",
                                        "tellIfUnsaved false"}));
    EXPECT_TRUE(dialogs.shown().empty()) << "no Row copied";
    // The copies wait in the list for the next save that works.
    ASSERT_EQ(needs.workspaces[1].tabs.size(), 2u);
    // The second copy, made after the first write had failed, did not push out the first: B still
    // follows X in "work", and C is in "play".
    EXPECT_EQ(needs.workspaces[1].tabs[1].name, "B");
    ASSERT_EQ(needs.workspaces[2].tabs.size(), 1u);
    EXPECT_EQ(needs.workspaces[2].tabs[0].name, "C");
}

} // namespace
