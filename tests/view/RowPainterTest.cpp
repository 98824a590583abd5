/*
 * Renders a SwitcherView into an image and checks single pixels to see what the painter drew:
 * bands, faded tiles, selection plates, the press veil and drop hints. The parameterised tests run
 * at two device pixel ratios, with probe points given in view coordinates. State is set directly
 * on the recording host and on the view, and the next render has to reflect it. One long test
 * compares partial repaints with whole ones, and the plain tests at the end cover drop captions
 * and the icon cache.
 */
#include "view/RowPainter.h"

#include "support/TestEnvironment.h"
#include "view/SwitcherView.h"
#include "view/TilePictures.h"
#include "view/ViewFakes.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>
#include <memory>

using test::at;
using test::iconCentre;
using test::iconTopLeft;
using test::makeRow;
using test::nextTile;
using test::RecordingHost;
using test::renderAt;
using test::stack;

namespace {

// A picture of one flat colour lets a probe anywhere inside the icon give an exact answer.
QIcon solidIcon(const QColor& color, int size = 64) {
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    return QIcon(pixmap);
}

class Painting : public ::testing::TestWithParam<double> {
protected:
    // The host is declared before the view because the view is built with pointers to it; members
    // are also destroyed in reverse, so the host outlives the view.
    RecordingHost host;
    SwitcherView view{platform::services::current(), &host, &host};
    void show(std::vector<SwitcherRow> rows) {
        host.rows = std::move(rows);
        stack(host.rows);
        view.resize(600, 340);
    }
    double ratio() const { return GetParam(); }
};

TEST_P(Painting, aColouredRowHasABandAndAnUnknownColourNone) {
    show({makeRow(1, 0), makeRow(1, 1)});
    host.rows[0].color = QStringLiteral("Red");
    // A name that cannot be resolved must behave like no colour at all, leaving the row white, and
    // not fall back to some default band.
    host.rows[1].color = QStringLiteral("Crimson"); // no such colour name
    const QImage image = renderAt(view, ratio());
    const QPointF inside0(view.rowBand(0).left() + 200, view.rowBand(0).center().y());
    const QPointF inside1(view.rowBand(1).left() + 200, view.rowBand(1).center().y());
    const QColor band = at(image, inside0);
    EXPECT_NE(band, QColor(Qt::white));
    EXPECT_GT(band.red(), band.green() + 20) << "tinted with the row's red";
    EXPECT_EQ(at(image, inside1), QColor(Qt::white));
    // Outside every band the view paints nothing: no background of its own.
    EXPECT_EQ(at(image, QPointF(5, 5)), QColor(Qt::white));
}

TEST_P(Painting, searchingFadesTheTilesThatDoNotMatch) {
    show({makeRow(2, 0)});
    host.rows[0].items[0].icon = solidIcon(Qt::blue);
    host.rows[0].items[1].icon = solidIcon(Qt::blue);
    host.matching = {QStringLiteral("Tile 0")};
    host.searching = true;
    QImage image = renderAt(view, ratio());
    EXPECT_EQ(at(image, iconCentre), QColor(Qt::blue));
    const QColor faded = at(image, iconCentre + nextTile);
    // Blue at 0.2 over white leaves red at 255 * 0.8 = 204, while the blue channel is 255 in both
    // colours and stays there.
    EXPECT_NEAR(faded.red(), 204, 2) << "drawn at 0.2 over white";
    EXPECT_EQ(faded.blue(), 255);
    host.searching = false;
    image = renderAt(view, ratio());
    EXPECT_EQ(at(image, iconCentre + nextTile), QColor(Qt::blue)) << "not searching";
}

TEST_P(Painting, aSeparatorNeverGetsTheSelectionHighlight) {
    show({makeRow(2, 0)});
    host.rows[0].items[0].isSeparator = true;
    const QPointF plateCorner(37 + 20, 41 + 6); // inside the rounded plate, off the icon
    host.selected = {0, 0};
    EXPECT_EQ(at(renderAt(view, ratio()), plateCorner), QColor(Qt::white));
    // The counter-check: the same spot on the ordinary tile beside it does change colour, which
    // proves that the probe lies on the plate and that the white above was no miss.
    host.selected = {0, 1};
    EXPECT_NE(at(renderAt(view, ratio()), plateCorner + nextTile), QColor(Qt::white));
}

TEST_P(Painting, thePressVeilDarkensOnlyTheIconsOwnPixels) {
    show({makeRow(1, 0)});
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    // The temporary painter is destroyed at the end of this statement, so painting on the pixmap
    // has ended before the icon is made from it. Only the middle 32 by 32 pixels are opaque; a
    // border of 16 stays transparent.
    QPainter(&pixmap).fillRect(16, 16, 32, 32, Qt::white);
    host.rows[0].items[0].icon = QIcon(pixmap);
    view.pressedTile = TileRef{0, 0};
    view.pressProgress = 1;
    // A green ground tells an untouched transparent pixel from a white one and from a darkened
    // one.
    const QImage image = renderAt(view, ratio(), QColor(0, 160, 0));
    const QColor pressed = at(image, iconCentre);
    // 255 * 0.7 is 178.5, hence 179 with a little room for rounding.
    EXPECT_NEAR(pressed.red(), 179, 2) << "white under a veil of black at 0.3";
    EXPECT_EQ(pressed.red(), pressed.blue());
    EXPECT_EQ(at(image, iconTopLeft + QPointF(4, 4)), QColor(0, 160, 0))
        << "the icon's transparent corner is not darkened";
    // The progress is still 1 here, so it is the missing pressed tile that has to switch the veil
    // off.
    view.pressedTile.reset();
    EXPECT_EQ(at(renderAt(view, ratio()), iconCentre), QColor(Qt::white));
}

TEST_P(Painting, withoutAControllerTheViewStaysBlank) {
    // The host lives on the heap so that it can go while the view remains. It is given colour,
    // icon and selection first, so that a view still reading it would leave visible marks.
    auto owner = std::make_unique<RecordingHost>();
    owner->rows = {makeRow(3, 0)};
    owner->rows[0].color = QStringLiteral("Blue");
    owner->rows[0].items[0].icon = solidIcon(Qt::blue);
    owner->selected = {0, 0};
    stack(owner->rows);
    SwitcherView orphan(platform::services::current(), owner.get(), owner.get());
    orphan.resize(600, 200);
    owner.reset();
    QImage blank(QSize(int(600 * ratio()), int(200 * ratio())),
                 QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    const QImage image = renderAt(orphan, ratio());
    // Both sides are converted to one format without alpha, so that only colours are compared.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
              blank.convertToFormat(QImage::Format_RGB32));
}

TEST_P(Painting, aRowDropOtherThanAMoveShowsItsHintOverTheTarget) {
    show({makeRow(1, 0), makeRow(0, 1)});
    // The drag is set up by hand, without mouse events: row 0 is being moved and row 1 is the
    // target.
    view.draggingRow = 0;
    view.rowDragMoved = true;
    view.dropIndex = 1;
    const QColor accent = view.palette().color(QPalette::Highlight);
    const QRectF band = view.rowBand(1);
    struct Case {
        RowDropMode mode;
        QPointF probe; // where the hint draws in the accent colour
        bool opaque;
    };
    const Case cases[] = {
        // The caption's badge sits at the band's bottom middle.
        {RowDropMode::combine, {band.center().x() - 30, band.bottom() - 14}, true},
        // The bar stands at the left or right edge.
        {RowDropMode::besideLeft, {band.left() + 4.5, band.center().y()}, true},
        {RowDropMode::besideRight, {band.right() - 4.5, band.center().y()}, true},
    };
    for (const Case& c : cases) {
        view.rowDropMode = c.mode;
        const QImage image = renderAt(view, ratio());
        const QColor seen = at(image, c.probe);
        // Hue and blue are compared within a tolerance, since the probe need not match the accent
        // exactly.
        EXPECT_LT(std::abs(seen.hue() - accent.hue()) % 360, 12) << int(c.mode);
        EXPECT_LT(std::abs(seen.blue() - accent.blue()), 40) << int(c.mode);
    }
    // A plain move draws no badge there: only the outline's faint tint.
    view.rowDropMode = RowDropMode::move;
    const QImage image = renderAt(view, ratio());
    // This probes the very spot where the combine badge was found, so a badge left over in move
    // mode would show as a darker pixel.
    EXPECT_GT(at(image, cases[0].probe).lightness(), 200);
}

TEST_P(Painting, repaintingOnlyTheChangedTilesShowsWhatAWholeRepaintShows) {
    // A strip wider than the view (arrows, a clipped last tile) over a row
    // with its add tile.
    show({makeRow(7, 0), makeRow(3, 1)});
    // Seven tiles and an add tile take 8 * 112 = 896 points, more than the 560 a row has in a view
    // 600 wide, so the first row scrolls.
    const QColor colours[] = {Qt::blue,     Qt::red,        Qt::darkGreen, Qt::magenta,
                              Qt::darkCyan, Qt::darkYellow, Qt::black};
    for (int c = 0; c < 7; ++c)
        host.rows[0].items[size_t(c)].icon = solidIcon(colours[c]);
    // The names differ from the first row's "Tile n", so a search can match in one row only.
    for (int c = 0; c < 3; ++c) {
        host.rows[1].items[size_t(c)].name = QStringLiteral("Other %1").arg(c);
        host.rows[1].items[size_t(c)].icon = solidIcon(colours[6 - c]);
    }
    host.rows[1].items[1].isSeparator = true;
    struct Step {
        const char* what;
        bool searching;
        QStringList matching;
        TileRef selected;
        std::optional<TileRef> pressed;
        std::optional<QPointF> spared; // a point the repaint must leave alone
    };
    // Rows lie 150 points apart, so this is the first icon of the second row.
    const QPointF secondRowFirstTile = iconCentre + QPointF(0, 150);
    const Step steps[] = {
        {"the first letter fades all but two", true, {"Tile 0", "Tile 3"}, {0, 0}, {}, {}},
        {"a longer text fades one more", true, {"Tile 3"}, {0, 3}, {}, secondRowFirstTile},
        {"text matching nothing", true, {}, {-1, -1}, {}, secondRowFirstTile},
        {"matching in the other row", true, {"Other 0", "Other 2"}, {1, 0}, {}, iconCentre},
        {"the add tile selected", true, {"Other 0", "Other 2"}, {1, 3}, {}, iconCentre},
        {"the search closed", false, {}, {0, 1}, {}, {}},
        {"a tile pressed", false, {}, {0, 1}, TileRef{0, 2}, secondRowFirstTile},
        {"the press let go", false, {}, {0, 1}, {}, secondRowFirstTile},
    };
    view.pressProgress = 1;
    // What the window shows: painted whole once, then only where tiles changed.
    QImage shown = renderAt(view, ratio());
    // Each step starts from the picture the previous one left, so a tile wrongly missed by
    // changedTiles shows up as a stale patch in the comparison.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        host.searching = step.searching;
        host.matching = step.matching;
        host.selected = step.selected;
        view.pressedTile = step.pressed;
        const QRegion changed = view.changedTiles(view.rect());
        // A step that changes nothing would compare two equal pictures and prove nothing.
        ASSERT_FALSE(changed.isEmpty());
        if (step.spared) {
            EXPECT_FALSE(changed.contains(step.spared->toPoint()));
        }
        // The window's backing store clears the area under the view first.
        {
            // The inner block ends this painter before the view renders into the same image,
            // because a paint device takes one active painter at a time. The clip keeps the
            // clearing to the reported region.
            QPainter clear(&shown);
            clear.setClipRegion(changed);
            clear.fillRect(view.rect(), Qt::white);
        }
        // render() puts the region's top left corner at the given offset, so passing that same
        // corner keeps the pixels in their place. The flags leave out the window background, which
        // was filled in above.
        view.render(&shown, changed.boundingRect().topLeft(), changed, QWidget::DrawChildren);
        const QImage whole = renderAt(view, ratio());
        ASSERT_EQ(shown, whole);
        EXPECT_TRUE(view.changedTiles(view.rect()).isEmpty()) << "all noted as drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, Painting, ::testing::Values(1.0, 2.0));

// The caption says "Add to" when the row holds a real entry or is shrunk, and "Fill" otherwise. A
// separator does not count as an entry, nor do the tiles of an automatic row, which have no pinned
// path.
TEST(RowPainter, theMergeCaptionSaysFillForARowWithNothingToAddTo) {
    SwitcherRow empty = makeRow(0, 0, "Work");
    SwitcherRow separatorOnly = makeRow(1, 0, "Work");
    separatorOnly.items[0].isSeparator = true;
    separatorOnly.items[0].pinnedPath = QStringLiteral("separator:1");
    SwitcherRow pinned = makeRow(1, 0, "Work");
    pinned.items[0].pinnedPath = QStringLiteral("/Applications/Mail.app");
    SwitcherRow shrunk = makeRow(0, 0, "Work");
    shrunk.isShrunk = true;
    SwitcherRow automatic = makeRow(2, std::nullopt, "Work"); // tiles without entries
    const std::pair<const SwitcherRow*, QString> cases[] = {
        {&empty, "Fill “Work”"},    {&separatorOnly, "Fill “Work”"}, {&pinned, "Add to “Work”"},
        {&shrunk, "Add to “Work”"}, {&automatic, "Fill “Work”"},
    };
    for (const auto& [row, caption] : cases)
        EXPECT_EQ(RowPainter::rowDropCaption(*row), caption);
    SwitcherRow huge = makeRow(0, 0, QString(1000000, 'x'));
    EXPECT_LT(RowPainter::rowDropCaption(huge).size(), 300) << "a huge name is cut";
}

TEST(RowPainter, iconsAreSharpAtRatioTwoAndCachedPerSize) {
    RecordingHost host;
    host.rows = {makeRow(2, 0)};
    stack(host.rows);
    // Stripes one device pixel wide at ratio 2: an icon scaled up from a
    // 64-pixel picture would smear them into grey.
    QImage stripes(128, 128, QImage::Format_RGB32);
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < 128; ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QIcon icon;
    // The smaller picture is offered as well, so the painter has to pick the larger one: 64 points
    // at ratio 2 need 128 pixels.
    icon.addPixmap(QPixmap::fromImage(stripes.scaled(64, 64)));
    icon.addPixmap(QPixmap::fromImage(stripes));
    host.rows[0].items[0].icon = icon;
    host.rows[0].items[1].icon = icon;
    SwitcherView view(platform::services::current(), &host, &host);
    view.resize(400, 200);
    const QImage image = renderAt(view, 2.0);
    // Forty pixels into the picture is an even column and therefore black; the next one is odd and
    // white. Any smoothing would turn both grey.
    const QPoint device = (iconTopLeft * 2).toPoint() + QPoint(40, 40);
    EXPECT_EQ(image.pixelColor(device), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(device + QPoint(1, 0)), QColor(Qt::white));
    EXPECT_EQ(view.iconCache().size(), 1) << "both tiles share one pixmap";
    // At ratio 1 the same icon needs only 64 pixels, which adds a second cache entry beside the
    // first.
    renderAt(view, 1.0);
    EXPECT_EQ(view.iconCache().size(), 2) << "another pixel size, another pixmap";
}

} // namespace
