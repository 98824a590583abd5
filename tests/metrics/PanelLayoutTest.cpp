/*
 * Checks the panel's geometry as plain numbers, without a window. placed() runs placeLines and
 * then placeHeights, which write each row's line, share of the line, top and height into the row;
 * layoutPanel reads these with a PanelLayoutInput and returns the frames. Without a side the panel
 * is wide and centred on the screen, and with one it is a sidebar, whose rows must be placed with
 * wrapping on. Frames inside the panel count y upward from the footer, while row tops count down
 * from the first row.
 */
#include "metrics/PanelLayout.h"

#include "metrics/PanelMetrics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Without the stored index the row is automatic and gets no add tile, which changes how many
// places it needs. Neighbouring rows with the same pair text share a line.
SwitcherRow row(int tiles, bool stored = true, std::optional<QString> pair = std::nullopt) {
    std::vector<SwitcherItem> items;
    for (int i = 0; i < tiles; ++i)
        items.push_back(SwitcherItem{.name = QStringLiteral("t%1").arg(i)});
    return SwitcherRow(QStringLiteral("r"), std::move(items),
                       stored ? std::optional<int>(0) : std::nullopt, false, false, std::nullopt,
                       std::move(pair));
}

// Rows placed on lines with the default wide metrics (rows 150 tall).
std::vector<SwitcherRow> placed(std::vector<SwitcherRow> rows, bool wraps = false) {
    // Lines come first, because placeHeights needs their number and gives rows on one line a
    // common height. The rows are taken by value, so the caller's own stay unplaced.
    const int lines = panel::placeLines(rows, wraps);
    RowHeights heights;
    heights.wrapsRows = wraps;
    if (wraps) {
        // Sidebar measures: 111.6 for a row's first line of tiles, 40 for a shrunk row, 71.6 for
        // each further line, 6 added to a row that is not shrunk, and 4 tiles across. This
        // replaces the whole struct, so the wrap flag is given again.
        heights = {111.6, 40, 71.6, 6, true, 4};
    }
    panel::placeHeights(rows, lines, heights);
    return rows;
}

PanelLayoutInput wide(QRectF screen = QRectF(0, 0, 1440, 900)) {
    PanelLayoutInput in;
    in.screen = screen;
    return in;
}

// QRectF accepts negative sizes, so being finite is not enough and the sign is checked too.
bool finite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height()) && r.width() >= 0 && r.height() >= 0;
}

void expectFiniteAndNonNegative(const PanelLayout& l) {
    for (const QRectF& r :
         {l.panelFrame, l.pillBarFrame, l.scrollViewFrame, l.searchBarFrame,
          l.searchCountLabelFrame, l.searchLabelFrame, l.edgeHandleFrame, l.documentViewFrame})
        EXPECT_TRUE(finite(r)) << r.x() << " " << r.y() << " " << r.width() << " " << r.height();
}

