/*
 * Centres a dialog on the primary screen, or leaves it in place when there is none, and runs it
 * modally in front.
 */
#include "rows/PickerWindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace pickerwindow {

void centre(QDialog& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

bool runInFront(QDialog& window) {
    window.show();
    window.raise();
    window.activateWindow();
    // Returns only once the dialog has closed.
    return window.exec() == QDialog::Accepted;
}

} // namespace pickerwindow
