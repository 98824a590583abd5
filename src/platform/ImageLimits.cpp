#include "platform/ImageLimits.h"

#include <QIODevice>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace platform::images {

namespace {

// More chunks than any real picture has; a file of more is refused.
constexpr int maxChunks = 1'000'000;

quint32 bigEndian32(const uchar* p) {
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

quint32 littleEndian(const uchar* p, int bytes) {
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

bool readAt(QIODevice& device, qint64 at, uchar* out, qint64 count) {
    // Never seeks past the end, which some devices warn about.
    return at >= 0 && count <= device.size() - at && device.seek(at) &&
           device.read(reinterpret_cast<char*>(out), count) == count;
}

bool isPngAt(QIODevice& device, qint64 at) {
    uchar head[8];
    return readAt(device, at, head, 8) && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0;
}

// The chunks of a PNG that starts at `start` and may run up to `end`.
bool pngChunksFit(QIODevice& device, qint64 start, qint64 end) {
    qint64 pos = start + 8;
    for (int n = 0; n < maxChunks; ++n) {
        if (end - pos < 8) // no whole chunk header left: the decoder stops there
            return true;
        uchar header[8];
        if (!readAt(device, pos, header, 8))
            return false;
        const qint64 length = bigEndian32(header);
        if (length + 12 > end - pos)
            return false;
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            return true;
        pos += length + 12;
    }
    return false;
}

bool fits(QIODevice& device) {
    const qint64 size = device.size();
    if (isPngAt(device, 0))
        return pngChunksFit(device, 0, size);
    // An ICO or CUR directory: its pictures may be whole PNG files.
    uchar head[6];
    if (!readAt(device, 0, head, 6) || littleEndian(head, 2) != 0 ||
        (littleEndian(head + 2, 2) != 1 && littleEndian(head + 2, 2) != 2))
        return true;
    const int count = int(littleEndian(head + 4, 2));
    for (int i = 0; i < count; ++i) {
        uchar entry[16];
        if (!readAt(device, 6 + 16 * qint64(i), entry, 16))
            return true; // a cut directory: the decoder refuses it
        const qint64 bytes = littleEndian(entry + 8, 4);
        const qint64 offset = littleEndian(entry + 12, 4);
        if (offset < size && isPngAt(device, offset) &&
            !pngChunksFit(device, offset, std::min(size, offset + bytes)))
            return false;
    }
    return true;
}

} // namespace

bool chunksFit(QIODevice& device) {
    if (!device.isOpen() || device.isSequential())
        return false;
    const qint64 saved = device.pos();
    const bool result = fits(device);
    device.seek(saved);
    return result;
}

void limitAllocations() {
    static std::once_flag once;
    std::call_once(once, [] {
        // 100 megapixels at four bytes each, with room for the scaled copy.
        QImageReader::setAllocationLimit(512);
    });
}

QSize fitting(QSize size, int side) {
    if (size.width() <= side && size.height() <= side)
        return size;
    return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

namespace {

// A GIF's decoder paints every frame on a canvas of the logical screen its
// header declares, which the reader's size does not always show (a few bytes
// can ask for a canvas of four billion pixels, or one of another shape than
// the size reported). The screen's size, or nothing for anything that is no GIF.
std::optional<QSize> gifScreen(QIODevice& device) {
    const qint64 saved = device.pos();
    device.seek(0);
    const QByteArray head = device.read(10);
    device.seek(saved);
    if (head.size() < 10 || !(head.startsWith("GIF87a") || head.startsWith("GIF89a")))
        return std::nullopt;
    const auto word = [&](int at) { return int(uchar(head[at])) | int(uchar(head[at + 1])) << 8; };
    return QSize(word(6), word(8));
}

} // namespace

QImage readScaled(QImageReader& reader, int side, int maxSide, qint64 maxPixels) {
    limitAllocations();
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead() || !reader.device() || !chunksFit(*reader.device()))
        return QImage();
    const auto withinLimits = [&](QSize size) {
        return size.width() <= maxSide && size.height() <= maxSide &&
               qint64(size.width()) * size.height() <= maxPixels;
    };
    const std::optional<QSize> screen = gifScreen(*reader.device());
    if (screen && !withinLimits(*screen))
        return QImage();
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty() || !withinLimits(declared))
        return QImage();
    // A picture kept as a colour map (1, 4 or 8 bits an index) loses its
    // colours when the decoder scales it: read it whole, bounded above, and
    // scale it as 32-bit colour. A GIF's decoder cannot scale: the reader
    // would stretch the whole canvas to the size asked, whatever its shape.
    const auto isColourMap = [](QImage::Format format) {
        return format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
               format == QImage::Format_Indexed8;
    };
    // Turned pictures (EXIF orientation) swap their sides after reading.
    if (!screen && !isColourMap(reader.imageFormat()))
        reader.setScaledSize(fitting(declared, side));
    QImage image = reader.read();
    if (image.isNull())
        return QImage();
    if (isColourMap(image.format()))
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32);
    if (image.width() > side || image.height() > side)
        image = image.scaled(fitting(image.size(), side), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    return image;
}

} // namespace platform::images
