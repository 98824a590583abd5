// A downloaded site icon: any bytes decode or are refused, a picture read is
// never larger than the plate, and its tile picture is 256 pixels square.
#include "support/Fuzz.h"
#include "tiles/SiteIcons.h"
#include "tiles/TilesPart.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto icon = siteicons::decode(fuzz::bytes(data, size));
    if (!icon)
        return 0;
    fuzz::check(!icon->image.isNull(), "a null picture");
    fuzz::check(icon->image.width() <= siteicons::plateSide &&
                    icon->image.height() <= siteicons::plateSide,
                "a picture larger than the plate");
    fuzz::check(icon->pixelSize > 0 && icon->pixelSize <= 4096, "a pixel size out of range");
    const auto png = TilesPart::linkTileData(icon->image, icon->pixelSize);
    fuzz::check(png.has_value(), "no tile picture for a decoded icon");
    fuzz::check(QImage::fromData(*png, "png").size() == QSize(256, 256),
                "a tile picture of another size");
    return 0;
}
