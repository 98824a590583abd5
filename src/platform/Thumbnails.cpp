#include "platform/Thumbnails.h"

#include "platform/linux/FileThumbnails.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform {

namespace {
ThumbnailGenerator* g_installed = nullptr;
}

ThumbnailGenerator& ThumbnailGenerator::shared() {
    if (g_installed)
        return *g_installed;
    static xdg::FileThumbnails generator;
    return generator;
}

void ThumbnailGenerator::setShared(ThumbnailGenerator* generator) {
    g_installed = generator;
}

int thumbnailPixelSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 2.0;
    return int(std::lround(128.0 * (scale > 0 ? scale : 2.0)));
}

} // namespace platform
