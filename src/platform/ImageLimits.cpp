#include "platform/ImageLimits.h"

#include <QImageReader>
#include <mutex>

namespace platform::images {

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

QImage readScaled(QImageReader& reader, int side, int maxSide, qint64 maxPixels) {
    limitAllocations();
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return QImage();
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return QImage();
    if (declared.width() > maxSide || declared.height() > maxSide ||
        qint64(declared.width()) * declared.height() > maxPixels)
        return QImage();
    // Turned pictures (EXIF orientation) swap their sides after reading.
    reader.setScaledSize(fitting(declared, side));
    QImage image = reader.read();
    if (image.isNull())
        return QImage();
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace platform::images
