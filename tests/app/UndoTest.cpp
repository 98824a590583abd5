/*
 * Checks saving, undoing and redoing of the row list on a StartupPart with fake needs. An edit
 * remembers the old state, changes the rows and the running position, and saves; undo and redo
 * move states between two stacks and save again. The tests compare three places that must agree
 * afterwards: the part's own fields, the settings, and the copy handed to the active workspace.
 * The last test makes the writes fail and counts the alerts.
 */
#include "app/FakeStartupNeeds.h"
#include "model/CustomTab.h"
#include "support/FakePasteboard.h"
#include "support/TestEnvironment.h"
#include "workspaces/Workspace.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Each name becomes a row with one path made from it: "A" gives a row named A with the path "/A".
std::vector<CustomTab> rowsNamed(std::initializer_list<const char*> names) {
    std::vector<CustomTab> tabs;
    for (const char* n : names)
        tabs.push_back(
            CustomTab{QString::fromUtf8(n), {QStringLiteral("/") + QString::fromUtf8(n)}});
    return tabs;
}

QStringList names(const std::vector<CustomTab>& tabs) {
    QStringList l;
    for (const CustomTab& t : tabs)
        l.append(t.name);
    return l;
}

// Reads back what was stored, not what the part holds in memory. With nothing under the key the
// result is empty, so tests that dereference it must have saved rows first.
std::optional<std::vector<CustomTab>> storedRows() {
    const auto data = test::env().settings->data(StartupPart::tabsKey);
    if (!data)
        return std::nullopt;
    return CustomTab::decodeList(*data);
}

struct RowsFixture : ::testing::Test {
    test::StartupOnFakes fakes;
    StartupPart& c = fakes.part;

    // One edit in the usual pattern: remember, change, save.
    void edit(const QString& label, const std::vector<CustomTab>& tabs, int position) {
        // The snapshot holds the state before the change, so it has to be taken first; taken
        // later, undo would bring back the new rows.
        c.rememberForUndo(label);
        c.customTabs = tabs;
        c.runningPosition = position;
        c.saveTabs();
    }
};

TEST_F(RowsFixture, onlyTheLastTwentyEditsCanBeUndone) {
    // Edit i leaves a single row named i, so the snapshot labelled "Edit 2" holds row "1". The
    // 21st edit pushes out "Edit 1", and with it the empty list the test began with.
    for (int i = 1; i <= 21; ++i)
        edit(QStringLiteral("Edit %1").arg(i), {CustomTab{QString::number(i), {}}}, 1);
    EXPECT_EQ(c.undoSnapshots.size(), 20u);
    EXPECT_EQ(c.undoSnapshots.front().what, "Edit 2"); // the oldest went
    for (int i = 21; i >= 2; --i) {
        EXPECT_EQ(c.undoSnapshots.back().what, QStringLiteral("Edit %1").arg(i));
        c.undo();
        // Undoing "Edit 21" shows row "20", and so on down to row "1" after "Edit 2".
        EXPECT_EQ(names(c.customTabs), QStringList{QString::number(i - 1)});
    }
    EXPECT_EQ(names(*storedRows()), QStringList{"1"});
    EXPECT_EQ(c.redoSnapshots.size(), 20u);
    // One rebuild per undo; the 21 edits themselves caused none.
    EXPECT_EQ(fakes.needs.rebuilt, 20);

    // The 21st undo finds nothing: a beep, nothing saved.
    test::env().settings->remove(StartupPart::tabsKey);
    test::BeepCounter beeps;
    c.undo();
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(names(c.customTabs), QStringList{"1"});
    // The key was removed just before, so its absence shows that the empty undo did not save.
    EXPECT_FALSE(test::env().settings->contains(StartupPart::tabsKey));
    EXPECT_EQ(fakes.needs.rebuilt, 20);
}

