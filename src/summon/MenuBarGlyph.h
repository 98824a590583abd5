#pragma once

#include <QRectF>

class QPainter;

// The program's glyph for the tray: a white rounded tile with a blue outline,
// a blue bar and stem, and a smiling face. Drawn in code so it is crisp at
// any size; the 22-unit design fills `target` (a square).
void drawMenuBarGlyph(QPainter& painter, const QRectF& target);
