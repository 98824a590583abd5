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

namespace {

// The silhouette of `paint` drawn with `toPixels` into `pixels`, blurred by
// `blur` pixels and tinted; none when it would be empty or huge.
QImage blurredSilhouette(const QRect& pixels, const QTransform& toPixels, double blur,
                         const QColor& color, QPainter::RenderHints hints,
                         const std::function<void(QPainter&)>& paint) {
    if (color.alpha() == 0 || pixels.isEmpty() || pixels.width() >= 4096 || pixels.height() >= 4096)
        return {};
    QImage silhouette(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter p(&silhouette);
        p.setRenderHints(hints);
        p.setWorldTransform(toPixels * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        paint(p);
    }
    blurAlpha(silhouette, blur);
    QPainter tint(&silhouette);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(silhouette.rect(), color);
    return silhouette;
}

} // namespace

void Cache::paintWithShadow(QPainter& painter, quint32 key, const QRectF& bounds,
                            const Shadow& shadow, const std::function<void(QPainter&)>& paint) {
    const QTransform toDevice = painter.worldTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Device pixels per unit of the drawing's coordinates, rounded to a step.
    const double scale = std::sqrt(std::abs(toDevice.determinant())) * ratio;
    if (!(scale > 1e-3 && scale < 1e3) || !std::isfinite(shadow.blur)) {
        paint(painter);
        return;
    }
    const int step = int(std::lround(std::log2(scale) * 8));
    const double stepScale = std::exp2(step / 8.0);
    // The blur is given on screen; in the kept image's pixels it is about as
    // many, rounded to a step too so that near blurs share one image.
    const double screenBlur = shadow.blur * ratio;
    const int blurStep = screenBlur >= 0.25 ? int(std::lround(std::log2(screenBlur) * 8)) : -100;
    const auto id = std::make_tuple(key, step, blurStep, shadow.color.rgba());
    auto found = m_shadows.find(id);
    if (found == m_shadows.end()) {
        if (m_shadows.size() >= limit)
            m_shadows.clear();
        const double blur = blurStep > -100 ? std::exp2(blurStep / 8.0) : 0.0;
        const double margin = std::ceil(blur * 1.5) + 1;
        const QRect pixels = QRectF(bounds.topLeft() * stepScale, bounds.size() * stepScale)
                                 .adjusted(-margin, -margin, margin, margin)
                                 .toAlignedRect();
        Blurred made{
            blurredSilhouette(pixels, QTransform::fromScale(stepScale, stepScale), blur,
                              shadow.color, painter.renderHints(), paint),
            QRectF(QPointF(pixels.topLeft()) / stepScale, QSizeF(pixels.size()) / stepScale)};
        found = m_shadows.emplace(id, std::move(made)).first;
    }
    if (!found->second.image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setWorldTransform(toDevice *
                                  QTransform::fromTranslate(shadow.offset.x(), shadow.offset.y()));
        painter.drawImage(found->second.target, found->second.image);
        painter.restore();
    }
    paint(painter);
}

void paintWithShadow(QPainter& painter, const QRectF& bounds, const Shadow& shadow,
                     const std::function<void(QPainter&)>& paint) {
    const QTransform toDevice = painter.worldTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double margin = std::ceil(shadow.blur * 1.5) + 1;
    const QRectF area = toDevice.mapRect(bounds).adjusted(-margin, -margin, margin, margin);
    const QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect();
    const QImage silhouette =
        blurredSilhouette(pixels, toDevice * QTransform::fromScale(ratio, ratio),
                          shadow.blur * ratio, shadow.color, painter.renderHints(), paint);
    if (!silhouette.isNull()) {
        painter.save();
        painter.resetTransform();
        const QPointF at = QPointF(pixels.topLeft()) / ratio + shadow.offset;
        painter.drawImage(QRectF(at, QSizeF(pixels.size()) / ratio), silhouette);
        painter.restore();
    }
    paint(painter);
}

} // namespace softshadow