TEST(PanelLayout, wideWidthFollowsTheWidestLine) {
    SwitcherRow found = row(40, false);
    found.isFound = true;
    SwitcherRow recent = row(40);
    recent.isRecent = true;
    struct Case {
        const char* what;
        std::vector<SwitcherRow> rows;
        double screenWidth;
        double width;
    };
    // The width is at least 700 but never more than the screen less 40, and the screen wins: 730
    // gives 690, and 30 gives 0 instead of -10. On a split line every part is as wide as the
    // largest one, so the row of 2 tiles also counts as 5 places.
    const Case cases[] = {
        {"no rows", {}, 1440, 700},
        {"only found and recent rows measure one tile", {found, recent}, 1440, 700},
        {"a narrow screen", {found}, 730, 690},
        // 9 tiles and the add tile: 10 × 112 + 40.
        {"a long row", {row(9)}, 1440, 1160},
        {"a row wider than the screen", {row(30)}, 1440, 1400},
        // Two parts of 4 tiles (+ add tile): 5 × 112 × 2 + 21.75 + 40.
        {"a split line", {row(4, true, "p"), row(2, true, "p")}, 1440, 1181.75},
        {"a tiny screen", {row(3)}, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = placed(c.rows);
        const PanelLayout l = panel::layoutPanel(rows, wide(QRectF(0, 0, c.screenWidth, 900)));
        EXPECT_DOUBLE_EQ(l.fitWidth, c.width);
        EXPECT_DOUBLE_EQ(l.panelFrame.width(), c.width);
        EXPECT_DOUBLE_EQ(l.panelFrame.center().x(), c.screenWidth / 2);
        expectFiniteAndNonNegative(l);
    }
}

TEST(PanelLayout, wideHeightHugsTheRowsAndIsCentred) {
    // The screen does not start at the origin, so a panel centred without adding the screen's
    // offset would fail.
    const QRectF screen(100, 50, 1440, 900);
    struct Case {
        const char* what;
        int rowCount;
        bool search;
        double pills;
        double height;
    };
    // A search band adds 54 and the pills add their own height: 208 + 54 + 30 = 292. Ten rows
    // would need 14 + 1500 + 44 = 1558 and are held to the screen's 900 less 40.
    const Case cases[] = {
        // 14 + 150 content, + 44 footer.
        {"one row", 1, false, 0, 208},
        {"one row, searching", 1, true, 0, 262},
        {"one row, pills", 1, false, 30, 238},
        {"one row, both", 1, true, 30, 292},
        {"tall rows cap at the screen", 10, false, 0, 860},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto in = wide(screen);
        in.showsSearchBar = c.search;
        if (c.pills > 0)
            in.pillBarHeight = [&c](double) { return c.pills; };
        const auto rows = placed(std::vector<SwitcherRow>(size_t(c.rowCount), row(3)));
        const PanelLayout l = panel::layoutPanel(rows, in);
        EXPECT_DOUBLE_EQ(l.panelFrame.height(), c.height);
        EXPECT_DOUBLE_EQ(l.panelFrame.center().y(), screen.center().y());
        EXPECT_EQ(l.pillBarHidden, c.pills == 0);
        EXPECT_EQ(l.searchBarHidden, !c.search);
        EXPECT_DOUBLE_EQ(l.pillBarFrame.y(), c.height - c.pills);
        // The rows get what is left between the footer and the bars above. The search bar is 40
        // tall in its band of 54, with 8 free above it and 6 below, and its frame is worked out
        // even while it is hidden.
        EXPECT_EQ(l.scrollViewFrame, QRectF(0, 44, l.panelFrame.width(),
                                            c.height - 44 - (c.search ? 54 : 0) - c.pills));
        EXPECT_EQ(l.searchBarFrame,
                  QRectF(12, c.height - c.pills - 48, l.panelFrame.width() - 24, 40));
        EXPECT_TRUE(l.hasVerticalScroller);
        EXPECT_TRUE(l.edgeHandleHidden);
        EXPECT_FALSE(l.hidesWorkspaceButton);
        // The rows scroll when they are taller than the scroll view.
        EXPECT_DOUBLE_EQ(l.documentViewFrame.height(),
                         std::max(l.scrollViewFrame.height(), 14 + 150.0 * c.rowCount));
    }
}

TEST(PanelLayout, searchLabelsOfBothLayouts) {
    auto in = wide();
    const PanelLayout w = panel::layoutPanel(placed({row(3)}), in);
    // The panel is 700 wide and the bar 676. The count label starts at 334 and ends 12 before the
    // bar's end; the search label runs from 40 to 326, which leaves 8 between them.
    EXPECT_EQ(w.searchCountLabelFrame, QRectF(676 - 342, 11, 330, 18));
    EXPECT_EQ(w.searchLabelFrame, QRectF(40, 8, 676 - 390, 24));
    in.side = QStringLiteral("Right");
    const PanelLayout s = panel::layoutPanel(placed({row(3)}, true), in);
    const double bar = 354.6 - 24;
    // In the sidebar the count label shrinks to no width, and the search label takes its room up
    // to the same 12 from the end.
    EXPECT_NEAR(s.searchCountLabelFrame.x(), bar - 12, 1e-9);
    EXPECT_EQ(s.searchCountLabelFrame.width(), 0);
    EXPECT_NEAR(s.searchLabelFrame.width(), bar - 52, 1e-9);
}

TEST(PanelLayout, sidebarStandsAtItsEdge) {
    const QRectF screen(0, 40, 1920, 1040);
    struct Case {
        const char* side;
        bool cards;
        bool search;
        double x;
        double handleX;
    };
    const Case cases[] = {
        // The handle never reaches past the panel: at most 6 in from its edge.
        {"Left", false, false, 10, 354.6 - 6},
        {"Right", false, false, 1920 - 354.6 - 10, 0},
        {"Left", true, true, 10, 354.6 - 12 - 3},
        {"Right", true, false, 1920 - 354.6 - 10, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.side) + (c.cards ? " cards" : ""));
        auto in = wide(screen);
        in.side = QString::fromLatin1(c.side);
        in.usesRowCards = c.cards;
        in.showsSearchBar = c.search;
        const PanelLayout l = panel::layoutPanel(placed({row(3), row(9)}, true), in);
        EXPECT_NEAR(l.panelFrame.x(), c.x, 1e-9);
        // The screen starts at 40 and the panel keeps 10 free at the top and bottom, so it starts
        // at 50 and is 1040 - 20 tall.
        EXPECT_DOUBLE_EQ(l.panelFrame.y(), 50);
        EXPECT_DOUBLE_EQ(l.panelFrame.height(), 1020);
        EXPECT_FALSE(l.edgeHandleHidden);
        EXPECT_NEAR(l.edgeHandleFrame.x(), c.handleX, 1e-9);
        EXPECT_EQ(l.edgeHandleFrame.width(), 6);
        EXPECT_EQ(l.edgeHandleFrame.y(), 44);
        EXPECT_EQ(l.edgeHandleFrame.height(), 1020 - 44);
        // The full height whatever is shown; the search band takes from the rows.
        EXPECT_EQ(l.scrollViewFrame.y(), 54);
        // The 20 is a gap of 10 above the footer, which puts the rows at 54, and another 10 at the
        // top.
        EXPECT_DOUBLE_EQ(l.scrollViewFrame.height(), 1020 - 44 - (c.search ? 54 : 0) - 20);
        EXPECT_FALSE(l.hasVerticalScroller);
        EXPECT_TRUE(l.hidesWorkspaceButton);
    }
}

