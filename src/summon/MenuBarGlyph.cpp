/*
 * Paints the program's glyph and wraps it in an icon for the tray. The drawing function maps a
 * fixed design grid onto whatever rectangle it gets and leaves the painter as it found it; the
 * icon engine calls it with the 22-unit square it was set up for.
 */
#include "summon/MenuBarGlyph.h"

#include "summon/SummonPart.h"
#include "widgets/DrawnIcon.h"

#include <QPainter>
#include <QPainterPath>

void drawMenuBarGlyph(QPainter& painter, const QRectF& target) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The design is 22 points square; its 14.8-unit tile spans 20 of them,
    // with grid point (9, 9) at the centre.
    painter.translate(target.topLeft());
    painter.scale(target.width() / 22.0, target.height() / 22.0);
    // The scale is about 1.351 and the offset 11 - 9 * 1.351, about -1.162. The tile's edges at
    // 1.6 and 16.4 thus land on 1 and 21, leaving a margin of one point in which the outer half of
    // the outline fits.
    const double s = 20.0 / 14.8;
    const double o = 22.0 / 2.0 - 9.0 * s;
    painter.translate(o, o);
    painter.scale(s, s);

    const auto rounded = [](double x, double y, double w, double h, double r) {
        QPainterPath path;
        path.addRoundedRect(QRectF(x, y, w, h), r, r);
        return path;
    };
    painter.setPen(QPen(menuBarOutlineBlue, 1.2));
    painter.setBrush(Qt::white);
    painter.drawPath(rounded(1.6, 1.6, 14.8, 14.8, 4.2));
    painter.setPen(Qt::NoPen);
    painter.fillPath(rounded(4.6, 3.6, 8.8, 2.3, 1.1), SummonPart::menuBarBarBlue);
    painter.fillPath(rounded(7.85, 4.6, 2.3, 5.0, 1.1), menuBarQBlue);

    // Without this the white brush set for the tile would also fill the open curves below.
    painter.setBrush(Qt::NoBrush);
    QPainterPath eyes;
    // Two separate arcs in one path. y grows downwards, so control points at 7.6 above ends at 9.6
    // make the eyes arch up, while the smile's at 15.2 bend it down.
    eyes.moveTo(4.3, 9.6);
    eyes.cubicTo(4.9, 7.6, 6.4, 7.6, 7.0, 9.6);
    eyes.moveTo(11.0, 9.6);
    eyes.cubicTo(11.6, 7.6, 13.1, 7.6, 13.7, 9.6);
    painter.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(eyes);
    QPainterPath smile;
    smile.moveTo(4.6, 11.6);
    smile.cubicTo(6.6, 15.2, 11.4, 15.2, 13.4, 11.6);
    painter.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(smile);
    painter.restore();
}

namespace {

// Painted at the size each caller asks for, so a tray of any height gets a
// sharp picture.
class GlyphEngine final : public DrawnIconEngine {
public:
    GlyphEngine() : DrawnIconEngine(22) {}
    // The engine holds no state of its own, so a new one equals a copy.
    QIconEngine* clone() const override { return new GlyphEngine; }
    QString key() const override { return QStringLiteral("QuillomarGlyph"); }

private:
    void draw(QPainter& painter, QIcon::Mode) override {
        drawMenuBarGlyph(painter, QRectF(0, 0, 22, 22));
    }
};

} // namespace

QIcon SummonPart::menuBarImage() {
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphEngine);
}
