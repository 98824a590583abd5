#pragma once

#include <QScrollArea>

// A scroll area whose touchpad scrolling moves `speed` times as far
// vertically as Qt's own. A classic mouse wheel scrolls as in any scroll area.
class FastScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit FastScrollView(QWidget* parent = nullptr);

    double speed = 3.0;

    // The rule itself, for other scroll areas (the favourites picker's item
    // view): a precise (touchpad) event moves `area` vertically `speed` times
    // as far, within 0…maxY, and is taken; a classic wheel's is left to the
    // caller (false).
    static bool scrollPrecisely(QAbstractScrollArea& area, QWheelEvent* event, double speed,
                                double maxY);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
