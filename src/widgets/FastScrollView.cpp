#include "widgets/FastScrollView.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

FastScrollView::FastScrollView(QWidget* parent) : QScrollArea(parent) {}

void FastScrollView::wheelEvent(QWheelEvent* event) {
    if (!widget() || !scrollPrecisely(*this, event, speed,
                                      std::max(0, widget()->height() - viewport()->height())))
        QScrollArea::wheelEvent(event);
}

bool FastScrollView::scrollPrecisely(QAbstractScrollArea& area, QWheelEvent* event, double speed,
                                     double maxY) {
    // Precise scrolling brings pixel deltas, or at least a phase (touchpads).
    const bool precise = !event->pixelDelta().isNull() || event->phase() != Qt::NoScrollPhase;
    if (!precise)
        return false;
    // A phase without pixels gives degrees: one eighth of a degree a unit, 15
    // degrees a wheel line.
    const double dy =
        !event->pixelDelta().isNull() ? event->pixelDelta().y() : event->angleDelta().y() / 8.0;
    QScrollBar* bar = area.verticalScrollBar();
    // The content moves with the fingers: y grows downward here.
    const double y = std::clamp(bar->value() - dy * speed, 0.0, std::max(0.0, maxY));
    if (std::isfinite(y))
        bar->setValue(int(std::lround(y)));
    event->accept();
    return true;
}
