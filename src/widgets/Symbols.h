#pragma once

#include <QIcon>
#include <QString>

// The system symbols the panel names ("magnifyingglass", "plus",
// "gearshape"), from the icon theme under their freedesktop names, else drawn
// here; a symbol nobody knows gives no image.
QIcon symbolIcon(const QString& symbol);
