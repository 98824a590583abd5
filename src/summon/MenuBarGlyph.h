#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The glyph's blues; the bar's is the program's accent elsewhere too.
inline const QColor menuBarQBlue = QColor::fromRgbF(0.23f, 0.55f, 1.0f);
inline const QColor menuBarOutlineBlue = QColor::fromRgbF(0.35f, 0.66f, 1.0f);

// The program's glyph for the tray: a white rounded tile with a blue outline,
// a blue bar and stem, and a smiling face. Drawn in code so it is crisp at
// any size; the 22-unit design fills `target` (a square).
void drawMenuBarGlyph(QPainter& painter, const QRectF& target);
