/*
 * Drives the undo and redo history of the controller's rows, and what saving them writes to the
 * settings and to the active workspace. An edit remembers the present state under a label, changes
 * customTabs and runningPosition, then calls saveTabs; undo and redo pass snapshots between two
 * lists whose newest entry is at the back. Results are read both from the controller's members and
 * from the settings store of the shared test environment, so a change made only in memory is
 * noticed. The last test puts a store that cannot write in place of the usual one.
 */
#include "controller/QuillomarController.h"
#include "model/CustomTab.h"
#include "support/FakePasteboard.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspaceStore.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The path follows from the name: "A" gives a row A holding the single path "/A". Rows with
// different names therefore differ in their contents too.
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

// Empty when the settings hold no data under the key. Tests that dereference the result at once
// rely on a save having come before.
std::optional<std::vector<CustomTab>> storedRows() {
    const auto data = test::env().settings->data(StartupPart::tabsKey);
    if (!data)
        return std::nullopt;
    return CustomTab::decodeList(*data);
}

struct RowsFixture : ::testing::Test {
    QuillomarController c;

    // One edit in the usual pattern: remember, change, save.
    void edit(const QString& label, const std::vector<CustomTab>& tabs, int position) {
        // Must come before the two assignments: the snapshot has to hold the state that undo
        // brings back, not the new one.
        c.rememberForUndo(label);
        c.customTabs = tabs;
        c.runningPosition = position;
        c.saveTabs();
    }
};

// Edit i leaves one row named i, so undoing it must show row i - 1. The 21 edits exceed the limit
// of 20 by one, which costs the snapshot of the empty list from before "Edit 1"; the undos
// therefore end at row "1" and not at no rows.
TEST_F(RowsFixture, onlyTheLastTwentyEditsCanBeUndone) {
    for (int i = 1; i <= 21; ++i)
        edit(QStringLiteral("Edit %1").arg(i), {CustomTab{QString::number(i), {}}}, 1);
    EXPECT_EQ(c.undoSnapshots.size(), 20u);
    EXPECT_EQ(c.undoSnapshots.front().what, "Edit 2"); // the oldest went
    // The first pass, i = 21, finds "Edit 21" at the back and expects row "20" after the undo; the
    // last, i = 2, expects row "1".
    for (int i = 21; i >= 2; --i) {
        EXPECT_EQ(c.undoSnapshots.back().what, QStringLiteral("Edit %1").arg(i));
        c.undo();
        EXPECT_EQ(names(c.customTabs), QStringList{QString::number(i - 1)});
    }
    // Undo saves what it restores, so the store must agree with memory.
    EXPECT_EQ(names(*storedRows()), QStringList{"1"});
    EXPECT_EQ(c.redoSnapshots.size(), 20u);

    // The 21st undo finds nothing: a beep, nothing saved.
    test::env().settings->remove(StartupPart::tabsKey);
    // The key was removed just before, so a save made by this undo would bring it back and fail
    // the last check.
    test::BeepCounter beeps;
    c.undo();
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(names(c.customTabs), QStringList{"1"});
    EXPECT_FALSE(test::env().settings->contains(StartupPart::tabsKey));
}

TEST_F(RowsFixture, undoThenRedoGivesBackTheSameRowsPositionAndLabel) {
    edit(QStringLiteral("Add Row"), rowsNamed({"A", "B"}), 2);
    edit(QStringLiteral("Remove Item"), rowsNamed({"A"}), 1);
    c.undo();
    EXPECT_EQ(names(c.customTabs), (QStringList{"A", "B"}));
    EXPECT_EQ(c.runningPosition, 2);
    // Stops the test here if the list is empty, since back() on an empty vector is undefined.
    ASSERT_EQ(c.redoSnapshots.size(), 1u);
    // The label goes along with the undone edit, and the undo list is left ending in the edit
    // before it.
    EXPECT_EQ(c.redoSnapshots.back().what, "Remove Item");
    EXPECT_EQ(c.undoSnapshots.back().what, "Add Row");

    c.redo();
    EXPECT_EQ(names(c.customTabs), QStringList{"A"});
    EXPECT_EQ(c.runningPosition, 1);
    EXPECT_EQ(c.undoSnapshots.back().what, "Remove Item");
    EXPECT_TRUE(c.redoSnapshots.empty());
    EXPECT_EQ(names(*storedRows()), QStringList{"A"});
    EXPECT_EQ(test::env().settings->object(StartupPart::runningPositionKey), QVariant(qint64(1)));
}

