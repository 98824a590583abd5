/*
 * Walks the accessibility tree that the rows view offers over fake rows: a pane for the view, a
 * list per row and the tiles below it. The tests set up the host's rows first, make a view on
 * them, then change the rows, the selection or the host's lifetime and ask the same interfaces
 * again, so the answers have to come from the present state. The root interface stays usable
 * across a rebuild, while those of the earlier rows must not be touched after it.
 */
#include "view/SwitcherAccessible.h"

#include "support/TestEnvironment.h"
#include "view/SwitcherView.h"
#include "view/ViewFakes.h"

#include <QAccessible>
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using test::makeRow;
using test::RecordingHost;
using test::stack;

namespace {

// Qt makes the interface on the first query and keeps it for later ones. The cache owns it, so a
// test must not delete it.
QAccessibleInterface* accessibleOf(SwitcherView& view) {
    return QAccessible::queryAccessibleInterface(&view);
}

// A shown view of 1000 × 400 on `host`'s rows.
struct ShownView {
    // The host goes in twice because the view takes it in two roles. Declare the host before this
    // wrapper, so that the view is destroyed first.
    explicit ShownView(RecordingHost& host) : view(platform::services::current(), &host, &host) {
        view.resize(1000, 400);
        view.show();
    }
    SwitcherView view;
};

TEST(SwitcherAccessible, showsRowsAsNamedListsOfNamedTiles) {
    RecordingHost host;
    host.rows = {makeRow(3, 0, "Work"), makeRow(2, std::nullopt, "Running")};
    // A separator still takes a place among the children, with a role of its own and an empty
    // name, so the tiles after it keep their column numbers.
    host.rows[0].items[1].isSeparator = true;
    // This flag is what the add tile's name is expected to follow: "Add Website".
    host.rows[0].isWebsites = true;
    stack(host.rows);
    ShownView shown(host);
    QAccessibleInterface* root = accessibleOf(shown.view);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->role(), QAccessible::Pane);
    ASSERT_EQ(root->childCount(), 2) << "the rows, not the name pill";

    // Columns count children, not items: row 0 has three items, so column 3 is its add tile.
    struct Case {
        int row, col;
        QAccessible::Role role;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, QAccessible::ListItem, "Tile 0"}, {0, 1, QAccessible::Separator, ""},
        {0, 2, QAccessible::ListItem, "Tile 2"}, {0, 3, QAccessible::Button, "Add Website"},
        {1, 1, QAccessible::ListItem, "Tile 1"},
    };
    const char* rowNames[] = {"Work", "Running"};
    const int rowChildren[] = {4, 2}; // the stored row ends with its add tile
    for (int r = 0; r < 2; ++r) {
        QAccessibleInterface* row = root->child(r);
        // An ASSERT leaves the test at once, which matters here because the pointer is used on the
        // next line.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::List);
        EXPECT_EQ(row->text(QAccessible::Name), rowNames[r]);
        EXPECT_EQ(row->childCount(), rowChildren[r]);
        EXPECT_EQ(row->parent(), root);
        EXPECT_EQ(root->indexOfChild(row), r);
        // Children run from 0 to the count less one, so asking at the count itself must give null
        // and not a stray tile.
        EXPECT_EQ(row->child(rowChildren[r]), nullptr);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        QAccessibleInterface* row = root->child(c.row);
        QAccessibleInterface* tile = row->child(c.col);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->role(), c.role);
        EXPECT_EQ(tile->text(QAccessible::Name), c.name);
        EXPECT_EQ(tile->parent(), row);
        EXPECT_EQ(row->indexOfChild(tile), c.col);
        EXPECT_EQ(row->child(c.col), tile) << "asked again, the same interface";
    }
}

