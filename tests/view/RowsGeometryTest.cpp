/*
 * Pins down the arithmetic that places rows, tiles, arrows, labels and bands, using numbers that
 * can be worked out by hand. A fixture gathers rows, metrics and stored offsets, and at() builds a
 * geometry for a given view width from them. With the default metrics a row has 20 points of
 * margin on either side, a tile cell is 112 wide, and rows follow one another every 150 points
 * from 14. Later tests feed in bad indices, tiny or invalid widths and huge sizes.
 */
#include "view/RowsGeometry.h"

#include "support/TestEnvironment.h"
#include "view/ViewFakes.h"

#include <gtest/gtest.h>
#include <limits>

using test::makeRow;
using test::stack;

namespace {

struct Fixture {
    std::vector<SwitcherRow> rows;
    ViewMetrics m;
    // Offsets are looked up by row key, such as "C0" or "R", and not by position, so tests write
    // them under those names.
    RowOffsets offsets;
    RowsGeometry at(double width) const { return RowsGeometry(rows, m, width, offsets); }
};

TEST(RowsGeometry, overflowStripAndMaxOffsetOnAThousandPointView) {
    Fixture f;
    f.rows = {makeRow(8, std::nullopt), makeRow(9, std::nullopt), makeRow(9, 0)};
    stack(f.rows);
    const RowsGeometry g = f.at(1000);
    EXPECT_FALSE(g.overflows(0)); // 896 points fit 960
    EXPECT_EQ(g.stripX(0), 20);
    EXPECT_EQ(g.stripWidth(0), 960);
    EXPECT_TRUE(g.overflows(1)); // 1008 > 960.5
    // An overflowing row gives 28 points to an arrow on each side: 20 + 28 = 48, and 960 - 56 =
    // 904.
    EXPECT_EQ(g.stripX(1), 48);
    EXPECT_EQ(g.stripWidth(1), 904);
    // Nine tiles take 9 * 112 = 1008 points, and 1008 - 904 leaves 104 to scroll.
    EXPECT_EQ(g.maxOffset(1), 104);
    EXPECT_EQ(g.leftArrowRect(1), QRectF(20, 164 + 24 - 4, 28, 110 + 8));
    EXPECT_EQ(g.rightArrowRect(1), QRectF(952, 164 + 24 - 4, 28, 110 + 8));
    // Nine items and an add tile.
    EXPECT_EQ(g.totalTiles(2), 10);
    EXPECT_EQ(g.maxOffset(2), 216);
    EXPECT_EQ(g.window(2), (TileWindow{0, 9, false}));
}

TEST(RowsGeometry, addTileEntersTheWindowOnceTheOffsetPassesItsEdge) {
    Fixture f;
    f.rows = {makeRow(9, 0)};
    stack(f.rows);
    // The add tile's cell starts at 9 * 112 = 1008, so it touches the right edge of the 904-point
    // strip at offset 104 and enters only beyond that. At 216 the first tile is wholly out. At -50
    // the ninth tile starts at 896 + 50, past the edge, so the window ends at 8.
    const struct {
        double stored;
        TileWindow window;
        bool plusShown;
    } cases[] = {
        {0, {0, 9, false}, false}, {104, {0, 9, false}, false}, {104.5, {0, 9, true}, true},
        {216, {1, 9, true}, true}, {-50, {0, 8, false}, false},
    };
    for (const auto& c : cases) {
        f.offsets[QStringLiteral("C0")] = c.stored;
        const RowsGeometry g = f.at(1000);
        EXPECT_EQ(g.window(0), c.window) << c.stored;
        EXPECT_EQ(g.isShown(0, 9), c.plusShown) << c.stored;
    }
}

TEST(RowsGeometry, sideBySidePartsShareTheWidthAroundTheirGaps) {
    Fixture f;
    for (int h = 1; h <= 3; ++h) {
        SwitcherRow r = makeRow(2, h);
        r.half = h;
        r.parts = 3;
        f.rows.push_back(r);
    }
    const RowsGeometry g = f.at(1000);
    // Two gaps of 21.75 leave (960 - 43.5) / 3 = 305.5. The next part starts 305.5 + 21.75 =
    // 327.25 further on, and the last one ends at 980, the row's right margin.
    EXPECT_DOUBLE_EQ(g.partWidth(3), 305.5);
    EXPECT_DOUBLE_EQ(g.rowMinX(0), 20);
    EXPECT_DOUBLE_EQ(g.rowMinX(1), 347.25);
    EXPECT_DOUBLE_EQ(g.rowMinX(2), 674.5);
    EXPECT_DOUBLE_EQ(g.rowWidth(2), 305.5);
    EXPECT_DOUBLE_EQ(g.partWidth(0), 960); // counts as one part
}

TEST(RowsGeometry, perLineAddsHalfAPointAndHoldsAtLeastOne) {
    Fixture f;
    f.m.wrapsRows = true;
    f.rows = {makeRow(9, 0)};
    stack(f.rows);
    // A row width a hair under four tiles.
    EXPECT_EQ(f.at(40 + 4 * 112 - 0.3).perLine(0), 4);
    // 447.4 + 0.5 is still short of 448, whereas the 447.7 above passes it. The half point keeps a
    // rounding error from costing a tile.
    EXPECT_EQ(f.at(40 + 4 * 112 - 0.6).perLine(0), 3);
    EXPECT_EQ(f.at(60).perLine(0), 1);
    // Ten tiles on four a line: three lines; no sideways scrolling in the sidebar.
    const RowsGeometry g = f.at(40 + 4 * 112);
    EXPECT_EQ(g.wrapLines(0), 3);
    EXPECT_FALSE(g.overflows(0));
    EXPECT_TRUE(g.isShown(0, 9));
    EXPECT_EQ(g.rowContentHeight(0), 24 + 3 * 110 + 0);
    // Column 5 sits on the second line, second place.
    EXPECT_EQ(g.tileRect(0, 5), QRectF(20 + 112 + 14, 14 + 24 + 110, 84, 110));
}

TEST(RowsGeometry, rowBandFollowsTheGapBelowTheRow) {
    Fixture f;
    f.rows = {makeRow(1, 0)};
    f.rows[0].top = 100;
    f.m.usesRowCards = true; // Standard heights: 16 below, gap 26
    // The band reaches 6 points above the row and 6 below its tiles: 100 - 6 = 94.
    EXPECT_EQ(f.at(1000).rowBand(0), QRectF(12, 94, 976, 24 + 110 + 6 + 6));
    f.m.usesRowCards = false;
    f.m.rowBelowSpace = 4; // Compact
    EXPECT_EQ(f.at(1000).rowBand(0), QRectF(12, 99, 976, 24 + 110 + 1 + 1));
    // The space below is back at 16, yet the band rises by only half a point, because the pad
    // above the row limits it too.
    f.m.rowTopPad = 0.5;
    f.m.rowBelowSpace = 16;
    EXPECT_EQ(f.at(1000).rowBand(0).top(), 99.5);
}

TEST(RowsGeometry, labelAndColourButtonKeepSaneSizes) {
    Fixture f;
    f.m.rowLabelHeight = 17;
    f.rows = {makeRow(1, 0)};
    const RowsGeometry narrow = f.at(70);
    // The row is only 30 points wide here, less than the button and its margins need, so the
    // label's width stops at 0.
    EXPECT_EQ(narrow.labelRect(0).width(), 0);
    EXPECT_EQ(narrow.colorButtonRect(0).height(), 14);
    // The label runs from 28 to 930 and so ends 4 points before the colour button at 934.
    EXPECT_EQ(f.at(1000).labelRect(0), QRectF(28, 0, 902, 17));
    EXPECT_EQ(f.at(1000).colorButtonRect(0), QRectF(20 + 960 - 46, 1, 38, 14));
}

TEST(RowsGeometry, rowKeysNameStoredRowsByIndexAndAutomaticRowsByKind) {
    SwitcherRow stored = makeRow(1, 3);
    SwitcherRow found = makeRow(1, std::nullopt);
    found.isFound = true;
    SwitcherRow frequent = makeRow(1, std::nullopt);
    frequent.isFrequent = true;
    SwitcherRow smart = makeRow(1, std::nullopt);
    smart.isSmart = true;
    const SwitcherRow running = makeRow(1, std::nullopt);
    EXPECT_EQ(RowsGeometry::rowKey(stored), QStringLiteral("C3"));
    EXPECT_EQ(RowsGeometry::rowKey(found), QStringLiteral("X"));
    EXPECT_EQ(RowsGeometry::rowKey(frequent), QStringLiteral("F"));
    EXPECT_EQ(RowsGeometry::rowKey(smart), QStringLiteral("S"));
    EXPECT_EQ(RowsGeometry::rowKey(running), QStringLiteral("R"));
}

TEST(RowsGeometry, readersClampStoredOffsetsToTheStretchLimit) {
    Fixture f;
    f.rows = {makeRow(9, std::nullopt), makeRow(3, 1)};
    stack(f.rows);
    const struct {
        double stored;
        // The first row has no add tile, so its end is 104 and the stretch limit of 120 gives 224
        // at most and -120 at least. Values that are not finite read as 0.
        double read;
    } cases[] = {{500, 224},
                 {-300, -120},
                 {50, 50},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {std::numeric_limits<double>::infinity(), 0}};
    for (const auto& c : cases) {
        f.offsets[QStringLiteral("R")] = c.stored;
        f.offsets[QStringLiteral("C1")] = c.stored;
        const RowsGeometry g = f.at(1000);
        EXPECT_EQ(g.offset(0), c.read) << c.stored;
        EXPECT_EQ(g.offset(1), 0) << "a row that fits reads 0";
    }
}

TEST(RowsGeometry, lastColumnCountsTheAddTile) {
    SwitcherRow emptyStored = makeRow(0, 0);
    SwitcherRow emptyAutomatic = makeRow(0, std::nullopt);
    SwitcherRow shrunk = makeRow(0, 2);
    shrunk.isShrunk = true;
    SwitcherRow recent = makeRow(4, 5);
    recent.isRecent = true;
    // A stored row without items still has its add tile, at column 0. Automatic, shrunk and recent
    // rows have none, so -1 means that there is no column at all.
    EXPECT_EQ(RowsGeometry::lastCol(emptyStored), 0);
    EXPECT_EQ(RowsGeometry::lastCol(emptyAutomatic), -1);
    EXPECT_EQ(RowsGeometry::lastCol(shrunk), -1);
    EXPECT_EQ(RowsGeometry::lastCol(recent), 3);
    EXPECT_EQ(RowsGeometry::lastCol(makeRow(4, 1)), 4);
}

TEST(RowsGeometry, anIndexOutsideTheRowsGetsTheFallbacks) {
    Fixture f;
    f.rows = {makeRow(30, 0)};
    stack(f.rows);
    const RowsGeometry g = f.at(1000);
    for (int i : {-1, 1, 7, std::numeric_limits<int>::max()}) {
        EXPECT_EQ(g.rowMinX(i), 20) << i;
        EXPECT_EQ(g.rowWidth(i), 960) << i;
        // The index is widened to double first, because the largest int times 150 would overflow.
        EXPECT_EQ(g.rowTop(i), 14 + double(i) * 150) << i;
        EXPECT_EQ(g.lineHeight(i), 150) << i;
        EXPECT_EQ(g.wrapLines(i), 1) << i;
        EXPECT_FALSE(g.overflows(i)) << i;
        EXPECT_EQ(g.lastCol(i), -1) << i;
        EXPECT_FALSE(g.isShown(i, 0)) << i;
        EXPECT_EQ(g.window(i), TileWindow{}) << i;
        EXPECT_EQ(g.offset(i), 0) << i;
    }
}

TEST(RowsGeometry, aViewNarrowerThanItsMarginsHasNoNegativeSizes) {
    Fixture f;
    f.rows = {makeRow(5, 0), makeRow(2, 1)};
    f.rows[1].half = 2;
    f.rows[1].parts = 4;
    stack(f.rows);
    // A NaN that leaked into a size would fail these checks as well, since comparisons with NaN
    // are false.
    for (double w : {0.0, 10.0, 39.0, 60.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        const RowsGeometry g = f.at(w);
        for (int i = 0; i < 2; ++i) {
            EXPECT_GE(g.rowWidth(i), 0) << w;
            EXPECT_GE(g.stripWidth(i), 0) << w;
            EXPECT_GE(g.labelRect(i).width(), 0) << w;
            EXPECT_GE(g.rowBand(i).width(), 0) << w;
            const TileWindow win = g.window(i);
            EXPECT_LE(win.first, win.end) << w;
            EXPECT_FALSE(win.showsPlus && g.stripWidth(i) == 0) << w;
        }
        // Even at 60 the row is 20 wide, less than the two arrows take, so the strip has no width
        // and shows no tile.
        EXPECT_EQ(g.window(0).end - g.window(0).first, 0) << w;
    }
}

TEST(RowsGeometry, tenThousandTilesKeepTheWindowToWhatIsInView) {
    Fixture f;
    f.rows = {makeRow(10000, 0)};
    stack(f.rows);
    f.offsets[QStringLiteral("C0")] = 1e9;
    const RowsGeometry g = f.at(1000);
    EXPECT_EQ(g.maxOffset(0), 10001 * 112.0 - 904);
    EXPECT_EQ(g.offset(0), g.maxOffset(0) + 120);
    const TileWindow w = g.window(0);
    EXPECT_EQ(w.end, 10000);
    EXPECT_LE(w.end - w.first, 10);
    EXPECT_TRUE(w.showsPlus);
    const QRectF add = g.tileRect(0, 10000);
    // At full stretch the add tile's cell starts at 48 + 904 - 120 - 112 = 720, and the tile
    // itself is inset by 14.
    EXPECT_GT(add.left(), 48 + 904 - 120 - 112);
}

TEST(RowsGeometryLimits, sizesPastAnyScreenStayFinite) {
    Fixture f;
    f.rows = {makeRow(40, 0)};
    stack(f.rows);
    f.m.tileWidth = 1e308;
    f.m.tileHeight = std::numeric_limits<double>::infinity();
    // The 41 tiles of 1e308 each would add up to more than a double can hold, so the sizes have to
    // be limited before they are multiplied. The infinite height is replaced by the default one.
    const RowsGeometry g = f.at(1e308);
    EXPECT_TRUE(std::isfinite(g.maxOffset(0)));
    EXPECT_TRUE(std::isfinite(g.tileRect(0, 39).right()));
    EXPECT_EQ(g.metrics().tileHeight, ViewMetrics{}.tileHeight);
}

} // namespace