TEST(PanelLayout, badScreensAndSizesGiveFiniteFrames) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::optional<QRectF> screen;
        std::optional<QString> side;
        double tileWidth;
        double sidebarWidth;
        int rowCount;
    };
    // A tile width of 1e308 is still finite, but two of them added together pass the largest
    // double and become infinity, so sums can go wrong even where each input is a number.
    const Case cases[] = {
        {"no screen", std::nullopt, std::nullopt, 112, 354.6, 2},
        {"200 × 150 screen, wide, searching", QRectF(0, 0, 200, 150), std::nullopt, 112, 354.6, 3},
        {"200 × 150 screen, sidebar", QRectF(0, 0, 200, 150), QStringLiteral("Right"), 112, 354.6,
         3},
        {"huge tiles", QRectF(0, 0, 1440, 900), std::nullopt, 1e300, 354.6, 2},
        {"infinite sidebar", QRectF(0, 0, 1440, 900), QStringLiteral("Left"), 1e308, inf, 2},
        {"zero screen", QRectF(0, 0, 0, 0), QStringLiteral("Left"), 112, 354.6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelLayoutInput in;
        in.screen = c.screen;
        in.side = c.side;
        in.tileWidth = c.tileWidth;
        in.sidebarWidth = c.sidebarWidth;
        in.showsSearchBar = true;
        // NaN compares false with every number, so a plain limit check can let it through into
        // each frame that depends on the pill height.
        in.pillBarHeight = [](double) { return std::numeric_limits<double>::quiet_NaN(); };
        const PanelLayout l = panel::layoutPanel(
            placed(std::vector<SwitcherRow>(size_t(c.rowCount), row(4)), c.side.has_value()), in);
        expectFiniteAndNonNegative(l);
        // Without a screen the layout falls back to 1440 × 900 at the origin and reports that as
        // its screen frame.
        const QRectF screen = c.screen.value_or(QRectF(0, 0, 1440, 900));
        EXPECT_EQ(l.screenFrame, screen);
        // Of these cases only the zero screen is too narrow for this check; it has no room for a
        // handle 6 wide.
        if (c.side && screen.width() > 26) {
            // The inner edge stays on the screen, so it can be dragged narrower.
            const double handle = l.panelFrame.x() + l.edgeHandleFrame.x();
            EXPECT_GE(handle, screen.left());
            EXPECT_LE(handle + l.edgeHandleFrame.width(), screen.right() + 6);
        }
    }
}

