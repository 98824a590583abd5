/*
 * Moves children along with their parent by differences in size, not by a full layout. The rule
 * and the size last followed to are kept as dynamic properties on the widgets, so there is no
 * separate table. A repeat call of followResize for the same size finds no difference and moves
 * nothing.
 */
#include "widgets/Anchors.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char anchorProperty[] = "quillomarAnchor";
// KeyablePanel::setContentView writes this property by its literal name, so the two places must
// change together.
constexpr char lastSizeProperty[] = "quillomarAnchoredSize";
} // namespace

void setAnchor(QWidget* child, Anchor anchor) {
    child->setProperty(anchorProperty, static_cast<int>(anchor));
}

Anchor anchorOf(const QWidget* child) {
    const QVariant value = child->property(anchorProperty);
    return value.isValid() ? static_cast<Anchor>(value.toInt()) : Anchor::none;
}

void followResize(QWidget* parent, QSize from, QSize to) {
    // A hidden widget hears of its resizing only when shown, without the size
    // it had: follow from the size last followed to.
    const QVariant last = parent->property(lastSizeProperty);
    if (last.isValid())
        from = last.toSize();
    // Stored before the early return, so a first call without a valid old size still sets the base
    // for the next one.
    parent->setProperty(lastSizeProperty, to);
    if (!from.isValid() || from == to)
        return;
    // Going from 400x300 to 500x260 gives dw 100 and dh -40: a rightBottom child at (300, 250)
    // moves to (400, 210).
    const int dw = to.width() - from.width();
    const int dh = to.height() - from.height();
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        QRect r = child->geometry();
        switch (anchorOf(child)) {
        case Anchor::none:
            continue;
        case Anchor::fill:
            r.setSize(QSize(std::max(0, r.width() + dw), std::max(0, r.height() + dh)));
            break;
        case Anchor::width:
            r.setWidth(std::max(0, r.width() + dw));
            break;
        case Anchor::leftBottom:
            r.translate(0, dh);
            break;
        case Anchor::rightBottom:
            r.translate(dw, dh);
            break;
        case Anchor::widthBottom:
            r.setWidth(std::max(0, r.width() + dw));
            r.translate(0, dh);
            break;
        }
        child->setGeometry(r);
    }
}

void setGeometryFollowing(QWidget* child, const QRect& geometry) {
    const QSize before = child->size();
    child->setGeometry(geometry);
    // A shown widget followed in its resize event; this then changes nothing.
    followResize(child, before, child->size());
}
