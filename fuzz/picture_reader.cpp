// Pictures read under the process's allocation limit (`images::readScaled`):
// files the previewer and the tiles show, and the PNG the page-drawing child
// writes. The first byte picks the side asked and the caps; the rest is the
// picture, in any format Qt reads. What decodes fits the side and was
// allowed by the caps.
#include "platform/ImageLimits.h"
#include "support/Fuzz.h"

#include <QBuffer>
#include <QImageReader>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::images::limitAllocations();
    if (size < 1)
        return 0;
    const int side = (data[0] & 1) ? 400 : 128;
    const int maxSide = (data[0] & 2) ? platform::images::maxIconSide : 1 << 16;
    // Not the files' cap of 100 megapixels: a GIF's decoder paints its whole
    // canvas, however few bytes describe it, and a canvas near that cap takes
    // longer than a run may under the sanitizers. The limits are the same code.
    const qint64 maxPixels = (data[0] & 4) ? qint64(2048) * 2048 : qint64(1024) * 1024;
    QByteArray bytes = fuzz::bytes(data + 1, size - 1);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = platform::images::readScaled(reader, side, maxSide, maxPixels);
    if (image.isNull())
        return 0;
    fuzz::check(image.width() <= side && image.height() <= side, "a picture larger than asked");
    fuzz::check(image.width() >= 1 && image.height() >= 1, "a picture of no size");
    return 0;
}
