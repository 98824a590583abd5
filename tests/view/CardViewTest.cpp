// A card repainted in part shows exactly what a whole repaint shows there,
// whether the part lies in its plain middle, on its border or on a corner;
// and a card drawn whole shows exactly the rounded rectangle and its border
// drawn in one go.
#include "view/CardView.h"

#include "support/TestEnvironment.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Draws the widget, or just `region` of it, into an image of the widget's full size. An empty
// region means the whole widget.
QImage render(QWidget& widget, const QRegion& region) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Pixels that nobody paints keep alpha 0, which is how the first test tells painted from
    // unpainted ones.
    image.fill(Qt::transparent);
    // `QWidget::render` puts the region's top left corner at the offset it is given. Passing that
    // same corner keeps the part where it belongs, so a part at (60, 40) can be compared pixel by
    // pixel without shifting.
    widget.render(&image, region.isEmpty() ? QPoint() : region.boundingRect().topLeft(), region,
                  QWidget::DrawChildren);
    return image;
}

// The parts are chosen for a card of 240 by 160 with corners of radius 22: the bottom right part
// starts at (200, 130) and is 40 by 30, so it ends exactly at the card's corner.
TEST(CardView, aRepaintOfPartOfTheCardMatchesTheWholeRepaintThere) {
    struct Case {
        const char* what;
        double borderWidth;
        QRect part;
    };
    const Case cases[] = {
        {"the middle", 0, QRect(60, 40, 50, 30)},
        {"the middle of a bordered card", 2, QRect(60, 40, 50, 30)},
        {"a band from side to side", 2, QRect(0, 70, 240, 12)},
        {"a top left corner", 2, QRect(0, 0, 30, 30)},
        {"a bottom right corner", 0, QRect(200, 130, 40, 30)},
        {"along the top border", 2, QRect(40, 0, 100, 4)},
        {"the whole card", 2, QRect(0, 0, 240, 160)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CardView card;
        card.resize(240, 160);
        card.radius = 22;
        card.borderWidth = k.borderWidth;
        card.borderColor = QColor(40, 90, 220);
        auto* fill = new CardFill(CardFill::Kind::frosted, 0.8, &card);
        // The palette is copied, changed and set again, because the widget hands out its own only
        // for reading.
        QPalette palette = fill->palette();
        palette.setColor(QPalette::Window, QColor(250, 240, 200));
        fill->setPalette(palette);
        // Must follow the resize, as the fill takes whatever size the card has at this moment.
        fill->setGeometry(card.rect());

        const QImage whole = render(card, QRegion());
        const QImage part = render(card, QRegion(k.part));
        // The part lands at its own place in the second image.
        const QPoint offset = k.part.topLeft();
        int painted = 0;
        for (int y = 0; y < k.part.height(); ++y)
            for (int x = 0; x < k.part.width(); ++x) {
                const QPoint at = offset + QPoint(x, y);
                const QRgb expected = whole.pixel(at);
                const QRgb got = part.pixel(at);
                // Stops at the first wrong pixel; the whole-card case alone compares 38,400 of
                // them.
                ASSERT_EQ(got, expected) << at.x() << "," << at.y();
                painted += qAlpha(got) > 0;
            }
        // Without this, two blank images would pass as equal.
        EXPECT_GT(painted, 0);
    }
}

// The reference is painted by hand with the same colours, so a change in how the card draws itself
// must still give the same pixels, corners and see-through parts included.
TEST(CardView, aWholeCardIsTheRoundedRectangleAndItsBorder) {
    struct Case {
        const char* what;
        QSize size;
        double radius;
        double borderWidth;
        double alpha;
        int ratio;
    };
    const Case cases[] = {
        {"a tall opaque card", QSize(300, 700), 22, 0.5, 1.0, 1},
        {"a see-through card", QSize(300, 700), 22, 0.5, 0.85, 1},
        {"a wide thick-bordered card", QSize(900, 130), 14, 2, 0.8, 1},
        {"no border", QSize(200, 400), 14, 0, 1.0, 1},
        {"twice the pixels", QSize(300, 500), 22, 0.5, 0.85, 2},
        {"a card smaller than its corners", QSize(40, 30), 22, 0.5, 1.0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QColor window(250, 240, 200), border(40, 90, 220, 160);
        CardView card;
        card.resize(k.size);
        card.radius = k.radius;
        card.borderWidth = k.borderWidth;
        card.borderColor = border;
        auto* fill = new CardFill(CardFill::Kind::frosted, k.alpha, &card);
        QPalette palette = fill->palette();
        palette.setColor(QPalette::Window, window);
        fill->setPalette(palette);
        fill->setGeometry(card.rect());

        // At a ratio of 2 a card of 300 by 500 gets 600 by 1000 pixels, while the drawing code
        // goes on using the card's own coordinates.
        QImage drawn(k.size * k.ratio, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(k.ratio);
        drawn.fill(Qt::transparent);
        card.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

        // The same format as `drawn`, so that both round colours and alpha alike.
        QImage expected(drawn.size(), drawn.format());
        expected.setDevicePixelRatio(k.ratio);
        expected.fill(Qt::transparent);
        {
            // The block ends the painter before the image is read.
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            // A pen is centred on its path. Moving the path in by half the width keeps the border
            // inside the card: a width of 2 gives an inset of 1 and covers 0 to 2.
            const double inset = k.borderWidth / 2;
            const QRectF box = QRectF(card.rect()).adjusted(inset, inset, -inset, -inset);
            // A radius can be at most half the shorter side. For the 40 by 30 card the inset is
            // 0.25, the box 39.5 by 29.5, and the radius falls from 22 to 14.75.
            const double r = std::min(k.radius, std::min(box.width(), box.height()) / 2);
            QColor colour = window;
            colour.setAlphaF(float(k.alpha));
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            // The fill covers the full card and runs under the border, but takes its radius from
            // the inset box.
            p.drawRoundedRect(QRectF(card.rect()), r, r);
            // A pen of width 0 still draws a hairline in Qt, so a card without a border has to
            // skip this step.
            if (k.borderWidth > 0) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(border, k.borderWidth));
                p.drawRoundedRect(box, r, r);
            }
        }
        int differing = 0;
        // Runs over the image's pixels, not the card's points, so at a ratio of 2 every pixel is
        // compared.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                differing += drawn.pixel(x, y) != expected.pixel(x, y);
        // There is no tolerance: one pixel off by one step fails the case, and the count shows how
        // far off it is.
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
