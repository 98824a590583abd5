/*
 * Paints one frame of a looping juggling animation, decided by `time` and the widget's size. Each
 * paint copies a cached card and floor, then switches to the artwork's own coordinates for the
 * moving parts. There, things turns the time into three phases, spot turns a phase into a place
 * and a depth, and paintOrder uses the depths to put each thing behind or in front of the figure.
 * The drawing methods are const yet fill the backdrop and shadow caches, which last from frame to
 * frame.
 */
#include "tiles/JugglerStage.h"

#include "tiles/SoftShadow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// A quadratic curve that starts at p0 for u = 0 and ends at p1 for u = 1. It is only pulled toward
// c: at u = 0.5 it is a quarter p0, half c and a quarter p1.
QPointF bezier(double u, QPointF p0, QPointF c, QPointF p1) {
    return (1 - u) * (1 - u) * p0 + 2 * u * (1 - u) * c + u * u * p1;
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

QPen roundPen(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Fills `shape` with a linear gradient from `a` to `b`, drawing nothing
// beyond either end.
void fillLinear(QPainter& p, const QPainterPath& shape, QPointF a, QPointF b, const QColor& from,
                const QColor& to) {
    const QPointF axis = b - a;
    const double length = std::hypot(axis.x(), axis.y());
    // Without a direction there is no gradient, and the division below would be by zero.
    if (length <= 0)
        return;
    // The band reaches 10000 units to each side of the axis, far wider than the shapes filled
    // here, so only its two ends cut anything.
    const QPointF across = QPointF(-axis.y(), axis.x()) / length * 10000;
    QPainterPath band;
    band.addPolygon(QPolygonF({a + across, b + across, b - across, a - across}));
    band.closeSubpath();
    QLinearGradient gradient(a, b);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    // The intersection is what stops the fill at the ends; a Qt gradient by default carries its
    // end colours on beyond them.
    p.fillPath(shape.intersected(band), gradient);
}

// A stroke spills half its width past the path, and one more unit leaves room for soft edges:
// width 9 adds 5.5 on each side.
QRectF boundsOf(const QPainterPath& path, double strokeWidth) {
    const double half = strokeWidth / 2 + 1;
    return path.boundingRect().adjusted(-half, -half, half, half);
}

} // namespace

JugglerStage::JugglerStage(const QRect& frame, const QIcon& icon, QWidget* parent)
    : QWidget(parent), icon(icon) {
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

QColor JugglerStage::blend(const QColor& color, const QColor& toward, double fraction) {
    const QColor a = color.toRgb(), b = toward.toRgb();
    const auto mix = [fraction](float x, float y) { return float(x + (y - x) * fraction); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                            mix(a.blueF(), b.blueF()), a.alphaF());
}

// Three things a third of a loop apart, the first being the icon. Phases keep growing with time,
// and spot uses only their fraction. At t = 0 they are 0.06, about 0.393 and about 0.727.
std::vector<JugglerStage::Thing> JugglerStage::things(double t) {
    const double base = t / loop + 0.06;
    return {{base, sky, true}, {base + 1.0 / 3, qBlue, false}, {base + 2.0 / 3, orange, false}};
}

// The first 72% of a phase is the high throw in front of the figure, with z rising to 1 and back;
// the rest is the low return behind it, with z down to -0.9. Both parts share their end points,
// where z is 0, so the loop closes without a jump. Phase 1.36 has fraction 0.36, so u = 0.5,
// giving about (359.8, 30.5) and z = 1.
JugglerStage::Spot JugglerStage::spot(double phase) {
    // floor rather than a cast, because trails ask for phases below zero: -0.066 becomes 0.934.
    const double f = phase - std::floor(phase);
    if (f < 0.72) {
        const double u = f / 0.72;
        return {bezier(u, {251, 146}, {360, -150}, {468, 276}), std::sin(pi * u)};
    }
    const double u = (f - 0.72) / 0.28;
    return {bezier(u, {468, 276}, {372, 318}, {251, 146}), -0.9 * std::sin(pi * u)};
}

// Gives indices into `things`, with -1 standing for the figure. Those behind come first, in index
// order, then the figure, then those in front from far to near. At t = 0 the third thing is
// already on its way back, so the order is 2, -1, 0, 1.
std::vector<int> JugglerStage::paintOrder(const std::vector<Thing>& things) {
    std::vector<int> order, front;
    for (int i = 0; i < int(things.size()); ++i)
        (spot(things[size_t(i)].phase).z < 0 ? order : front).push_back(i);
    order.push_back(-1);
    std::stable_sort(front.begin(), front.end(), [&things](int a, int b) {
        return spot(things[size_t(a)].phase).z < spot(things[size_t(b)].phase).z;
    });
    order.insert(order.end(), front.begin(), front.end());
    return order;
}

// The inset of 1 keeps the border, a stroke centred on this edge, inside the widget. JugglerShow
// also cuts its window to this shape when nothing blends.
QPainterPath JugglerStage::cardPath(const QSizeF& bounds) {
    QPainterPath card;
    card.addRoundedRect(QRectF(QPointF(0, 0), bounds).adjusted(1, 1, -1, -1), 26, 26);
    return card;
}

QPainterPath JugglerStage::path(QPointF start,
                                const std::vector<std::pair<QPointF, QPointF>>& segments) {
    QPainterPath out(start);
    for (const auto& [control, end] : segments)
        out.quadTo(control, end); // the same curve as its cubic form
    return out;
}

QPainterPath JugglerStage::line(QPointF a, QPointF b) {
    QPainterPath out(a);
    out.lineTo(b);
    return out;
}

void JugglerStage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    draw(p);
}

void JugglerStage::drawBackdrop(QPainter& p, const QSizeF& bounds) {
    const QPainterPath card = cardPath(bounds);
    p.save();
    p.setClipPath(card);
    const QPointF centre(bounds.width() / 2, 0.42 * bounds.height());
    const double reach = 0.75 * bounds.width();
    QRadialGradient glow(centre, reach);
    glow.setColorAt(0, QColor::fromRgbF(0.24f, 0.24f, 0.29f, 0.98f));
    glow.setColorAt(1, QColor::fromRgbF(0.1f, 0.1f, 0.13f, 0.98f));
    QPainterPath disc;
    disc.addEllipse(centre, reach, reach);
    p.fillPath(disc, glow);
    p.restore();
    // Stroked after the clip is lifted, since the clip would cut away the outer half of the line.
    p.strokePath(card, QPen(withAlpha(Qt::white, 0.1), 1));
    p.save();
    toArt(p);
    radial(p, {330, 452}, 120, 16, 0.55); // the floor under the figure
    p.restore();
}

// An art point x lands at inset + artScale * (x - 110), so the order of these calls matters. It
// changes the painter for good; callers save and restore around it.
void JugglerStage::toArt(QPainter& p) {
    p.translate(inset, inset);
    p.scale(artScale, artScale);
    p.translate(-110, 0);
}

void JugglerStage::draw(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF bounds = QWidget::size();
    // The card and the floor stay the same from frame to frame: drawn once
    // for the size and pixel ratio, then copied.
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (bounds * ratio).toSize();
    if (m_backdrop.size() != pixels || m_backdrop.devicePixelRatio() != ratio) {
        m_backdrop = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is opened, so drawBackdrop works in widget units while the image
        // holds device pixels.
        m_backdrop.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels, and those outside the card's rounded corners are
        // never painted.
        m_backdrop.fill(Qt::transparent);
        QPainter q(&m_backdrop);
        q.setRenderHint(QPainter::Antialiasing);
        drawBackdrop(q, bounds);
    }
    p.drawImage(QPointF(0, 0), m_backdrop);

    p.save();
    toArt(p);
    // Computed once, so the floor shadows, the order and the things themselves agree within the
    // frame.
    const std::vector<Thing> now = things(time);
    drawFloor(p, now);
    for (int index : paintOrder(now)) {
        if (index < 0)
            drawJuggler(p, time);
        else
            drawThing(p, now[size_t(index)]);
    }
    p.restore();
}

// Draws a soft black ellipse as a circle of radius rx squashed in height, so the gradient fades to
// nothing evenly at its rim. For 120 by 16 the height is scaled by about 0.133.
void JugglerStage::radial(QPainter& p, QPointF center, double rx, double ry, double alpha) {
    // Written as a negation so that NaN is refused too, along with a zero rx that would break the
    // division below.
    if (!(rx > 0 && ry > 0 && alpha > 0))
        return;
    p.save();
    p.translate(center);
    p.scale(1, ry / rx);
    QRadialGradient gradient(QPointF(0, 0), rx);
    gradient.setColorAt(0, withAlpha(Qt::black, alpha));
    gradient.setColorAt(1, withAlpha(Qt::black, 0));
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), rx, rx);
    p.fillPath(disc, gradient);
    p.restore();
}

