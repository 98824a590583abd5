#include "tiles/SoftShadow.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace softshadow {

namespace {

// One box pass of width 2r+1 along a line of `n` values `stride` apart.
void boxLine(std::uint8_t* base, int n, int stride, int r, std::vector<int>& line) {
    line.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        line[size_t(i)] = base[i * stride];
    const int width = 2 * r + 1;
    int sum = 0;
    // Outside the image counts as empty.
    for (int i = 0; i <= r && i < n; ++i)
        sum += line[size_t(i)];
    for (int i = 0; i < n; ++i) {
        base[i * stride] = std::uint8_t((sum + width / 2) / width);
        const int enter = i + r + 1, leave = i - r;
        if (enter < n)
            sum += line[size_t(enter)];
        if (leave >= 0)
            sum -= line[size_t(leave)];
    }
}

} // namespace

void blurAlpha(QImage& image, double radius) {
    if (image.isNull() || !(radius > 0))
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of width w have the variance of a Gaussian with
    // sigma² = (w² − 1) / 4 .
    const double sigma = radius / 2;
    const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const int w = image.width(), h = image.height();
    // Alpha is the highest byte of each little-endian 32-bit pixel.
    const int alphaByte = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    std::vector<int> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxLine(image.scanLine(y) + alphaByte, w, 4, r, line);
        const int stride = int(image.bytesPerLine());
        for (int x = 0; x < w; ++x)
            boxLine(image.bits() + x * 4 + alphaByte, h, stride, r, line);
    }
    // Colour channels follow: only the tint matters, put on afterwards.
}

void paintWithShadow(QPainter& painter, const QRectF& bounds, const Shadow& shadow,
                     const std::function<void(QPainter&)>& paint) {
    const QTransform toDevice = painter.worldTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double margin = std::ceil(shadow.blur * 1.5) + 1;
    const QRectF area = toDevice.mapRect(bounds).adjusted(-margin, -margin, margin, margin);
    const QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect();
    if (shadow.color.alpha() > 0 && !pixels.isEmpty() && pixels.width() < 4096 &&
        pixels.height() < 4096) {
        QImage silhouette(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        silhouette.fill(Qt::transparent);
        {
            QPainter p(&silhouette);
            p.setRenderHints(painter.renderHints());
            p.setWorldTransform(toDevice * QTransform::fromScale(ratio, ratio) *
                                QTransform::fromTranslate(-pixels.x(), -pixels.y()));
            paint(p);
        }
        blurAlpha(silhouette, shadow.blur * ratio);
        {
            QPainter tint(&silhouette);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(silhouette.rect(), shadow.color);
        }
        painter.save();
        painter.resetTransform();
        const QPointF at = QPointF(pixels.topLeft()) / ratio + shadow.offset;
        painter.drawImage(QRectF(at, QSizeF(pixels.size()) / ratio), silhouette);
        painter.restore();
    }
    paint(painter);
}

} // namespace softshadow
