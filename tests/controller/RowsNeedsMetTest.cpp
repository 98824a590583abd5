// What the controller does for the row-editing part: a tile edit lands in the
// settings file, and its undo step gives back exactly the rows before it.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "model/RunningAppsKeys.h"
#include "model/TileKinds.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditingFakes.h"
#include "rows/RowEditingPart.h"
#include "settings/SettingsPart.h"
#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

using Q = QuillomarController;
using rows_test::namedRows;
using rows_test::names;

// The displayed rows as a rebuild would make them, one a stored row, each
// tile its stored entry.
void display(Q& c) {
    // Starting from empty lets a test call this again after an edit. Tile index i in a displayed
    // row is then index i in that row's stored paths, which the row and column numbers passed to
    // dropItem and removeItem rely on.
    c.panel().rows.clear();
    for (int i = 0; i < int(c.startup().customTabs.size()); ++i) {
        std::vector<SwitcherItem> items;
        for (const QString& p : c.startup().customTabs[size_t(i)].paths)
            items.push_back(SwitcherItem{.name = p, .pinnedPath = p});
        // The stored index i goes in with the row, tying the displayed row to its entry in
        // customTabs. An unset foldersOnly counts as false.
        c.panel().rows.push_back(
            SwitcherRow(c.startup().customTabs[size_t(i)].name, items, i,
                        c.startup().customTabs[size_t(i)].foldersOnly.value_or(false)));
    }
}

TEST(RowsNeedsMet, aDroppedTileIsStoredInTheSettingsFile) {
    Q c;
    // absolutePath gives the directory holding the written file, so the tile dropped on the
    // folders-only row F is a directory that exists on disk.
    const QString folder = QFileInfo(test::writeFile("Trips/Rome/keep", "")).absolutePath();
    c.startup().customTabs = {CustomTab{.name = "A", .paths = {folder, "/a2"}},
                              CustomTab{.name = "F", .paths = {}, .foldersOnly = true}};
    display(c);
    // Moves tile 0 of row 0 to place 0 of row 1, so A keeps only "/a2" and the empty F gets the
    // folder.
    c.rowEditing().dropItem(0, 0, 1, 0);
    // The rows are decoded from the settings store rather than read from customTabs, so an edit
    // that changed only memory would fail here.
    const auto tabs = CustomTab::decodeList(
        platform::SettingsStore::standard().object(StartupPart::tabsKey)->toByteArray());
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->size(), 2u);
    EXPECT_EQ(tabs->at(0).paths, QStringList{"/a2"});
    EXPECT_EQ(tabs->at(1).paths, QStringList{folder});
}

TEST(RowsNeedsMet, aRemovedTileIsOneUndoStepThatUndoAndRedoGiveBackExactly) {
    Q c;
    // "/a1" stands here twice on purpose: removing tile 2 takes out both copies, and undo has to
    // put each back in its own place.
    const QStringList held{"/a1", "/a2", "/a1", tiles::separatorPrefix + "X"};
    c.startup().customTabs = {CustomTab{.name = "A", .paths = held},
                              CustomTab{.name = "B", .paths = {}}};
    c.startup().undoSnapshots.clear();
    c.startup().redoSnapshots.clear();
    // An earlier step under another name lies beneath the removal. A count of 2 afterwards shows
    // that removeItem added exactly one step and kept the older one.
    c.startup().rememberForUndo(QStringLiteral("Rename Row"));
    display(c);
    c.rowEditing().removeItem(0, 2);
    EXPECT_EQ(c.startup().customTabs[0].paths, (QStringList{"/a2", tiles::separatorPrefix + "X"}));
    ASSERT_EQ(c.startup().undoSnapshots.size(), 2u);
    EXPECT_EQ(c.startup().undoSnapshots.back().what, "Remove Item");
    // The stored row is down to two entries, so the displayed rows are made anew. The separator,
    // index 3 at the start, is now tile 1.
    display(c);
    c.rowEditing().removeItem(0, 1); // the separator
    EXPECT_EQ(c.startup().customTabs[0].paths, QStringList{"/a2"});
    // The first undo brings back the separator, the second both "/a1" entries. The "Rename Row"
    // step is not undone.
    c.undo();
    c.undo();
    EXPECT_EQ(c.startup().customTabs[0].paths, held);
    // One redo repeats only the first removal, so the separator is still in the row.
    c.redo();
    EXPECT_EQ(c.startup().customTabs[0].paths, (QStringList{"/a2", tiles::separatorPrefix + "X"}));
}

