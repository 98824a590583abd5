// The Show All tile's picture and the window it opens.
#include "language/Languages.h"
#include "search/FoundListWindow.h"
#include "search/SearchPart.h"
#include "summon/MenuBarGlyph.h"
#include "view/RowPainter.h"
#include "widgets/NamePill.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextLayout>

QIcon SearchPart::showAllIcon() {
    constexpr int side = 128;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(menuBarQBlue);
    p.drawRoundedRect(QRectF(10, 10, side - 20, side - 20), 26, 26);

    // Two centred lines, white with an orange outline, set 4 points closer
    // than the font's own leading.
    const QFont font = pointFont(34, QFont::Medium);
    const QFontMetricsF metrics(font);
    const QStringList lines = L(QStringLiteral("Show\nAll")).split(u'\n');
    const double lineHeight = metrics.height() - 4;
    // Each line was counted 4 short, the last one too, so 4 is added back. With a font height of
    // 40, two lines take 36 * 2 + 4 = 76, and the block starts at (128 - 76) / 2 = 26.
    const double textHeight = lineHeight * double(lines.size()) + 4;
    QPainterPath text;
    double y = (side - textHeight) / 2 + metrics.ascent();
    for (const QString& line : lines) {
        // The cap of 104 does not shrink the text: a wider line starts at x = 12 and runs on to
        // the right.
        const double width = std::min(metrics.horizontalAdvance(line), double(side - 24));
        text.addText(QPointF(12 + (side - 24 - width) / 2, y), font, line);
        y += lineHeight;
    }
    p.setBrush(Qt::white);
    p.setPen(QPen(RowPainter::systemOrange(), 34 * 0.035 * 2));
    p.drawPath(text);
    // The pen straddles the glyph edge. Filling again without it covers the inner half, so 1.19 of
    // the 2.38 stroke stays visible, outside the letters.
    p.setPen(Qt::NoPen);
    p.drawPath(text);
    p.end();
    return QIcon(pixmap);
}

void SearchPart::showFoundList(const QString& title, const QStringList& paths) {
    FoundListWindow::show(m_services, title, paths);
}
