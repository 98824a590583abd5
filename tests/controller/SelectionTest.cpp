/*
 * Checks how the arrow keys move the panel's selection over rows laid out by hand, without
 * building the panel. Each test puts rows into the panel, sets a starting tile, makes a move
 * through the controller and reads the selection back. The selection lives in the panel and
 * carries over from one step to the next, so the order of steps within a test matters. The last
 * test adds a real view, to see the strip scroll and the pill follow.
 */
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "support/TestEnvironment.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "widgets/NamePill.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

SwitcherRow selectionRow(int items, std::optional<int> custom, int line, int half = 0,
                         int parts = 1) {
    std::vector<SwitcherItem> tiles;
    for (int i = 0; i < items; ++i)
        tiles.push_back(SwitcherItem{.name = QStringLiteral("T%1").arg(i)});
    SwitcherRow r(QStringLiteral("R"), std::move(tiles), custom);
    r.line = line;
    r.half = half;
    r.parts = parts;
    r.top = 14 + line * 150;
    r.height = 150;
    return r;
}

struct Selection : ::testing::Test {
    QuillomarController c;
    void lay(std::vector<SwitcherRow> rows) {
        c.panel().rows = std::move(rows);
        c.panel().lineCount = c.panel().rows.empty() ? 0 : c.panel().rows.back().line + 1;
    }
    // Writes the selection straight into the panel with no range check, which lets a test start
    // from nothing (-1, -1) or from a row that does not exist.
    TileRef at(int selectionRow, int col) {
        c.panel().selRow = selectionRow;
        c.panel().selCol = col;
        return c.selection();
    }
    TileRef step(int dx, int dy) {
        c.move(dx, dy);
        return c.selection();
    }
};

TEST_F(Selection, theFirstKeySelectsTheFirstRowWithATileWhateverTheKey) {
    c.move(1, 0);
    EXPECT_EQ(c.selection(), (TileRef{-1, -1})) << "no rows: nothing";
    SwitcherRow shrunk = selectionRow(0, 0, 0);
    shrunk.isShrunk = true;
    // Row 0 is shrunk and row 1 is automatic and empty, so neither offers a tile. Row 2 is the
    // first that does, ahead of the full row 3.
    lay({shrunk, selectionRow(0, std::nullopt, 1), selectionRow(0, 2, 2), selectionRow(4, 3, 3)});
    EXPECT_EQ(step(0, 1), (TileRef{2, 0})) << "an empty stored row has its add tile";
    at(-1, -1);
    EXPECT_EQ(step(-1, 0), (TileRef{2, 0}));
}

TEST_F(Selection, withNoTileAnywhereTheSelectionStaysEmpty) {
    SwitcherRow shrunk = selectionRow(0, 0, 0);
    shrunk.isShrunk = true;
    lay({shrunk, selectionRow(0, std::nullopt, 1)});
    for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}})
        EXPECT_EQ(step(dx, dy), (TileRef{-1, -1}));
}

TEST_F(Selection, sidewaysStopsAtBothEndsOfARow) {
    lay({selectionRow(3, 0, 0), selectionRow(3, std::nullopt, 1)});
    const struct {
        TileRef from;
        int dx;
        TileRef to;
    } cases[] = {
        {{0, 2}, 1, {0, 3}},  // onto the add tile
        {{0, 3}, 1, {0, 3}},  // and no further
        {{0, 0}, -1, {0, 0}}, // nor before the first
        {{1, 2}, 1, {1, 2}},  // an automatic row ends with its last tile
        {{0, 1}, -1, {0, 0}},
    };
    for (const auto& k : cases) {
        at(k.from.row, k.from.col);
        EXPECT_EQ(step(k.dx, 0), k.to) << k.from.row << "," << k.from.col;
    }
}

