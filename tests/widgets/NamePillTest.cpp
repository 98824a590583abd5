/*
 * Checks the pill that names the selected tile: its text, its place under the tile and when it
 * hides. The tests set rows, selection or metrics on a recording host and then have the view read
 * them again through refreshPill; a scroll offset set on the view moves the pill without that
 * call. The view is never shown, so visibility is asked relative to it with isVisibleTo.
 */
#include "widgets/NamePill.h"

#include "language/Languages.h"
#include "support/TestEnvironment.h"
#include "view/SwitcherView.h"
#include "view/ViewFakes.h"

#include <QLabel>
#include <gtest/gtest.h>

using test::makeRow;
using test::RecordingHost;
using test::stack;

namespace {

struct Pill : ::testing::Test {
    // Declared before the view, which holds pointers to it, so that it is built first and
    // destroyed last.
    RecordingHost host;
    SwitcherView view{platform::services::current(), &host, &host};
    void SetUp() override {
        // Row 1 with its 20 tiles is the one too wide for the view, which the scrolling tests
        // need. All three rows are stored ones, so each ends in an add tile.
        host.rows = {makeRow(3, 0), makeRow(20, 1), makeRow(2, 2)};
        host.rows[2].isWebsites = true;
        stack(host.rows);
        view.resize(1000, 500);
    }
    NamePill& pill() { return *view.pill(); }
    // Changing the host's selection alone does not move the pill; the refresh makes the view look
    // at it.
    void select(int row, int col) {
        host.selected = {row, col};
        view.refreshPill();
    }
    QString text() { return pill().label()->text(); }
};

TEST_F(Pill, showsTheSelectedTilesNameUnderItsIcon) {
    EXPECT_FALSE(pill().isVisibleTo(&view)) << "nothing selected after construction";
    select(0, 1);
    ASSERT_TRUE(pill().isVisibleTo(&view));
    EXPECT_EQ(text(), QStringLiteral("Tile 1"));
    EXPECT_EQ(pill().fullText(), QStringLiteral("Tile 1"));
    const QRectF tile = view.rowsGeometry().tileRect(0, 1);
    const QRect frame = pill().geometry();
    EXPECT_NEAR(frame.center().x(), tile.center().x(), 1);
    EXPECT_EQ(frame.top(), int(tile.top() + 88));
    EXPECT_EQ(frame.height(), 24);
    EXPECT_TRUE(pill().testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(pill().label()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(Pill, addTilesSeparatorsAndBadSelections) {
    // Row 0 has tiles 0 to 2, so column 3 is its add tile and column 4 is past the end. Row 2 has
    // two tiles, which puts its add tile at column 2.
    const struct {
        int row, col;
        QString text; // empty: hidden
    } cases[] = {
        {0, 3, QStringLiteral("Add")},
        {2, 2, QStringLiteral("Add Website")},
        {-1, -1, {}},
        {0, 4, {}},
        {9, 0, {}},
        {0, -1, {}},
    };
    for (const auto& c : cases) {
        select(c.row, c.col);
        EXPECT_EQ(pill().isVisibleTo(&view), !c.text.isEmpty()) << c.row << "," << c.col;
        if (!c.text.isEmpty()) {
            EXPECT_EQ(text(), c.text);
        }
    }
    host.rows[0].items[1].isSeparator = true;
    select(0, 1);
    EXPECT_FALSE(pill().isVisibleTo(&view));
}

TEST_F(Pill, namesAndAddTilesPassThroughTheNameTranslation) {
    const LanguageOverride french(QStringLiteral("fr"));
    select(0, 3);
    EXPECT_EQ(text(), QStringLiteral("Ajouter"));
    select(2, 2);
    EXPECT_EQ(text(), QStringLiteral("Ajouter le site web"));
    host.rows[0].items[0].name = QStringLiteral("Show All 2");
    select(0, 0);
    EXPECT_EQ(text(), QStringLiteral("Tout afficher 2"));
}

TEST_F(Pill, staysTwentyPointsInsideTheViewsEdges) {
    // Centred under the first tile, so long a name would reach past the left margin, so the pill
    // is pushed in to 20.
    host.rows[1].items[0].name = QStringLiteral("A rather long application name");
    select(1, 0);
    EXPECT_EQ(pill().geometry().left(), 20);
    // Far beyond the strip's length: the view has to limit the offset to the strip's end, or tile
    // 19 would not be visible.
    view.setOffset(1, 1e9);
    host.rows[1].items[19].name = host.rows[1].items[0].name;
    select(1, 19);
    ASSERT_TRUE(pill().isVisibleTo(&view));
    // The strip scrolled to its end: tile 19 sits next to the right arrow.
    EXPECT_LE(pill().geometry().right() + 1, 1000 - 20);
}

TEST_F(Pill, aLongNameIsCutToTheViewWithAnEllipsis) {
    view.resize(300, 500);
    host.rows[0].items[0].name = QString(2'000'000, QChar(u'w'));
    select(0, 0);
    ASSERT_TRUE(pill().isVisibleTo(&view));
    // The 20 points kept free on each side leave 260 of the 300.
    EXPECT_EQ(pill().width(), 300 - 40);
    EXPECT_TRUE(text().endsWith(QChar(0x2026)));
    // The full text has a limit of its own, apart from the cut to the view's width that the label
    // shows.
    EXPECT_EQ(pill().fullText().size(), NamePill::maxTextLength);
    EXPECT_EQ(pill().label()->accessibleName(), pill().fullText());
}

TEST_F(Pill, aViewWithoutRoomHidesIt) {
    // After both margins, 40 leaves nothing and 64 leaves 24, which is still too little for a
    // pill.
    for (int width : {0, 30, 40, 64}) {
        view.resize(width, 500);
        select(0, 0);
        EXPECT_FALSE(pill().isVisibleTo(&view)) << width;
    }
}

TEST_F(Pill, followsItsTileAsTheStripScrollsAndHidesOutOfView) {
    select(1, 5);
    const int x0 = pill().geometry().left();
    view.setOffset(1, 100);
    EXPECT_EQ(pill().geometry().left(), x0 - 100);
    view.setOffset(1, 1000); // tile 5 now lies left of the strip
    // A tile out of view hides the pill; it is not held at the margin as it is for a tile near the
    // edge.
    EXPECT_FALSE(pill().isVisibleTo(&view));
    view.setOffset(1, 0);
    EXPECT_TRUE(pill().isVisibleTo(&view));
    // Another row's offset leaves the pill alone.
    host.selected = {0, 0};
    // The selection changed without a refresh, so the pill still stands at x0 for tile 5. It would
    // move if this call placed it again.
    view.setOffset(1, 500);
    EXPECT_EQ(pill().geometry().left(), x0);
}

TEST_F(Pill, theTextSizeSettingTakesEffectOnTheNextRefresh) {
    select(0, 0);
    const int small = pill().label()->font().pointSize();
    host.metrics.pillFontSize = 14.5;
    host.metrics.pillHeight = 27;
    view.refreshPill();
    EXPECT_GT(pill().label()->font().pointSizeF(), small);
    EXPECT_EQ(pill().height(), 27);
}

TEST(PillOwner, hidesOnceTheControllerIsGone) {
    auto host = std::make_unique<RecordingHost>();
    host->rows = {makeRow(3, 0)};
    stack(host->rows);
    host->selected = {0, 0};
    SwitcherView view(platform::services::current(), host.get(), host.get());
    view.resize(1000, 300);
    view.refreshPill();
    EXPECT_TRUE(view.pill()->isVisibleTo(&view));
    // Deletes the host while the view still points to it. The next refresh has to notice that, or
    // it would read freed memory.
    host.reset();
    view.refreshPill();
    EXPECT_FALSE(view.pill()->isVisibleTo(&view));
}

} // namespace