TEST_F(RowsFixture, undoThenRedoGivesBackTheSameRowsPositionAndLabel) {
    edit(QStringLiteral("Add Row"), rowsNamed({"A", "B"}), 2);
    edit(QStringLiteral("Remove Item"), rowsNamed({"A"}), 1);
    c.undo();
    EXPECT_EQ(names(c.customTabs), (QStringList{"A", "B"}));
    EXPECT_EQ(c.runningPosition, 2);
    ASSERT_EQ(c.redoSnapshots.size(), 1u);
    // The label moves with its edit: after the undo, redo offers "Remove Item" and the next undo
    // is "Add Row".
    EXPECT_EQ(c.redoSnapshots.back().what, "Remove Item");
    EXPECT_EQ(c.undoSnapshots.back().what, "Add Row");

    c.redo();
    EXPECT_EQ(names(c.customTabs), QStringList{"A"});
    EXPECT_EQ(c.runningPosition, 1);
    EXPECT_EQ(c.undoSnapshots.back().what, "Remove Item");
    EXPECT_TRUE(c.redoSnapshots.empty());
    EXPECT_EQ(names(*storedRows()), QStringList{"A"});
    // Redo saves as well, so the settings hold the position of the redone state and not the 2 that
    // the undo had restored.
    EXPECT_EQ(test::env().settings->object(runningapps::positionKey), QVariant(qint64(1)));
}

TEST_F(RowsFixture, aNewEditAfterUndoEmptiesRedo) {
    edit(QStringLiteral("Add Row"), rowsNamed({"A"}), 0);
    edit(QStringLiteral("Add Row"), rowsNamed({"A", "B"}), 0);
    c.undo();
    ASSERT_EQ(c.redoSnapshots.size(), 1u);
    // The undone edit added B to a list that no longer exists after this change, so redo has to
    // forget it and can then just beep.
    edit(QStringLiteral("Rename Row"), rowsNamed({"Z"}), 0);
    EXPECT_TRUE(c.redoSnapshots.empty());
    test::BeepCounter beeps;
    c.redo();
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(names(c.customTabs), QStringList{"Z"});
}

TEST_F(RowsFixture, restoringLimitsThePositionToTheRowCount) {
    // Pushed by hand, since a normal edit would have had its position limited on saving. One row
    // allows the positions 0 and 1, so 5 becomes 1.
    c.undoSnapshots.push_back({rowsNamed({"A"}), 5, QStringLiteral("Remove Row")});
    c.customTabs = rowsNamed({"A", "B", "C"});
    c.runningPosition = 3;
    c.undo();
    EXPECT_EQ(c.runningPosition, 1);
    // The state left behind is kept as it was: 3 is valid for its three rows, though not for the
    // one row restored.
    EXPECT_EQ(c.redoSnapshots.back().running, 3);
}

TEST_F(RowsFixture, menuActionsWaitForTheMenuToClose) {
    edit(QStringLiteral("Add Row"), rowsNamed({"A", "B"}), 0);
    c.undoChosen();
    // Still two rows: the action has been queued but has not run.
    EXPECT_EQ(c.customTabs.size(), 2u);
    test::env().scheduler->runPending();
    EXPECT_TRUE(c.customTabs.empty());
    c.redoChosen();
    test::env().scheduler->runPending();
    EXPECT_EQ(c.customTabs.size(), 2u);
}

TEST_F(RowsFixture, saveStoresDataAndIntegerAndCopiesIntoTheWorkspace) {
    auto& store = *test::env().settings;
    c.customTabs = rowsNamed({"A", "B"});
    c.runningPosition = 2;
    c.saveTabs();

    // The stored types are checked as well as the values: the rows are encoded bytes and the
    // position a 64-bit integer.
    EXPECT_EQ(store.object(StartupPart::tabsKey)->typeId(), QMetaType::QByteArray);
    EXPECT_EQ(names(*storedRows()), (QStringList{"A", "B"}));
    EXPECT_EQ(store.object(runningapps::positionKey)->typeId(), QMetaType::LongLong);
    ASSERT_EQ(fakes.needs.copies.size(), 1u);
    EXPECT_EQ(names(fakes.needs.copies[0].tabs), (QStringList{"A", "B"}));
    EXPECT_EQ(fakes.needs.copies[0].position, 2);
}