void JugglerStage::sphere(QPainter& p, QPointF c, double r, const QColor& color) const {
    // A unit disc scaled to the ball, so that every ball shares its shadow.
    static const QPainterPath unit = [] {
        QPainterPath disc;
        disc.addEllipse(QPointF(0, 0), 1, 1);
        return disc;
    }();
    p.save();
    p.translate(c);
    p.scale(r, r);
    m_shadows.paintWithShadow(p, ballShadow, QRectF(-1.1, -1.1, 2.2, 2.2),
                              {withAlpha(Qt::black, 0.45), QPointF(1, 2), 3},
                              [&](QPainter& q) { q.fillPath(unit, color); });
    p.restore();
    QPainterPath ball;
    ball.addEllipse(c, r, r);
    // Covers the flat disc just drawn with the shadow. The gradient's focus lies up and to the
    // left of the centre, which puts the highlight there.
    QRadialGradient shade(c, 1.05 * r, QPointF(c.x() - 0.35 * r, c.y() - 0.4 * r));
    shade.setSpread(QGradient::PadSpread);
    shade.setColorAt(0, blend(color, Qt::white, 0.75));
    shade.setColorAt(0.45, color);
    shade.setColorAt(1, blend(color, Qt::black, 0.45));
    p.fillPath(ball, shade);
}

