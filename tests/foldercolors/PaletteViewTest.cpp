/*
 * Checks where FolderColorPaletteView places its swatches, which one a press or a tooltip finds,
 * and what is painted. The views come from the shipped sections or from small generated ones and
 * are not shown: presses are sent straight to the widget and painting goes into an image. Points
 * are in the view's own coordinates, on a grid of 32-point cells with gaps of 8 that starts at
 * (12, 30), so a change of layout moves the expected numbers in several tests at once.
 */
#include "foldercolors/FolderColorPaletteView.h"
#include "foldercolors/FolderColorizer.h"
#include "language/Languages.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using Swatch = FolderColorPaletteView::Swatch;
using Section = FolderColorPaletteView::Section;

// Sends only the press, since a pick needs no release. The event is delivered before the call
// returns, so onPick has already run by then.
void click(FolderColorPaletteView& view, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
}

// One unnamed section of numbered swatches. With withReset the count must be at least 1, as the
// first reset goes in at index 1, away from the end, and a second one comes last.
QList<Section> colours(int count, bool withReset) {
    QList<Swatch> swatches;
    for (int i = 0; i < count; ++i)
        swatches << Swatch(QString::number(i), 0x102030);
    if (withReset) {
        swatches.insert(1, Swatch(QStringLiteral("first reset"), Swatch::Kind::reset));
        swatches << Swatch(QStringLiteral("second reset"), Swatch::Kind::reset);
    }
    return {{QString(), swatches}};
}

} // namespace

TEST(FolderColorPaletteView, laysTheShippedPaletteOutAsTheGridWithTheDoubleResetCell) {
    FolderColorPaletteView view(FolderColorizer::sections());
    // Eight columns: 12 + 8 × 32 + 7 × 8 + 12 = 336. Four rows: 30 + 4 × 32 + 3 × 8 + 12 = 194.
    EXPECT_EQ(view.size(), QSize(336, 194));
    const auto& items = view.items();
    ASSERT_EQ(items.size(), 29);
    // The reset swatch is listed after the 28 others, wherever it stands in the grid.
    EXPECT_EQ(items[28].swatch.kind, Swatch::Kind::reset);
    // Column 3, row 1: 12 + 3 × 40 = 132 and 30 + 40 = 70. It spans two cells and the gap between
    // them, 32 + 8 + 32 = 72.
    EXPECT_EQ(items[28].rect, QRectF(132, 70, 72, 72));
    EXPECT_EQ(items[27].swatch.name, QStringLiteral("More Colors…"));
    EXPECT_EQ(items[27].rect, QRectF(292, 150, 32, 32));
    // Row 1 leaves columns 3 and 4 to the reset swatch: Lavender is at column 5.
    EXPECT_EQ(items[10].swatch.name, QStringLiteral("Indigo"));
    EXPECT_EQ(items[10].rect.topLeft(), QPointF(92, 70));
    EXPECT_EQ(items[11].rect.topLeft(), QPointF(212, 70));
    // Rows 1 and 2 hold six colours each beside the reset swatch, so row 3 starts at 8 + 6 + 6 =
    // 20.
    EXPECT_EQ(items[20].swatch.name, QStringLiteral("Navy"));
    EXPECT_EQ(items[20].rect.topLeft(), QPointF(12, 150));
    EXPECT_EQ(items[0].swatch.color, QColor(0xFF3B30));
}

TEST(FolderColorPaletteView, sizesOtherPalettes) {
    struct Case {
        const char* what;
        int colours;
        bool reset;
        QSize size;
        int items;
    };
    // The height is 34 plus 40 a row: nine colours take two rows, 114. The double cell reaches
    // down to row 2, so a reset needs three rows, 154, even with four colours.
    const Case cases[] = {
        {"empty", 0, false, QSize(336, 34), 0},
        {"no reset: every column of every row", 9, false, QSize(336, 114), 9},
        {"reset and few colours: still three rows", 4, true, QSize(336, 154), 5},
    };
    for (const Case& c : cases) {
        FolderColorPaletteView view(colours(c.colours, c.reset));
        EXPECT_EQ(view.size(), c.size) << c.what;
        EXPECT_EQ(view.items().size(), c.items) << c.what;
    }
    // Only the first reset swatch is shown.
    FolderColorPaletteView two(colours(4, true));
    EXPECT_EQ(two.items().constLast().swatch.name, QStringLiteral("first reset"));
}

