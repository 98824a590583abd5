#include "view/FastScrollView.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

FastScrollView::FastScrollView(QWidget* parent) : QScrollArea(parent) {}

void FastScrollView::wheelEvent(QWheelEvent* event) {
    // Precise scrolling brings pixel deltas, or at least a phase (touchpads).
    const bool precise = !event->pixelDelta().isNull() || event->phase() != Qt::NoScrollPhase;
    if (!precise || !widget()) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // A phase without pixels gives degrees: one eighth of a degree a unit, 15
    // degrees a wheel line.
    const double dy =
        !event->pixelDelta().isNull() ? event->pixelDelta().y() : event->angleDelta().y() / 8.0;
    QScrollBar* bar = verticalScrollBar();
    const double maxY = std::max(0, widget()->height() - viewport()->height());
    // The content moves with the fingers: y grows downward here.
    const double y = std::clamp(bar->value() - dy * speed, 0.0, maxY);
    if (std::isfinite(y))
        bar->setValue(int(std::lround(y)));
    event->accept();
}