TEST_F(Selection, upAndDownKeepTheColumnNumberAndSkipLinesWithoutTiles) {
    SwitcherRow shrunk = selectionRow(0, 1, 1);
    shrunk.isShrunk = true;
    lay({selectionRow(10, 0, 0), shrunk, selectionRow(3, std::nullopt, 2), selectionRow(8, 3, 3)});
    // Column 7 meets an automatic row of three tiles, whose last column is 2. The next step goes
    // on from 2, although row 3 is wide enough for 7.
    at(0, 7);
    EXPECT_EQ(step(0, 1), (TileRef{2, 2})) << "across the shrunk row, clamped";
    EXPECT_EQ(step(0, 1), (TileRef{3, 2})) << "the old column is not remembered";
    EXPECT_EQ(step(0, 1), (TileRef{3, 2})) << "the last line";
    at(0, 4);
    EXPECT_EQ(step(0, -1), (TileRef{0, 4})) << "the first line";
}

TEST_F(Selection, sideBySidePartsKeepTheirNumberWhereTheyCan) {
    lay({selectionRow(4, 0, 0, 1, 3), selectionRow(4, 1, 0, 2, 3), selectionRow(4, 2, 0, 3, 3),
         selectionRow(4, 3, 1, 1, 2), selectionRow(4, 4, 1, 2, 2), selectionRow(4, 5, 2),
         selectionRow(4, 6, 3, 1, 2), selectionRow(4, 7, 3, 2, 2)});
    at(2, 1);
    EXPECT_EQ(step(0, 1), (TileRef{4, 1})) << "part 3 onto two parts: part 2";
    EXPECT_EQ(step(0, -1), (TileRef{1, 1})) << "and back up: its own number";
    at(4, 0);
    EXPECT_EQ(step(0, 1), (TileRef{5, 0})) << "onto a single row";
    EXPECT_EQ(step(0, 1), (TileRef{6, 0})) << "from a whole row onto the first part";
}

TEST_F(Selection, whileSearchingTheKeysGoToTheMatches) {
    lay({selectionRow(3, 0, 0), selectionRow(3, 1, 1)});
    c.commands().setSearchText(QStringLiteral("ma"));
    at(0, 1);
    for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}})
        EXPECT_EQ(step(dx, dy), (TileRef{0, 1})) << "not a step of its own";
    at(-1, -1);
    EXPECT_EQ(step(1, 0), (TileRef{-1, -1}));
}

TEST_F(Selection, aStaleSelectionIsLeftAlone) {
    lay({selectionRow(3, 0, 0)});
    for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {0, -1}}) {
        at(5, 1);
        EXPECT_EQ(step(dx, dy), (TileRef{5, 1})) << dx << dy;
    }
}

TEST_F(Selection, theStripFollowsTheSelectionAndThePillShowsIt) {
    lay({selectionRow(20, 0, 0), selectionRow(2, 1, 1)});
    SwitcherView view(c.services(), &c, &c);
    c.view().switcherView = &view;
    view.resize(1000, 400);
    c.move(1, 0);
    // The move above only selects tile 0, as nothing was selected before. These twelve then reach
    // column 12.
    for (int i = 0; i < 12; ++i)
        c.move(1, 0);
    EXPECT_EQ(c.selection(), (TileRef{0, 12}));
    EXPECT_TRUE(view.isShown(0, 12));
    // Thirteen tiles of 112 end at 1456. Less the 904 that are visible, that leaves an offset of
    // 552, just enough to show tile 12 whole.
    EXPECT_DOUBLE_EQ(view.offset(0), 13 * 112.0 - 904);
    EXPECT_TRUE(view.pill()->isVisibleTo(&view));
    EXPECT_EQ(view.pill()->label()->text(), QStringLiteral("T12"));
    // Row 1 has tiles 0 and 1 and its add tile at 2, so column 12 is clamped to the add tile.
    c.move(0, 1);
    EXPECT_EQ(view.pill()->label()->text(), QStringLiteral("Add"));
}

} // namespace