TEST(FolderColorPaletteView, picksByWholeCellAndNothingInTheGaps) {
    FolderColorPaletteView view(FolderColorizer::sections());
    QStringList picks;
    view.onPick = [&](const Swatch& s) { picks << s.name; };
    struct Case {
        QPointF at;
        QString picked; // empty: nothing
    };
    const Case cases[] = {
        {{13, 31}, QStringLiteral("Red")},                   // a cell's corner, outside the circle
        {{47, 40}, QString()},                               // the gap between Red and Orange
        {{6, 40}, QString()},                                // the padding
        {{100, 12}, QString()},                              // the status line
        {{168, 106}, QStringLiteral("Normal Blue (reset)")}, // the double cell
        {{203, 141}, QStringLiteral("Normal Blue (reset)")}, // its far corner
        {{323, 181}, QStringLiteral("More Colors…")},
    };
    for (const Case& c : cases) {
        picks.clear();
        // A press that hits nothing must leave the last pick as it was, not clear it.
        const std::optional<int> before = view.lastPicked();
        click(view, c.at);
        if (c.picked.isEmpty()) {
            EXPECT_TRUE(picks.isEmpty()) << c.at.x() << "," << c.at.y();
            EXPECT_EQ(view.lastPicked(), before);
        } else {
            EXPECT_EQ(picks, QStringList{c.picked}) << c.at.x() << "," << c.at.y();
        }
    }
    // An index into items(), where More Colors… is number 27.
    EXPECT_EQ(view.lastPicked(), 27);
}

TEST(FolderColorPaletteView, tooltipsNameTheSwatchInTheInterfaceLanguage) {
    FolderColorPaletteView view(FolderColorizer::sections());
    EXPECT_EQ(view.toolTipAt({20, 40}), QStringLiteral("Red"));
    EXPECT_EQ(view.toolTipAt({47, 40}), QString());
    AppLanguage::setRunLanguage(QStringLiteral("fr"));
    // The same view answers in French, so the name is translated when asked for and not when the
    // view is built.
    EXPECT_EQ(view.toolTipAt({20, 40}), QStringLiteral("Rouge"));
    EXPECT_EQ(view.toolTipAt({150, 90}), QStringLiteral("Bleu normal (réinitialiser)"));
    AppLanguage::setRunLanguage(QStringLiteral("en"));
}

TEST(FolderColorPaletteView, drawsTheRingAroundTheLastPickAndTheStatus) {
    FolderColorPaletteView view(FolderColorizer::sections());
    // Longer than the palette is wide, so rendering goes through a status that doesn't fit.
    view.setStatus(QStringLiteral("✓ Red: a very long list of folder names that goes on and on "
                                  "and on past the right edge of the palette"));
    click(view, {20, 40});
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined contents, and whatever the view leaves unpainted would
    // show them.
    image.fill(Qt::transparent);
    view.render(&image);
    // The ring in the accent colour, 3.5 points outside Red's 28-point circle.
    const QColor accent = view.palette().color(QPalette::Highlight);
    // Red's cell has its centre at (28, 46), so the ring runs through y = 46 - 14 - 3.5 = 28.5,
    // the middle of this pixel. Comparing the hue with a tolerance leaves room for blending at the
    // ring's edges.
    const QColor ring = image.pixelColor(28, 28);
    EXPECT_NEAR(ring.hueF(), accent.hueF(), 0.05);
    // The swatch itself.
    EXPECT_EQ(image.pixelColor(28, 46).rgb(), QColor(0xFF3B30).rgb());
}
