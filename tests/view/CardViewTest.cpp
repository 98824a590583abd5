// A card repainted in part shows exactly what a whole repaint shows there,
// whether the part lies in its plain middle, on its border or on a corner.
#include "view/CardView.h"

#include "support/TestEnvironment.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage render(QWidget& widget, const QRegion& region) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, region.isEmpty() ? QPoint() : region.boundingRect().topLeft(), region,
                  QWidget::DrawChildren);
    return image;
}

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
        QPalette palette = fill->palette();
        palette.setColor(QPalette::Window, QColor(250, 240, 200));
        fill->setPalette(palette);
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
                ASSERT_EQ(got, expected) << at.x() << "," << at.y();
                painted += qAlpha(got) > 0;
            }
        EXPECT_GT(painted, 0);
    }
}

} // namespace
