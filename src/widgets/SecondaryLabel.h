#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>

// A label's text in the secondary colour of menus and pop-ups: the window's
// text colour, faded.
inline void makeSecondary(QLabel* label) {
    QPalette palette = label->palette();
    QColor secondary = palette.color(QPalette::WindowText);
    secondary.setAlphaF(0.55f);
    palette.setColor(QPalette::WindowText, secondary);
    label->setPalette(palette);
}