// A | B C side by side | running apps beside D | E, in workspace "home" of
// three.
void copyRowsInWorkspaces(Q& c) {
    // The second list gives the pair identifiers: B and C share "p" and so share a line, while D's
    // "R" matches the identifier stored below for the running-apps row. Position 3 puts that row
    // just before D, which has index 3.
    c.startup().customTabs = namedRows("ABCDE", {"", "p", "p", "R", ""});
    c.startup().customTabs[1].shrunk = true;
    c.startup().runningPosition = 3;
    platform::SettingsStore::standard().set(runningapps::pairIDKey, QStringLiteral("R"));
    const auto workspace = [](const char* id, const char* name, std::vector<CustomTab> tabs) {
        return Workspace{.id = id,
                         .name = name,
                         .tabs = std::move(tabs),
                         .runningPosition = 0,
                         .color = {},
                         .runningApps = {}};
    };
    // Home starts with no rows of its own, because the live rows are in customTabs. The five rows
    // later found stored under home must therefore have come from saving the live ones.
    c.workspacesPart().workspaces = {workspace("home", "Home", {}),
                                     workspace("work", "Work", namedRows("X")),
                                     workspace("play", "Play", {})};
    c.workspacesPart().activeWorkspaceID = "home";
    c.startup().saveTabs();
}

TEST(RowsNeedsMet, aCopiedRowIsWrittenWithTheLiveRowsSavedIntoTheirOwnWorkspace) {
    Q c;
    copyRowsInWorkspaces(c);
    // Changed in memory only, after saveTabs has run. Finding this name in the store shows that
    // copyRow wrote the live rows as well as the copy.
    c.startup().customTabs[0].name = "Changed since the last save";
    c.rowEditing().copyRow(1, "work");
    const std::vector<Workspace> stored = WorkspaceStore::load(platform::SettingsStore::standard());
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(stored[1].tabs.size(), 2u);
    EXPECT_EQ(stored[1].tabs[1].name, "B");
    EXPECT_EQ(stored[0].tabs[0].name, "Changed since the last save");
    EXPECT_EQ(stored[0].tabs.size(), 5u);
    // Copying to another workspace leaves the live rows as they were and records no undo step.
    EXPECT_TRUE(c.startup().undoSnapshots.empty());
}

TEST(RowsNeedsMet, aCopyThatCannotBeStoredIsToldOnceAsAFailedSaveAndWrittenByTheNextSave) {
    Q c;
    copyRowsInWorkspaces(c);
    // A store whose file cannot be written: its folder is a plain file.
    const QString blocker = test::writeFile(QStringLiteral("blocker"), "not a folder");
    // The settings path runs through a plain file, so its folder cannot be created. The probe
    // value gives flush something to write, and the assertion proves that this store really fails
    // before the test relies on it.
    platform::SettingsStore failing(blocker + QStringLiteral("/settings.plist"));
    failing.set(QStringLiteral("probe"), true);
    ASSERT_FALSE(failing.flush());
    // The failing store is a local of this test, so the environment's own store is put back before
    // any check that could end the test early.
    platform::SettingsStore::setStandard(&failing);

    c.rowEditing().copyRow(1, "work");
    failing.flush();
    c.rowEditing().copyRow(2, "play");
    failing.flush();
    // The message is shown from scheduled work, so the scheduler has to run before the dialogs are
    // counted. Two copies and two failed flushes must give one message.
    test::env().scheduler->runPending();
    platform::SettingsStore::setStandard(test::env().settings.get());

    QStringList titles;
    for (const auto& shown : test::env().dialogs->shown())
        titles << shown.title;
    EXPECT_EQ(titles, QStringList{"Your rows could not be saved."}) << "told once, nothing copied";
    // The copies stay in memory although the write failed: work has X and B, play has only C. That
    // is what lets the next successful save write both.
    ASSERT_EQ(c.workspacesPart().workspaces[1].tabs.size(), 2u);
    ASSERT_EQ(c.workspacesPart().workspaces[2].tabs.size(), 1u);
    c.startup().saveTabs();
    const std::vector<Workspace> stored = WorkspaceStore::load(platform::SettingsStore::standard());
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].tabs.size(), 2u);
    EXPECT_EQ(stored[1].tabs[1].name, "B");
    EXPECT_EQ(stored[2].tabs.size(), 1u);
    EXPECT_EQ(stored[2].tabs[0].name, "C");
}