void JugglerStage::drawFloor(QPainter& p, const std::vector<Thing>& now) const {
    for (const Thing& thing : now) {
        const Spot s = spot(thing.phase);
        // Height above the floor from 0 to 1. A ball at the right hand, y = 276 and z = 0, has h
        // of about 0.41, so its shadow shrinks from 22 to about 18 and its alpha from 0.45 to
        // about 0.27.
        const double h = std::clamp((452 - s.p.y()) / 430, 0.0, 1.0);
        const double r = (thing.isIcon ? 40 : 22) * (1 + 0.2 * s.z) * (1 - 0.45 * h);
        radial(p, {s.p.x(), 454}, r, 0.22 * r, 0.45 * (1 - h));
    }
    p.strokePath(path({248, 452}, {{{360, 440}, {486, 450}}}), roundPen(withAlpha(ink, 0.55), 6));
}

void JugglerStage::drawThing(QPainter& p, const Thing& thing) const {
    const Spot s = spot(thing.phase);
    const double scale = 1 + 0.2 * s.z;
    const bool behind = s.z < 0;
    const double trail = thing.isIcon ? 9 : 6;
    const double a = behind ? 0.18 : 0.32;
    // The trail is drawn from the oldest dot to the newest, so newer ones lie on top. In front,
    // alpha goes from 0.04 at i = 7 to 0.28 at i = 1.
    for (int i = 7; i >= 1; --i) {
        const Spot past = spot(thing.phase - 0.018 * i);
        // The whole trail is painted in the thing's own layer, so dots from the other side of the
        // figure are left out; they would show on the wrong side of it.
        if ((past.z < 0) != behind)
            continue;
        QPainterPath dot;
        const double radius = trail * (1 + 0.2 * past.z) * (1 - i / 10.0);
        dot.addEllipse(past.p, radius, radius);
        p.fillPath(dot, withAlpha(thing.color, (1 - i / 8.0) * a));
    }
    if (thing.isIcon) {
        p.save();
        p.translate(s.p);
        // Tilts up to 16 degrees each way, once per loop.
        p.rotate(16 * std::sin(2 * pi * thing.phase));
        p.scale(scale, scale);
        const QRectF square(-25, -25, 50, 50);
        p.setOpacity(behind ? 0.8 : 1.0);
        const QPixmap picture =
            icon.pixmap(QSize(128, 128), p.device() ? p.device()->devicePixelRatioF() : 1.0);
        m_shadows.paintWithShadow(
            p, iconShadow, square, {withAlpha(Qt::black, 0.5), QPointF(1.5, 3 * scale), 4 * scale},
            [&](QPainter& q) { q.drawPixmap(square, picture, picture.rect()); });
        p.restore();
        return;
    }
    p.save();
    if (behind)
        p.setOpacity(0.8);
    // The radius follows depth, from about 9.8 at the back to 14.4 at the front.
    sphere(p, s.p, 12 * scale, thing.color);
    p.restore();
}

