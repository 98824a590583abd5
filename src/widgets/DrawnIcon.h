#pragma once

#include <QIconEngine>

class QPainter;

// An icon drawn in code: its design, a square of `unit` units, is centred in
// whatever rectangle it is asked for, so it stays sharp at any size and pixel
// ratio. Subclasses draw in design units.
class DrawnIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) final;
    // On a clear ground: QIconEngine's own leaves the pixmap as it was allocated.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) final;

protected:
    explicit DrawnIconEngine(qreal unit) : m_unit(unit) {}
    // The painter is antialiased, in design units, and restored afterwards.
    virtual void draw(QPainter& painter, QIcon::Mode mode) = 0;

private:
    qreal m_unit;
};
