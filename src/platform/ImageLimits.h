#pragma once

#include <QImage>
#include <QSize>

class QIODevice;
class QImageReader;

// Bounds for decoding pictures that come from outside (web sites, files,
// other programs' caches), so that a header declaring a giant picture costs
// nothing. Any thread.
namespace platform::images {

// Raises Qt's process-wide allocation limit once, to what the largest
// picture the program accepts needs; later calls do nothing.
void limitAllocations();

// A picture whose header declares more than this on either side is refused.
constexpr int maxIconSide = 4096;
// A file picture over this many pixels is refused.
constexpr qint64 maxFilePixels = 100'000'000;

// `size` scaled down to fit a `side` square, keeping its aspect ratio; never
// enlarged; never empty.
QSize fitting(QSize size, int side);

// libpng sets aside the length a chunk declares before it reads the chunk, so
// a few bytes that claim a two-gigabyte chunk cost two gigabytes. False when
// the device holds a PNG (alone, or inside an ICO or CUR file) with a chunk
// longer than the bytes that follow it; true for anything else. The device
// must be open and seekable; its position is kept.
bool chunksFit(QIODevice& device);

// Reads the picture `reader` points at, scaled down to fit a `side` square,
// after checking its chunks (above) and its declared size against `maxSide`
// and `maxPixels`. The
// reader must have its device; its format comes from the content. Null when
// the picture is refused or does not decode.
QImage readScaled(QImageReader& reader, int side, int maxSide, qint64 maxPixels);

} // namespace platform::images