TEST_F(RowsFixture, aNewEditAfterUndoEmptiesRedo) {
    edit(QStringLiteral("Add Row"), rowsNamed({"A"}), 0);
    edit(QStringLiteral("Add Row"), rowsNamed({"A", "B"}), 0);
    c.undo();
    ASSERT_EQ(c.redoSnapshots.size(), 1u);
    // This edit starts from the undone state with row A alone. A redo kept from before would
    // replace Z with A and B, so the list has to be emptied.
    edit(QStringLiteral("Rename Row"), rowsNamed({"Z"}), 0);
    EXPECT_TRUE(c.redoSnapshots.empty());
    test::BeepCounter beeps;
    c.redo();
    EXPECT_EQ(beeps.count, 1);
    EXPECT_EQ(names(c.customTabs), QStringList{"Z"});
}

TEST_F(RowsFixture, restoringLimitsThePositionToTheRowCount) {
    // Pushed straight into the list, so that the snapshot can hold position 5 with a single row.
    // Restoring it must give min(5, 1) = 1.
    c.undoSnapshots.push_back({rowsNamed({"A"}), 5, QStringLiteral("Remove Row")});
    c.customTabs = rowsNamed({"A", "B", "C"});
    c.runningPosition = 3;
    c.undo();
    EXPECT_EQ(c.runningPosition, 1);
    // The state left behind is remembered as it was: 3 is within its own three rows and is not cut
    // to the restored count.
    EXPECT_EQ(c.redoSnapshots.back().running, 3);
}

TEST_F(RowsFixture, menuActionsWaitForTheMenuToClose) {
    edit(QStringLiteral("Add Row"), rowsNamed({"A", "B"}), 0);
    // Only queues the undo on the scheduler: both rows are still there until runPending() runs it.
    // Redo is queued in the same way.
    c.undoChosen();
    EXPECT_EQ(c.customTabs.size(), 2u);
    test::env().scheduler->runPending();
    EXPECT_TRUE(c.customTabs.empty());
    c.redoChosen();
    test::env().scheduler->runPending();
    EXPECT_EQ(c.customTabs.size(), 2u);
}

TEST_F(RowsFixture, saveStoresDataAndIntegerAndUpdatesOnlyTheActiveWorkspace) {
    auto& store = *test::env().settings;
    // activeWorkspaceID is left at its initial value, which is expected to match "default". Two
    // workspaces carry that id, to show that the save stops at the first; the others must keep
    // their rows.
    c.workspaces = {
        Workspace{"W1", "Home", rowsNamed({"old"}), 0, QStringLiteral("Red"), std::nullopt},
        Workspace{"default", "Default", rowsNamed({"x"}), 1, QStringLiteral("Blue"),
                  RunningAppsLook{}},
        Workspace{"default", "Shadow", rowsNamed({"y"}), 0, std::nullopt, std::nullopt},
    };
    // The active workspace starts with a look that has nothing set, so the name and the shrunk
    // flag checked below can only have come from these settings.
    store.set(RunningAppsLook::nameKey, QStringLiteral("Apps"));
    store.set(RunningAppsLook::shrunkKey, true);
    c.customTabs = rowsNamed({"A", "B"});
    c.runningPosition = 2;
    c.saveTabs();

    // The types are checked apart from the values, because comparing QVariants converts between
    // number types and would hide a change.
    EXPECT_EQ(store.object(StartupPart::tabsKey)->typeId(), QMetaType::QByteArray);
    EXPECT_EQ(names(*storedRows()), (QStringList{"A", "B"}));
    EXPECT_EQ(store.object(StartupPart::runningPositionKey)->typeId(), QMetaType::LongLong);

    const auto saved = WorkspaceStore::load();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(names(saved[0].tabs), QStringList{"old"});
    EXPECT_EQ(names(saved[1].tabs), (QStringList{"A", "B"}));
    EXPECT_EQ(saved[1].runningPosition, 2);
    EXPECT_EQ(saved[1].name, "Default");
    EXPECT_EQ(saved[1].color, QStringLiteral("Blue"));
    ASSERT_TRUE(saved[1].runningApps);
    EXPECT_EQ(saved[1].runningApps->name, QStringLiteral("Apps"));
    EXPECT_EQ(saved[1].runningApps->shrunk, std::optional<bool>(true));
    EXPECT_EQ(names(saved[2].tabs), QStringList{"y"}); // only the first match
}

