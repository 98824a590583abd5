#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// How a child follows its parent's resizing, in the parent's top-left
// coordinates: the panel's views keep their distances to the edges they are
// tied to.
enum class Anchor {
    none,        // stays where it is
    fill,        // grows with the parent in width and height
    width,       // grows in width only
    leftBottom,  // keeps its distance to the left and bottom edges
    rightBottom, // keeps its distance to the right and bottom edges
    widthBottom, // grows in width, keeps its distance to the bottom
};

void setAnchor(QWidget* child, Anchor anchor);
Anchor anchorOf(const QWidget* child);
// Moves and sizes the anchored children of `parent` after it went from `from` to `to`.
void followResize(QWidget* parent, QSize from, QSize to);
// Gives `child` the geometry and moves its anchored children at once, also
// while it is hidden (a hidden widget hears of its resizing only when shown,
// after the layout placed the children for the new size).
void setGeometryFollowing(QWidget* child, const QRect& geometry);
