#include "view/SidebarEdgeHandle.h"

#include <QMouseEvent>

SidebarEdgeHandle::SidebarEdgeHandle(QWidget* parent) : QWidget(parent) {
    // X delivers the first click into an inactive window like any other, so a
    // drag reports from its first movement on.
    setCursor(Qt::SizeHorCursor);
}

void SidebarEdgeHandle::mousePressEvent(QMouseEvent* event) {
    // A press alone reports nothing, and is not passed on to the panel.
    event->accept();
}

void SidebarEdgeHandle::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!(event->buttons() & Qt::LeftButton) || !onDrag)
        return;
    // Absolute positions, never distances: the receiver derives the width.
    onDrag(event->globalPosition().x());
}