// The drives row is made by the tiles part, in the slot the row-editing part
// keeps for it.
TEST(RowsNeedsMet, aDrivesRowBesideANeighbourGoneMeanwhileLeavesNoUndoStep) {
    Q c;
    c.startup().customTabs = namedRows("ABCD", {"", "p", "p", ""});
    c.startup().runningPosition = 3; // A | B C | running apps | D
    c.startup().saveTabs();
    test::FakeDialogService& dialogs = *test::env().dialogs;
    test::FakeDrives drives;
    // The callback renames B while the name is being asked for, so the neighbour chosen for the
    // drives row is no longer there when the answer arrives. No row is made and no undo step is
    // left.
    dialogs.answer(platform::DialogService::firstButton, "Disks",
                   [&c] { c.startup().customTabs[1].name = QStringLiteral("Renamed"); });
    c.rowEditing().newRow("drives", 1, true);
    EXPECT_EQ(names(c.startup().customTabs), "ARenamedCD");
    EXPECT_TRUE(c.startup().undoSnapshots.empty());
    dialogs.answer(platform::DialogService::firstButton, "Disks");
    // Index 2 is C, which shares a line with the renamed B. A row not placed beside it may not
    // split that pair, so Disks lands before Renamed and not between the two.
    c.rowEditing().newRow("drives", 2, false);
    EXPECT_EQ(names(c.startup().customTabs), "ADisksRenamedCD"); // above the whole line
    EXPECT_EQ(c.startup().undoSnapshots.size(), 1u);
}

// The settings menu shows the row-editing part's new-row items, each running
// once the menu has closed.
TEST(RowsNeedsMet, theSettingsMenuOffersTheNewRowKindsAfterTheHotkeys) {
    Q c;
    test::FakeDialogService& dialogs = *test::env().dialogs;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    QStringList top;
    QMenu* sub = nullptr;
    for (QAction* action : menu.actions()) {
        top << action->text();
        if (action->text() == "New Row")
            sub = action->menu();
    }
    ASSERT_TRUE(sub);
    EXPECT_EQ(top.indexOf("New Row"), top.indexOf("Hotkey") + 1);
    QStringList titles;
    for (QAction* action : sub->actions())
        titles << action->text() + (action->isEnabled() ? "" : " [off]");
    // Qt shows a doubled ampersand in an action's text as a single one, and text() returns it
    // doubled. No title carries the "[off]" mark, so each item must be enabled.
    EXPECT_EQ(titles,
              (QStringList{"Row for Apps && Files…", "Folder Row…", "Row for Websites…",
                           "Row from Dock", "Row for Hard Drives…",
                           "Row for Running Apps and Hard Drives…", "Row for Recent Files…"}));
    // Triggering only schedules the work. The name dialog must not appear until the scheduler
    // runs, by which time the menu has closed.
    sub->actions().at(0)->trigger();
    EXPECT_TRUE(dialogs.shown().empty());
    test::env().scheduler->runPending();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Name for the new row");
}

} // namespace
