// What the controller does for the row-editing part: a tile edit lands in the
// settings file, and its undo step gives back exactly the rows before it.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditingPart.h"
#include "support/TestEnvironment.h"
#include "tiles/TileKinds.h"

#include <gtest/gtest.h>

namespace {

using Q = QuillomarController;

// The displayed rows as a rebuild would make them, one a stored row, each
// tile its stored entry.
void display(Q& c) {
    c.rows.clear();
    for (int i = 0; i < int(c.startup().customTabs.size()); ++i) {
        std::vector<SwitcherItem> items;
        for (const QString& p : c.startup().customTabs[size_t(i)].paths)
            items.push_back(SwitcherItem{.name = p, .pinnedPath = p});
        c.rows.push_back(
            SwitcherRow(c.startup().customTabs[size_t(i)].name, items, i,
                        c.startup().customTabs[size_t(i)].foldersOnly.value_or(false)));
    }
}

TEST(RowsNeedsMet, aDroppedTileIsStoredInTheSettingsFile) {
    Q c;
    const QString folder = QFileInfo(test::writeFile("Trips/Rome/keep", "")).absolutePath();
    c.startup().customTabs = {CustomTab{.name = "A", .paths = {folder, "/a2"}},
                              CustomTab{.name = "F", .paths = {}, .foldersOnly = true}};
    display(c);
    c.rowEditing().dropItem(0, 0, 1, 0);
    const auto tabs = CustomTab::decodeList(
        platform::SettingsStore::standard().object(StartupPart::tabsKey)->toByteArray());
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->size(), 2u);
    EXPECT_EQ(tabs->at(0).paths, QStringList{"/a2"});
    EXPECT_EQ(tabs->at(1).paths, QStringList{folder});
}

TEST(RowsNeedsMet, aRemovedTileIsOneUndoStepThatUndoAndRedoGiveBackExactly) {
    Q c;
    const QStringList held{"/a1", "/a2", "/a1", tiles::separatorPrefix + "X"};
    c.startup().customTabs = {CustomTab{.name = "A", .paths = held},
                              CustomTab{.name = "B", .paths = {}}};
    c.startup().undoSnapshots.clear();
    c.startup().redoSnapshots.clear();
    c.startup().rememberForUndo(QStringLiteral("Rename Row"));
    display(c);
    c.rowEditing().removeItem(0, 2);
    EXPECT_EQ(c.startup().customTabs[0].paths, (QStringList{"/a2", tiles::separatorPrefix + "X"}));
    ASSERT_EQ(c.startup().undoSnapshots.size(), 2u);
    EXPECT_EQ(c.startup().undoSnapshots.back().what, "Remove Item");
    display(c);
    c.rowEditing().removeItem(0, 1); // the separator
    EXPECT_EQ(c.startup().customTabs[0].paths, QStringList{"/a2"});
    c.undo();
    c.undo();
    EXPECT_EQ(c.startup().customTabs[0].paths, held);
    c.redo();
    EXPECT_EQ(c.startup().customTabs[0].paths, (QStringList{"/a2", tiles::separatorPrefix + "X"}));
}

} // namespace
