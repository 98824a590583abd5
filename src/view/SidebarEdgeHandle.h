#pragma once

#include <QWidget>
#include <functional>

// The thin strip along the sidebar's inner edge: it shows the sideways resize
// cursor and, while dragged, reports the pointer's x on the screen. It knows
// nothing of the sidebar; whoever sets `onDrag` turns the x into a width.
class SidebarEdgeHandle : public QWidget {
    Q_OBJECT
public:
    explicit SidebarEdgeHandle(QWidget* parent = nullptr);

    std::function<void(double screenX)> onDrag;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