TEST(PanelLayout, linesOfSideBySideRows) {
    std::vector<SwitcherRow> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(row(1, true, "p"));
    rows.push_back(row(1));
    rows.push_back(row(1, true, "q"));
    rows.push_back(row(1, true, "p"));
    const int lines = panel::placeLines(rows, false);
    EXPECT_EQ(lines, 5);
    // At most four rows share a line, so the fifth "p" starts a new one and has it alone. The last
    // "p" does not rejoin the others, because only neighbours are grouped.
    const int line[] = {0, 0, 0, 0, 1, 2, 3, 4};
    // Parts count from 1, and 0 marks a row that has its whole line.
    const int half[] = {1, 2, 3, 4, 0, 0, 0, 0};
    const int parts[] = {4, 4, 4, 4, 1, 1, 1, 1};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].line, line[i]);
        EXPECT_EQ(rows[i].half, half[i]);
        EXPECT_EQ(rows[i].parts, parts[i]);
    }
    // The sidebar puts every row on its own line.
    EXPECT_EQ(panel::placeLines(rows, true), 8);
    // The same rows are placed a second time, so the 2 and 4 left by the first pass must be
    // overwritten, not just skipped.
    EXPECT_EQ(rows[1].half, 0);
    EXPECT_EQ(rows[1].parts, 1);
}

TEST(PanelLayout, lineHeightsAndTops) {
    SwitcherRow shrunk = row(0);
    shrunk.isShrunk = true;
    // Wide: a line with one shrunk row of two is full height.
    auto rows = placed({shrunk, row(2), row(1, true, "a"), [&] {
                            // Changes a copy, so that the first row keeps no pair and stays on its
                            // own line at its shrunk height.
                            SwitcherRow r = shrunk;
                            r.pairID = QStringLiteral("a");
                            return r;
                        }()});
    EXPECT_EQ(rows[0].height, 40);
    EXPECT_EQ(rows[0].top, 14);
    EXPECT_EQ(rows[1].top, 54);
    // Tops add up line by line: 14 + 40 = 54, then 54 + 150 = 204. The last two rows share the
    // third line, so the shrunk one is stretched from 40 to 150.
    EXPECT_EQ(rows[2].top, 204);
    EXPECT_EQ(rows[2].height, 150);
    EXPECT_EQ(rows[3].height, 150);

    // Sidebar, 4 across: 0 tiles + add tile is 1 line, 4 + add tile 2 lines,
    // 8 automatic tiles 2 lines.
    SwitcherRow automatic = row(8, false);
    // A stored row of 4 needs 5 places with its add tile and wraps, while 8 automatic tiles fill
    // two lines exactly.
    auto side = placed({row(0), row(4), automatic, shrunk}, true);
    EXPECT_NEAR(side[0].height, 111.6 + 6, 1e-9);
    EXPECT_NEAR(side[1].height, 111.6 + 71.6 + 6, 1e-9);
    EXPECT_NEAR(side[2].height, 111.6 + 71.6 + 6, 1e-9);
    EXPECT_NEAR(side[3].height, 40, 1e-9);
    // The rows above take 117.6 and twice 189.2, which puts the shrunk row at 510; it adds no 6 to
    // its own 40.
    EXPECT_NEAR(side[3].top, 14 + 117.6 + 189.2 * 2, 1e-9);
}

TEST(PanelLayout, flippingIsItsOwnInverse) {
    const QRectF topLeft(10, 20, 300, 400);
    // The new y is the height less the old y and the rectangle's own height, 1080 - 20 - 400 =
    // 660; x and the size stay.
    const QRectF bottomLeft = panel::flipY(topLeft, 1080);
    EXPECT_EQ(bottomLeft, QRectF(10, 660, 300, 400));
    EXPECT_EQ(panel::flipY(bottomLeft, 1080), topLeft);
}

} // namespace
