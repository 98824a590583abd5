/*
 * Cuts the full text to the current width at each paint, so widening the label brings back what
 * was hidden.
 */
#include "view/TruncatingLabel.h"

#include <QPainter>

void TruncatingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), elideMode, box.width());
    p.drawText(box, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}