// Everything here sways up to 1.5 degrees about (318, 440), where the leg meets its foot, and
// returns to its start after each loop.
void JugglerStage::drawJuggler(QPainter& p, double t) const {
    const double omega = 2 * pi * t / loop;
    p.save();
    p.translate(318, 440);
    p.rotate(1.5 * std::sin(omega));
    p.translate(-318, -440);

    struct Limb {
        QPainterPath shape;
        double width;
    };
    const std::vector<Limb> limbs{
        {path({330, 244}, {{{326, 290}, {318, 336}}}), 9},
        {path({326, 268}, {{{290, 240}, {268, 196}}, {{258, 176}, {252, 150}}}), 8},
        {path({327, 270}, {{{376, 292}, {420, 290}}, {{446, 288}, {464, 278}}}), 8},
        {path({318, 336}, {{{312, 380}, {314, 420}}, {{315, 432}, {318, 440}}}), 9},
        {line({318, 440}, {336, 442}), 8},
        {path({319, 336}, {{{284, 360}, {262, 382}}, {{244, 372}, {232, 352}}}), 9},
        {line({232, 352}, {223, 338}), 8},
    };
    // The limbs' joint bounds, stroke widths included, so that one shadow is cast by the whole
    // figure and limbs do not shade each other.
    QRectF body;
    for (const Limb& limb : limbs)
        body |= boundsOf(limb.shape, limb.width);
    const QColor outline = QColor::fromRgbF(0.72f, 0.74f, 0.80f);
    m_shadows.paintWithShadow(p, bodyShadow, body,
                              {withAlpha(Qt::black, 0.55), QPointF(1.5, 2.5), 3}, [&](QPainter& q) {
                                  for (const Limb& limb : limbs)
                                      q.strokePath(limb.shape, roundPen(outline, limb.width));
                              });
    // Each pass covers every limb before the next begins, so no limb's outline cuts across
    // another's ink at a joint. A limb of width 9 gets an outline of 9, ink of 6.48 and a
    // highlight of 1.98, shifted step by step up and left.
    for (const Limb& limb : limbs)
        p.strokePath(limb.shape.translated(-0.8, -1), roundPen(ink, 0.72 * limb.width));
    for (const Limb& limb : limbs)
        p.strokePath(limb.shape.translated(-1.6, -2),
                     roundPen(withAlpha(Qt::white, 0.85), 0.22 * limb.width));

    // The hands sit at the two end points used in spot; moving one without the other would part
    // the throws from the hands.
    sphere(p, {251, 146}, 9, ink);
    sphere(p, {468, 276}, 9, ink);

    p.save();
    // The head bobs twice per loop and tilts between -13 and -7 degrees about (334, 200), the
    // centre of the face plate.
    p.translate(0, 2 * std::sin(2 * omega));
    p.translate(334, 200);
    p.rotate(3 * std::sin(omega) - 10);
    p.translate(-334, -200);
    drawFace(p);
    p.restore();

    // Drawn after the restore, so these two strokes follow the body's sway but not the head's bob
    // and tilt.
    p.strokePath(line({392, 176}, {404, 170}), roundPen(sky, 3.5));
    p.strokePath(line({394, 192}, {408, 194}), roundPen(sky, 3.5));
    p.restore();
}

void JugglerStage::drawFace(QPainter& p) const {
    QPainterPath plate;
    plate.addRoundedRect(QRectF(290, 156, 88, 88), 24, 24);
    m_shadows.paintWithShadow(p, faceShadow, plate.boundingRect(),
                              {withAlpha(Qt::black, 0.55), QPointF(2, 4), 6},
                              [&](QPainter& q) { q.fillPath(plate, Qt::white); });
    // The plate's corners beyond the gradient's ends are not painted here and keep the white laid
    // down with the shadow.
    fillLinear(p, plate, {300, 160}, {370, 244}, Qt::white, QColor::fromRgbF(0.84f, 0.89f, 0.97f));
    p.strokePath(plate, QPen(sky, 4));

    const auto bar = [&p](const QRectF& r, const QColor& color) {
        QPainterPath shape;
        shape.addRoundedRect(r, 7, 7);
        fillLinear(p, shape, r.topLeft(), r.bottomLeft(), blend(color, Qt::white, 0.35),
                   blend(color, Qt::black, 0.15));
    };
    bar(QRectF(305, 167, 58, 14), sky);
    // Overlaps the bar above it between y = 175 and 181, and covers it there because it is drawn
    // second.
    bar(QRectF(327, 175, 14, 31), qBlue);

    const QColor dark = QColor::fromRgbF(0.07f, 0.07f, 0.07f);
    p.strokePath(path({305, 205}, {{{313, 193}, {321, 205}}}), roundPen(dark, 5));
    p.strokePath(path({347, 205}, {{{355, 193}, {363, 205}}}), roundPen(dark, 5));
    p.strokePath(path({306, 217}, {{{334, 240}, {362, 217}}}), roundPen(dark, 3.5));
    p.strokePath(path({303, 213}, {{{305, 217}, {308, 218}}}), roundPen(dark, 3));
    p.strokePath(path({365, 213}, {{{363, 217}, {360, 218}}}), roundPen(dark, 3));

    QPainterPath gloss;
    gloss.addEllipse(QRectF(278, 128, 112, 62));
    // The ellipse starts above the plate, so only its part inside counts. That reaches down to y =
    // 190, tinting the bars but not the arcs below.
    p.fillPath(gloss.intersected(plate), withAlpha(Qt::white, 0.28));
}