TEST(SwitcherAccessible, tilesReportWhereTheyAreAndWhetherTheyAreSelected) {
    RecordingHost host;
    host.rows = {makeRow(40, 0, "Long")};
    stack(host.rows);
    // Row 0, column 1: the tile read as `second` below.
    host.selected = {0, 1};
    ShownView shown(host);
    shown.view.setFocus();
    QAccessibleInterface* row = accessibleOf(shown.view)->child(0);
    ASSERT_NE(row, nullptr);

    const RowsGeometry g = shown.view.rowsGeometry();
    QAccessibleInterface* first = row->child(0);
    // The geometry is in fractional view coordinates. Rounding outwards to whole pixels, then
    // mapping the corner to the screen, has to match what the interface reports.
    const QRect tile = g.tileRect(0, 0).toAlignedRect();
    EXPECT_EQ(first->rect(), QRect(shown.view.mapToGlobal(tile.topLeft()), tile.size()));
    EXPECT_EQ(row->rect().size(), g.rowBand(0).toAlignedRect().size());
    EXPECT_EQ(row->childAt(first->rect().center().x(), first->rect().center().y()), first);
    // The same screen point gives the row here and the tile above: a hit test answers with a
    // direct child, and the caller descends from there.
    EXPECT_EQ(
        accessibleOf(shown.view)->childAt(first->rect().center().x(), first->rect().center().y()),
        row);

    EXPECT_FALSE(first->state().offscreen);
    EXPECT_FALSE(first->state().selected);
    EXPECT_TRUE(first->state().selectable);
    // Forty tiles overflow the strip: the last is scrolled out of view.
    EXPECT_TRUE(row->child(39)->state().offscreen);
    EXPECT_TRUE(row->child(40)->state().offscreen) << "the add tile";

    QAccessibleInterface* second = row->child(1);
    EXPECT_TRUE(second->state().selected);
    // Whether the window really gets the focus depends on the platform the test runs on, so the
    // expectation follows the view and is not fixed to true.
    EXPECT_EQ(second->state().focused, shown.view.hasFocus());
    EXPECT_EQ(accessibleOf(shown.view)->focusChild(), shown.view.hasFocus() ? second : nullptr);
    // The view is not told of this change, so a selected state stored in the interface would show
    // up as stale.
    host.selected = {0, 2};
    EXPECT_FALSE(second->state().selected) << "read when asked";
    EXPECT_TRUE(row->child(2)->state().selected);

    shown.view.hide();
    EXPECT_TRUE(first->state().invisible);
}

TEST(SwitcherAccessible, aRebuildRetiresWhatNamedTheEarlierRows) {
    RecordingHost host;
    host.rows = {makeRow(2, 0, "First"), makeRow(5, 1, "Second")};
    stack(host.rows);
    ShownView shown(host);
    QAccessibleInterface* root = accessibleOf(shown.view);
    QAccessibleInterface* oldRow = root->child(1);
    // The id is kept instead of the pointer because the rebuild deletes the interface: an id can
    // still be looked up afterwards, a dangling pointer can't be used. Child 4 is the last of the
    // row's five items.
    const QAccessible::Id oldTile = QAccessible::uniqueId(oldRow->child(4));
    ASSERT_TRUE(oldRow->isValid());

    host.rows = {makeRow(1, 0, "Only")};
    stack(host.rows);
    // Called once the new rows are in place. `oldRow` must not be used from here on.
    shown.view.rowsRebuilt();

    EXPECT_EQ(root->childCount(), 1);
    QAccessibleInterface* row = root->child(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(QAccessible::Name), "Only");
    EXPECT_EQ(QAccessible::accessibleInterface(oldTile), nullptr)
        << "the earlier rows' interfaces are gone";
    EXPECT_EQ(root->child(1), nullptr);

    // Rows that change without a rebuild are still read safely.
    QAccessibleInterface* tile = row->child(1);
    // The row has one item, so child 1 is its add tile.
    ASSERT_NE(tile, nullptr);
    // No rebuild is announced, so the interfaces still exist but name a row that is gone. They
    // have to check their indices against the rows at each question and answer with empty values.
    host.rows.clear();
    EXPECT_FALSE(tile->isValid());
    EXPECT_TRUE(tile->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(tile->rect().isEmpty());
    EXPECT_TRUE(tile->state().invalid);
    EXPECT_EQ(row->childCount(), 0);
}

TEST(SwitcherAccessible, aViewWithoutItsControllerHasNoChildren) {
    // Held by pointer so that the host can be destroyed while the view and its interfaces live on.
    auto host = std::make_unique<RecordingHost>();
    host->rows = {makeRow(2, 0)};
    stack(host->rows);
    SwitcherView view(platform::services::current(), host.get(), host.get());
    QAccessibleInterface* root = accessibleOf(view);
    QAccessibleInterface* tile = root->child(0)->child(1);
    host.reset();
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(root->child(0), nullptr);
    EXPECT_EQ(root->focusChild(), nullptr);
    // The tile's interface outlives the host, so it has to notice the loss before reading any row.
    EXPECT_FALSE(tile->isValid());
}

} // namespace