// A position past the rows (rows removed since) is stored at the end, where
// the running-apps row is drawn, in the settings and in the workspace alike.
TEST_F(RowsFixture, aSavedRunningPositionIsWithinTheRows) {
    // A negative position is raised to 0, before the first row; 7 is lowered to 2, the number of
    // rows.
    for (const int position : {-3, 7}) {
        c.workspaces = {Workspace{"W", "Home", {}, 0, std::nullopt, std::nullopt}};
        c.activeWorkspaceID = QStringLiteral("W");
        c.customTabs = rowsNamed({"A", "B"});
        c.runningPosition = position;
        c.saveTabs();
        const qint64 expected = position < 0 ? 0 : 2;
        // The controller's own value is corrected as well, not just the stored copies.
        EXPECT_EQ(c.runningPosition, expected);
        EXPECT_EQ(test::env().settings->object(StartupPart::runningPositionKey),
                  QVariant(expected));
        const auto saved = WorkspaceStore::load();
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0].runningPosition, expected);
    }
}

TEST_F(RowsFixture, withoutAnActiveWorkspaceTheListIsLeftAlone) {
    c.workspaces = {Workspace{"W1", "Home", {}, 0, std::nullopt, std::nullopt}};
    // Any write of the workspace list would replace these bytes, so finding them unchanged shows
    // that none took place.
    test::env().settings->set(WorkspaceStore::key, QByteArray("untouched"));
    c.customTabs = rowsNamed({"A"});
    c.saveTabs();
    EXPECT_EQ(names(*storedRows()), QStringList{"A"});
    EXPECT_EQ(test::env().settings->data(WorkspaceStore::key), QByteArray("untouched"));
    EXPECT_TRUE(c.workspaces[0].tabs.empty());
}

TEST_F(RowsFixture, undoRestoresRowsButNotTheRunningAppsLook) {
    c.workspaces = {Workspace{"default", "Default", {}, 0, std::nullopt, std::nullopt}};
    edit(QStringLiteral("Add Row"), rowsNamed({"A"}), 0);
    // Set after the edit was remembered. If snapshots carried the look, the undo would take this
    // name away again.
    test::env().settings->set(RunningAppsLook::nameKey, QStringLiteral("Now"));
    c.undo();
    EXPECT_TRUE(c.customTabs.empty());
    EXPECT_EQ(test::env().settings->string(RunningAppsLook::nameKey), QStringLiteral("Now"));
    // The save within undo copies the present look into the active workspace, which had none at
    // the start.
    EXPECT_EQ(WorkspaceStore::load().at(0).runningApps->name, QStringLiteral("Now"));
}

TEST(RowsSaveFailure, isToldOnceAndTheRowsStayInMemory) {
    // A store whose file cannot be written: its folder is a plain file.
    const QString blocker = test::writeFile(QStringLiteral("blocker"), "not a folder");
    platform::SettingsStore failing(blocker + QStringLiteral("/settings.plist"));
    // Makes sure of the premise: without a refused write the rest would test nothing.
    ASSERT_FALSE(failing.set(QStringLiteral("probe"), true));
    platform::SettingsStore::setStandard(&failing);

    QuillomarController c;
    c.customTabs = rowsNamed({"A", "B"});
    c.saveTabs();
    // A second failing save must not add a second alert. The dialogs are counted only after the
    // pending work has run.
    c.saveTabs();
    test::env().scheduler->runPending();
    EXPECT_EQ(names(c.customTabs), (QStringList{"A", "B"}));
    ASSERT_EQ(test::env().dialogs->shown().size(), 1u);
    EXPECT_EQ(test::env().dialogs->shown()[0].title, "Your rows could not be saved.");
    platform::SettingsStore::setStandard(test::env().settings.get());
}

} // namespace
