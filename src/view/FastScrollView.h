#pragma once

#include <QScrollArea>

// A scroll area whose touchpad scrolling moves `speed` times as far
// vertically as Qt's own. A classic mouse wheel scrolls as in any scroll area.
class FastScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit FastScrollView(QWidget* parent = nullptr);

    double speed = 3.0;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
