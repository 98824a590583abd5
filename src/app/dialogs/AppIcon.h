#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own icon, drawn at the usual sizes; the window icon of the
// application and the picture of its dialogs.
QIcon appIcon();

// The icon as a picture of `size` x `size` points for a screen of the given
// pixel ratio.
QPixmap appIconPixmap(int size, qreal devicePixelRatio = 1.0);
