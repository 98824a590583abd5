#pragma once

#include <QPoint>

// Counts the clicks of one button as the desktop does: a press within the
// double-click interval of the previous one and near it continues the count.
class ClickCounter {
public:
    // The count of this press: 1 for a first click, 2 for a double click…
    int press(double time, const QPoint& where, double interval, int distance) {
        if (m_count > 0 && time >= m_time && time - m_time <= interval &&
            (where - m_where).manhattanLength() <= distance)
            ++m_count;
        else
            m_count = 1;
        m_time = time;
        m_where = where;
        return m_count;
    }
    void reset() { m_count = 0; }

private:
    int m_count = 0;
    double m_time = 0;
    QPoint m_where;
};
