/*
 * Sizes, places and paints a rounded label for a tile's name. The pill starts hidden, and each
 * call of present either shows it or hides it. The text is measured and elided with the same font
 * the label gets, so the two must change together. paintEvent draws just the tinted ground; the
 * child label draws the text over it.
 */
#include "widgets/NamePill.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <cmath>

QFont pointFont(double points, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // At 96 dots per inch, 12 layout points become a 9-point font, which is 12 pixels.
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // A point of the layout is one device-independent pixel, whatever the
    // screen's font resolution says.
    font.setPointSizeF(std::max(1.0, points) * 72.0 / (dpi > 0 ? dpi : 96.0));
    font.setWeight(weight);
    return font;
}

NamePill::NamePill(QWidget* parent) : QWidget(parent), m_label(new QLabel(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(pointFont(12, QFont::DemiBold));
    m_label->setForegroundRole(QPalette::WindowText);
    hide();
}

void NamePill::present(const QString& text, const QRectF& tile, double viewWidth, double pillTop,
                       double height, double fontPoints) {
    m_fullText = text.left(maxTextLength);
    const QFont font = pointFont(fontPoints, QFont::DemiBold);
    const QFontMetricsF fm(font);
    const double textWidth = std::ceil(fm.horizontalAdvance(m_fullText));
    // A text 100 wide asks for 124; a view 120 wide allows 80, which leaves 56 for the elided
    // text.
    const double w = std::min(textWidth + 2 * inset, viewWidth - 2 * margin);
    // No room for even an ellipsis between the insets: nothing to show.
    if (!(w > 2 * inset) || m_fullText.isEmpty()) {
        hide();
        return;
    }
    const double h = std::round(height);
    // A pill 100 wide under a tile centred at 30 would start at -20, so it starts at the margin,
    // 20.
    const double x = std::max(margin, std::min(tile.center().x() - w / 2, viewWidth - margin - w));
    setGeometry(QRectF(x, tile.top() + pillTop, w, h).toRect());

    m_label->setFont(font);
    m_label->setText(fm.elidedText(m_fullText, Qt::ElideRight, w - 2 * inset));
    // Screen readers get the name uncut even when the label shows an ellipsis.
    m_label->setAccessibleName(m_fullText);
    const double labelHeight = std::ceil(fm.height());
    m_label->setGeometry(QRectF(inset, (h - labelHeight) / 2, w - 2 * inset, labelHeight).toRect());
    show();
    update();
}

void NamePill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor accent = palette().color(QPalette::Highlight);
    // Half a pixel inward, so that the 1-pixel border, centred on its path, stays inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.height() / 2;
    QColor fill = accent;
    fill.setAlphaF(0.14);
    QColor border = accent;
    border.setAlphaF(0.22);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}
