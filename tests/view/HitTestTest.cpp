/*
 * Checks how RowsGeometry turns a point into a row or a tile, and how dropMode and dropTarget turn
 * the point of a drag into an outcome. The hit tests use worked positions first and then compare
 * the arithmetic with the plain scans on random layouts. The drop tests start from DropFixture,
 * whose host carries the rows, the metrics and the permissions to combine rows or set them side by
 * side. Geometry is taken from the fixture once the rows are stacked, and the tests then vary the
 * point, the dragged item or the permissions.
 */
#include "model/TileKinds.h"
#include "support/TestEnvironment.h"
#include "view/PlainScans.h"
#include "view/RowDrops.h"
#include "view/RowsGeometry.h"
#include "view/ViewFakes.h"

#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using test::makeRow;
using test::RecordingHost;
using test::scanRowAt;
using test::scanTileAt;
using test::stack;

namespace {

// Three stored rows on one line, side by side, on a 1000-point view.
std::vector<SwitcherRow> threeParts() {
    std::vector<SwitcherRow> rows;
    // The parts count from 1, as `half` does. They share one top and one height, which are set by
    // hand here because the rows stand beside each other and not in a stack.
    for (int h = 1; h <= 3; ++h) {
        SwitcherRow r = makeRow(2, h);
        r.half = h;
        r.parts = 3;
        r.top = 14;
        r.height = 150;
        rows.push_back(r);
    }
    return rows;
}

TEST(HitTest, labelLineBelongsToTheRowButToNoTile) {
    std::vector<SwitcherRow> rows = {makeRow(3, 0), makeRow(3, 1)};
    stack(rows);
    const RowOffsets offsets;
    const RowsGeometry g(rows, ViewMetrics{}, 1000, offsets);
    // Row 1 begins at 14 + 150 = 164. Ten points down is still the label line, while 30 points
    // down at the same x is already tile 0.
    const QPointF label(100, 164 + 10);
    EXPECT_EQ(g.rowAt(label), 1);
    EXPECT_EQ(g.tileAt(label), std::nullopt);
    EXPECT_EQ(g.tileAt(QPointF(100, 164 + 30)), (TileRef{1, 0}));
    // The add tile is column 3.
    EXPECT_EQ(g.tileAt(QPointF(20 + 3 * 112 + 56, 164 + 30)), (TileRef{1, 3}));
    // Half a row gap above the top still counts as the row.
    EXPECT_EQ(g.rowAt(QPointF(5, 164 - 7)), 1);
    // Nine points above the first row is outside the half gap of 8, and there is no other row
    // above to take the point.
    EXPECT_EQ(g.rowAt(QPointF(5, 14 - 9)), std::nullopt);
}

TEST(HitTest, theArrowAreaHitsNoScrolledTile) {
    std::vector<SwitcherRow> rows = {makeRow(20, 0)};
    stack(rows);
    // The key belongs to the row with custom index 0. Twenty tiles of 112 need 2240 points, far
    // more than the view has, so the row scrolls and shows arrows.
    RowOffsets offsets{{QStringLiteral("C0"), 100}};
    const RowsGeometry g(rows, ViewMetrics{}, 1000, offsets);
    // Tile 0 now spans x 48 - 100 + 14 = -38 to 46 and tile 1 74 to 158.
    ASSERT_LT(g.tileRect(0, 1).left(), 90);
    // By its numbers x 35 falls inside tile 0, which reaches to 46. The strip of a scrolled row
    // starts at 48, though, so the arrow area wins.
    EXPECT_EQ(g.tileAt(QPointF(35, 60)), std::nullopt);
    EXPECT_EQ(g.tileAt(QPointF(80, 60)), (TileRef{0, 1}));
    EXPECT_EQ(g.tileAt(QPointF(960, 60)), std::nullopt);
}

// A point exactly on the middle of a gap belongs to the part on its right, so 336.375 gives row 1
// and 336.3 row 0. The second gap mirrors the first, at 1000 - 336.375 = 663.625. Points left or
// right of the view go to the outermost part.
TEST(HitTest, partsOfALineDivideItsGapsAtTheMiddle) {
    const std::vector<SwitcherRow> rows = threeParts();
    const RowOffsets offsets;
    const RowsGeometry g(rows, ViewMetrics{}, 1000, offsets);
    // Part 1 ends at 325.5; the gap runs to 347.25; its middle is 336.375.
    const struct {
        double x;
        int row;
    } cases[] = {{-50, 0},   {0, 0},       {336.3, 0}, {336.375, 1}, {500, 1},
                 {663.6, 1}, {663.625, 2}, {999, 2},   {5000, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(g.rowAt(QPointF(c.x, 50)), c.row) << c.x;
}

TEST(HitTest, arithmeticAgreesWithThePlainScanOnRandomLayouts) {
    // The fixed seed gives the same layouts on each run, so the layout number in a failure message
    // can be found again.
    QRandomGenerator random(20261214);
    for (int layout = 0; layout < 300; ++layout) {
        ViewMetrics m;
        m.wrapsRows = random.bounded(3) == 0;
        m.tileWidth = 60 + random.bounded(80);
        m.scale = 0.5 + random.generateDouble() * 0.5;
        m.tileHeight = 60 + random.bounded(60);
        m.rowLabelHeight = 17 + random.bounded(12);
        m.tilesTopGap = m.wrapsRows ? 6 : 0;
        std::vector<SwitcherRow> rows;
        RowOffsets offsets;
        double top = 14;
        int line = 0;
        const int count = 1 + random.bounded(12);
        while (int(rows.size()) < count) {
            // Wrapped rows are not split. Of the other lines about one in three gets 2 to 4 parts.
            // The parts of a line are added together, so the rows can end up a few more than
            // `count`.
            const int parts = m.wrapsRows || random.bounded(3) ? 1 : 2 + random.bounded(3);
            double height = m.rowHeight;
            for (int h = 1; h <= parts; ++h) {
                const int index = int(rows.size());
                // About a quarter of the rows get no custom index and are therefore automatic.
                // Rows with no items at all occur as well.
                SwitcherRow r =
                    makeRow(random.bounded(25),
                            random.bounded(4) ? std::optional<int>(index) : std::nullopt);
                r.isShrunk = random.bounded(8) == 0;
                // A row that has its line to itself is marked with 0, and parts count from 1.
                r.half = parts > 1 ? h : 0;
                r.parts = parts;
                r.line = line;
                r.top = top;
                rows.push_back(r);
                // Offsets run from -150 to 2849, so some lie before the start of the strip and
                // some are far longer than a short row.
                offsets[RowsGeometry::rowKey(r)] = random.bounded(3000) - 150;
            }
            const double width = 300 + random.bounded(1200);
            // Measured once the whole line has been added, so that each part is laid out with its
            // neighbors present.
            RowsGeometry probe(rows, m, width, offsets);
            for (size_t i = rows.size() - size_t(parts); i < rows.size(); ++i)
                height = std::max(height, probe.rowContentHeight(int(i)) + m.rowBelowSpace);
            // A second pass, because the tallest part is known only after the first one and all
            // parts of a line must share its height.
            for (size_t i = rows.size() - size_t(parts); i < rows.size(); ++i)
                rows[i].height = height;
            top += height;
            ++line;
        }
        // Drawn apart from the widths used for measuring, so a wrapped row may need more or fewer
        // lines than its height was made for. The two ways of hit testing have to agree there too.
        const double width = 300 + random.bounded(1200);
        const RowsGeometry g(rows, m, width, offsets);
        for (int n = 0; n < 400; ++n) {
            // Reaches 20 points beyond the view's left and right and beyond the top and the last
            // row, so misses are compared as well as hits.
            const QPointF p(random.generateDouble() * (width + 40) - 20,
                            random.generateDouble() * (top + 40) - 20);
            ASSERT_EQ(g.tileAt(p), scanTileAt(g, p)) << layout << " at " << p.x() << "," << p.y();
            ASSERT_EQ(g.rowAt(p), scanRowAt(g, p)) << layout << " at " << p.x() << "," << p.y();
        }
        // Points exactly on tile edges, where a rounding slip would show.
        for (int i = 0; i < g.count(); ++i) {
            // Runs one past the items to take in the add tile's column. In a row that has no add
            // tile both ways must still give the same answer there.
            for (int c = 0; c <= int(rows[size_t(i)].items.size()); ++c) {
                const QRectF r = g.tileRect(i, c);
                for (const QPointF& p :
                     {r.topLeft(), r.bottomRight(), r.center(), QPointF(r.right(), r.top())}) {
                    ASSERT_EQ(g.tileAt(p), scanTileAt(g, p)) << layout;
                }
            }
        }
    }
}

TEST(HitTest, pointsThatAreNoNumbersHitNothing) {
    std::vector<SwitcherRow> rows = {makeRow(3, 0)};
    stack(rows);
    const RowOffsets offsets;
    const RowsGeometry g(rows, ViewMetrics{}, 1000, offsets);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Comparisons such as < are false for NaN, and converting NaN, an infinity or 1e300 to int is
    // undefined in C++. Such points therefore have to be turned away and not worked into a column
    // number.
    for (const QPointF& p : {QPointF(nan, 50), QPointF(50, nan), QPointF(inf, 50),
                             QPointF(50, -inf), QPointF(1e300, 1e300)}) {
        EXPECT_EQ(g.tileAt(p), std::nullopt);
        EXPECT_EQ(g.rowAt(p), std::nullopt);
    }
    // With no rows at all there is nothing to index, so an ordinary point must miss too.
    const std::vector<SwitcherRow> none;
    EXPECT_EQ(RowsGeometry(none, ViewMetrics{}, 1000, offsets).tileAt(QPointF(50, 50)),
              std::nullopt);
}

// ---- Row drops -------------------------------------------------------------------

struct DropFixture {
    RecordingHost host;
    RowOffsets offsets;
    DropFixture(double width = 1000) : m_width(width) {
        // The tops come out at 14, 164 and 314. The third row is stored but empty, which gives the
        // drop tests a row whose one slot is 0.
        host.rows = {makeRow(3, 0), makeRow(3, 1), makeRow(0, 2)};
        stack(host.rows);
    }
    // Reads the rows as they are at the call. Tests that alter rows later ask for it again.
    RowsGeometry g() const { return RowsGeometry(host.rows, host.metrics, m_width, offsets); }
    double m_width;
};

TEST(RowDrop, placingBesideNeedsMoreThanFiftyPointsAndAnEdge) {
    DropFixture f;
    f.host.allowBeside = true;
    const RowsGeometry g = f.g();
    // Row 1's band runs from 12 to 988 (976 wide): edge zones of 160 points.
    const double y = 164 + 100;
    // The press position matters through its distance from the point: 140 to 100 is 40 points and
    // stays a move, 151 to 100 is 51 and may go beside. The left zone ends at 12 + 160 = 172,
    // between 171 and 173, and the right one begins at 988 - 160 = 828, between 827 and 829.
    const struct {
        double x;
        double pressX;
        RowDropMode mode;
    } cases[] = {
        {100, 140, RowDropMode::move},        {100, 151, RowDropMode::besideLeft},
        {171, 300, RowDropMode::besideLeft},  {173, 300, RowDropMode::move},
        {900, 500, RowDropMode::besideRight}, {829, 500, RowDropMode::besideRight},
        {827, 500, RowDropMode::move},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dropMode(g, 0, 1, QPointF(c.x, y), c.pressX, &f.host), c.mode) << c.x;
    // The point is in the edge zone and 200 points from the press, so the missing permission is
    // all that makes this a move. The same geometry serves, as the permission is read from the
    // host.
    f.host.allowBeside = false;
    EXPECT_EQ(dropMode(g, 0, 1, QPointF(100, y), 300, &f.host), RowDropMode::move);
}

TEST(RowDrop, edgeZoneIsAFifthOfTheBandClamped) {
    // The band is 24 points narrower than the view: 250 + 40 - 16 = 274, less 24, is 250.
    DropFixture narrow(250 + 40 - 16); // band 250 wide
    narrow.host.allowBeside = true;
    const RowsGeometry g = narrow.g();
    ASSERT_DOUBLE_EQ(g.rowBand(1).width(), 250);
    const double left = g.rowBand(1).left();
    // A fifth of 250 is 50, which is raised to 60, so 59 points in is still the edge and 61 is
    // not. At the other end, a fifth of the 976 wide band in the test above is 195.2 and is held
    // to 160.
    EXPECT_EQ(dropMode(g, 0, 1, QPointF(left + 59, 250), 500, &narrow.host),
              RowDropMode::besideLeft);
    EXPECT_EQ(dropMode(g, 0, 1, QPointF(left + 61, 250), 500, &narrow.host), RowDropMode::move);
}

TEST(RowDrop, theMiddleOfALineCombinesWhenAllowed) {
    DropFixture f;
    const RowsGeometry g = f.g();
    // Row 1's line starts 8 points above its top and is 150 tall.
    const double lineTop = 164 - 8;
    // The exact middle of the line is still a plain move as long as the host does not allow
    // combining.
    EXPECT_EQ(dropMode(g, 0, 1, QPointF(500, lineTop + 75), 500, &f.host), RowDropMode::move);
    f.host.allowCombine = true;
    EXPECT_EQ(dropMode(g, 0, 1, QPointF(500, lineTop + 75), 500, &f.host), RowDropMode::combine);
    // The combining zone starts just after 30 percent of the line: 0.3 * 150 = 45 is still a move,
    // and 45.1 combines.
    EXPECT_EQ(dropMode(g, 0, 1, QPointF(500, lineTop + 45), 500, &f.host), RowDropMode::move);
    EXPECT_EQ(dropMode(g, 0, 1, QPointF(500, lineTop + 45.1), 500, &f.host), RowDropMode::combine);
    // On itself, or with the controller gone, always a move.
    EXPECT_EQ(dropMode(g, 1, 1, QPointF(500, lineTop + 75), 500, &f.host), RowDropMode::move);
    EXPECT_EQ(dropMode(g, 0, 1, QPointF(500, lineTop + 75), 500, nullptr), RowDropMode::move);
}

// ---- Tile drops --------------------------------------------------------------------

bool noFolder(const QString&) {
    // The tests that pass this set up no folders-only row, so their results do not hang on the
    // answer.
    return false;
}

TEST(TileDrop, slotsAroundTheDraggedTileItselfAreNoTarget) {
    DropFixture f;
    f.host.rows[1] = makeRow(7, 1);
    stack(f.host.rows);
    const RowsGeometry g = f.g();
    const double y = 164 + 60;
    // `gap` is counted in tile widths from the start of the strip, so a whole number points
    // exactly at the slot before that tile.
    auto slotAt = [&](double gap) {
        return dropTarget(g, QPointF(20 + gap * 112, y), TileRef{1, 3}, noFolder);
    };
    // Slot 3 is just before the dragged tile and slot 4 just after it. Dropping at either would
    // leave the order as it is.
    EXPECT_EQ(slotAt(3), std::nullopt);
    EXPECT_EQ(slotAt(4), std::nullopt);
    EXPECT_EQ(slotAt(2), (TileRef{1, 2}));
    // The nearest slot is taken, so 1.6 rounds to 2.
    EXPECT_EQ(slotAt(1.6), (TileRef{1, 2}));
    EXPECT_EQ(slotAt(20), (TileRef{1, 7})); // past the end: after the last item
    EXPECT_EQ(slotAt(-3), (TileRef{1, 0}));
    // Into another row, and into an empty stored row.
    EXPECT_EQ(dropTarget(g, QPointF(20 + 112, 14 + 60), TileRef{1, 3}, noFolder), (TileRef{0, 1}));
    // An empty row has a single slot, so a point far to the right of the strip's start still gives
    // 0.
    EXPECT_EQ(dropTarget(g, QPointF(600, 314 + 60), TileRef{1, 3}, noFolder), (TileRef{2, 0}));
    // Nothing dragged, or a dragged tile that is gone.
    EXPECT_EQ(dropTarget(g, QPointF(20, y), std::nullopt, noFolder), std::nullopt);
    // Row 1 has items 0 to 6. Column 7 is its add tile, which cannot be dragged, and the row 7 of
    // the next check does not exist.
    EXPECT_EQ(dropTarget(g, QPointF(20, y), TileRef{1, 7}, noFolder), std::nullopt);
    EXPECT_EQ(dropTarget(g, QPointF(20, y), TileRef{7, 0}, noFolder), std::nullopt);
}

TEST(TileDrop, rowsThatTakeNoTilesAreNoTarget) {
    DropFixture f;
    f.host.rows[1].isRecent = true;
    f.host.rows[2] = makeRow(2, std::nullopt); // automatic
    stack(f.host.rows);
    RowsGeometry g = f.g();
    EXPECT_EQ(dropTarget(g, QPointF(100, 164 + 60), TileRef{0, 0}, noFolder), std::nullopt);
    EXPECT_EQ(dropTarget(g, QPointF(100, 314 + 60), TileRef{0, 0}, noFolder), std::nullopt);
    // The recent flag is cleared first, so that being shrunk is the one reason left for a refusal.
    f.host.rows[1].isRecent = false;
    f.host.rows[1].isShrunk = true;
    EXPECT_EQ(dropTarget(f.g(), QPointF(100, 164 + 30), TileRef{0, 0}, noFolder), std::nullopt);
}

TEST(TileDrop, aFoldersOnlyRowTakesPlainFoldersAndSeparators) {
    // These are created on disk, so that tiles::isPlainFolder has real folders and a real file to
    // judge.
    const QString folder = test::env().home + QStringLiteral("/Projects");
    const QString app = test::env().home + QStringLiteral("/Applications/Mail.app");
    QDir().mkpath(folder);
    QDir().mkpath(app);
    const QString file = test::writeFile(QStringLiteral("notes.txt"), "x");
    DropFixture f;
    auto item = [](const QString& path) {
        return SwitcherItem{.name = QStringLiteral("x"), .filePath = path};
    };
    // In order: a plain folder, an app bundle, a file, a web address, an item with no name or
    // path, and a separator. The bundle is a directory too, yet it must be refused. The separator
    // has no path and is taken all the same.
    f.host.rows[0].items = {item(folder),
                            item(app),
                            item(file),
                            SwitcherItem{.name = QStringLiteral("web"),
                                         .pinnedPath = QStringLiteral("https://example.org/")},
                            SwitcherItem{.name = QString()},
                            SwitcherItem{.isSeparator = true}};
    f.host.rows[1].isFolder = true;
    // The rows are not stacked again, since the new items and the folder flag leave their tops and
    // heights alone.
    const RowsGeometry g = f.g();
    const QPointF over(20 + 112, 164 + 60);
    const bool expected[] = {true, false, false, false, false, true};
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(dropTarget(g, over, TileRef{0, col}, &tiles::isPlainFolder).has_value(),
                  expected[col])
            << col;
}

TEST(TileDrop, sidebarSlotsCountWholeLines) {
    DropFixture f;
    f.host.metrics.wrapsRows = true;
    f.host.metrics.tilesTopGap = 6;
    f.host.rows = {makeRow(10, 0)};
    stack(f.host.rows, 24 + 6 + 3 * 110 + 16);
    // 4 a line on a 40 + 448 view; the second line begins 14 + 24 + 6 + 110 down.
    DropFixture narrow(40 + 448);
    // The width is fixed when a fixture is made, so the metrics and the stacked rows are copied
    // into a second one that is 488 wide.
    narrow.host.metrics = f.host.metrics;
    narrow.host.rows = f.host.rows;
    const RowsGeometry g = narrow.g();
    const double line2 = 14 + 24 + 6 + 110 + 20;
    // The second line starts at tile 4, so one tile width in gives 4 + 1 = 5.
    EXPECT_EQ(dropTarget(g, QPointF(20 + 112 * 1, line2), TileRef{0, 9}, noFolder),
              (TileRef{0, 5}));
    // Nine tile widths is far past the end of the line, so the column is held to 4 and the slot is
    // 4 + 4 = 8, right after the last tile of that line and not the end of the row.
    EXPECT_EQ(dropTarget(g, QPointF(20 + 112 * 9, line2), TileRef{0, 0}, noFolder),
              (TileRef{0, 8}));
}

} // namespace
