// The About window's picture, which the program's own dialogs show too: apart
// from the windows of HelpWindows.cpp, which are the install part's own.

#include "install/HelpWindows.h"

#include <QGuiApplication>

std::optional<QPixmap> AboutWindow::juggler() {
    // No picture of its own ships: the program's icon stands in.
    const QPixmap picture = QGuiApplication::windowIcon().pixmap(QSize(440, 418));
    if (picture.isNull())
        return std::nullopt;
    return picture;
}
