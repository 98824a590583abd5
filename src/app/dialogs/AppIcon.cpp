#include "app/dialogs/AppIcon.h"

// A static library drops its resources unless they are pulled in by name (and
// the macro must stand outside any namespace).
static void ensureResources() {
    static const bool loaded = [] {
        Q_INIT_RESOURCE(appicon);
        return true;
    }();
    (void)loaded;
}

QIcon appIcon() {
    ensureResources();
    QIcon icon;
    // Bitmaps rendered from icons/quillomar.svg, so no image plug-in is needed.
    for (const int size : {16, 32, 64, 128, 256, 512})
        icon.addFile(QStringLiteral(":/icons/quillomar-%1.png").arg(size), QSize(size, size));
    return icon;
}

QPixmap appIconPixmap(int size, qreal devicePixelRatio) {
    return appIcon().pixmap(QSize(size, size), devicePixelRatio);
}
