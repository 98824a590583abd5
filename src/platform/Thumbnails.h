#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace platform {

struct Services;

// What a picture of an item shows: the item's icon (folders, drives) or a
// picture of its content (files).
enum class ThumbnailKind { Icon, Thumbnail };

// Pictures of items for their tiles, made off the main thread. Asked and
// answered on the main thread; tests install their own.
class ThumbnailGenerator {
public:
    virtual ~ThumbnailGenerator() = default;

    // Called once, later, on the main thread, with the picture or a null
    // image when there is none.
    using Done = std::function<void(QImage)>;
    // Asks for a picture of the item at `path` that fits a square of
    // `pixelSize` pixels. Returns at once; never calls `done` from within.
    virtual void request(const QString& path, int pixelSize, ThumbnailKind kind, Done done) = 0;

    // The installed services' generator (see Services.h).
    static ThumbnailGenerator& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static ThumbnailGenerator& of(const Services& record);
    // Swaps it in the installed record; nullptr puts back the one installed.
    static void setShared(ThumbnailGenerator* generator);
};

// The side of a tile's picture in pixels: 128 points on the primary screen,
// at scale 2 when there is no screen.
int thumbnailPixelSize();

} // namespace platform