// Rows saved again unchanged take what the store holds; rows put into the
// store by other means (an import, a sync) in between are written over, and
// a row changed in place is written as it now is.
TEST_F(RowsFixture, rowsSavedAgainAreWhatTheStoreThenHolds) {
    auto& store = *test::env().settings;
    c.customTabs = rowsNamed({"A", "B"});
    c.saveTabs();
    c.saveTabs();
    EXPECT_EQ(names(*storedRows()), (QStringList{"A", "B"}));
    // Stands for a write from elsewhere. The part's rows have not changed since its last save, yet
    // the next save must still replace this value.
    store.set(StartupPart::tabsKey, CustomTab::encodeList(rowsNamed({"Other"})));
    c.saveTabs();
    EXPECT_EQ(names(*storedRows()), (QStringList{"A", "B"}));
    // The list keeps its length and its names here, so a check for changes that looked at those
    // alone would miss the new path.
    c.customTabs[1].paths.append(QStringLiteral("/added"));
    c.saveTabs();
    ASSERT_TRUE(storedRows());
    EXPECT_EQ(storedRows()->at(1).paths, (QStringList{"/B", "/added"}));
    c.customTabs[0].color = QStringLiteral("red");
    c.saveTabs();
    EXPECT_EQ(storedRows()->at(0).color, QStringLiteral("red"));
}

// A position past the rows (rows removed since) is stored at the end, where
// the running-apps row is drawn, in the settings and in the workspace alike.
TEST_F(RowsFixture, aSavedRunningPositionIsWithinTheRows) {
    // With two rows the valid positions are 0 to 2, so -3 is stored as 0 and 7 as 2.
    for (const int position : {-3, 7}) {
        fakes.needs.copies.clear();
        c.customTabs = rowsNamed({"A", "B"});
        c.runningPosition = position;
        c.saveTabs();
        const qint64 expected = position < 0 ? 0 : 2;
        // The live field is corrected too, not just the stored values.
        EXPECT_EQ(c.runningPosition, expected);
        EXPECT_EQ(test::env().settings->object(runningapps::positionKey), QVariant(expected));
        ASSERT_EQ(fakes.needs.copies.size(), 1u);
        EXPECT_EQ(fakes.needs.copies[0].position, expected);
    }
}

TEST_F(RowsFixture, undoRestoresRowsButNotTheRunningAppsLook) {
    edit(QStringLiteral("Add Row"), rowsNamed({"A"}), 0);
    // Set after the edit, so an undo that also restored the look would lose this name.
    test::env().settings->set(runningapps::nameKey, QStringLiteral("Now"));
    c.undo();
    EXPECT_TRUE(c.customTabs.empty());
    EXPECT_EQ(test::env().settings->string(runningapps::nameKey), QStringLiteral("Now"));
    // The undo passed the restored, empty list on to the workspace as well.
    EXPECT_TRUE(fakes.needs.copies.back().tabs.empty());
}

// Either write failing (the settings file, or the workspace list) is told
// once, and the rows stay in memory; a later good save lets the next failure
// be told again.
TEST(RowsSaveFailure, isToldOnceAndTheRowsStayInMemory) {
    // A store whose file cannot be written: its folder is a plain file.
    const QString blocker = test::writeFile(QStringLiteral("blocker"), "not a folder");
    platform::SettingsStore failing(blocker + QStringLiteral("/settings.plist"));
    // Proves that this store really fails to write before the test relies on it.
    failing.set(QStringLiteral("probe"), true);
    ASSERT_FALSE(failing.flush());

    for (const bool settingsFail : {true, false}) {
        SCOPED_TRACE(settingsFail ? "settings file" : "workspace list");
        if (settingsFail)
            platform::SettingsStore::setStandard(&failing);
        test::StartupOnFakes fakes;
        // One write fails per pass: the settings file in the first, the workspace copy in the
        // second.
        fakes.needs.copyWritten = settingsFail;
        StartupPart& c = fakes.part;
        c.customTabs = rowsNamed({"A", "B"});
        c.saveTabs();
        // Forces the write now, so that a failure of the file comes up between the two saves and
        // not after them.
        failing.flush();
        c.saveTabs();
        failing.flush();
        test::env().scheduler->runPending();
        EXPECT_EQ(names(c.customTabs), (QStringList{"A", "B"}));
        // Two failed saves, one alert.
        EXPECT_EQ(fakes.needs.alerts, QStringList{"Your rows could not be saved."});

        platform::SettingsStore::setStandard(test::env().settings.get());
        fakes.needs.copyWritten = true;
        // A save in which both writes succeed, which allows the next failure to be told.
        c.saveTabs();
        fakes.needs.copyWritten = false;
        c.saveTabs();
        test::env().scheduler->runPending();
        // In both passes the later failure is that of the workspace copy. The first pass therefore
        // also shows a failure of the other kind being told after a good save.
        EXPECT_EQ(fakes.needs.alerts.size(), 2);
    }
}

} // namespace
