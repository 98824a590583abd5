#include "platform/Thumbnails.h"

#include "platform/Services.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform {

namespace {

// Makes no pictures (each request is answered with none on a later turn of
// the event loop), for a release build that asks before the services are
// installed.
class NoThumbnails final : public ThumbnailGenerator {
public:
    void request(const QString&, int, ThumbnailKind, Done done) override {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(QImage()); },
            Qt::QueuedConnection);
    }
};

} // namespace

ThumbnailGenerator& ThumbnailGenerator::of(const Services& record) {
    if (ThumbnailGenerator* generator = record.thumbnails)
        return *generator;
    services::missing("thumbnail generator");
    static NoThumbnails none;
    return none;
}

ThumbnailGenerator& ThumbnailGenerator::shared() {
    return of(services::current());
}

void ThumbnailGenerator::setShared(ThumbnailGenerator* generator) {
    services::current().thumbnails = generator ? generator : services::asInstalled().thumbnails;
}

int thumbnailPixelSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 2.0;
    return int(std::lround(128.0 * (scale > 0 ? scale : 2.0)));
}

} // namespace platform
