/*
 * Turns a folder picture into a recoloured folder icon. themeFolder or drawnFolder can supply the
 * picture, and isBlank tells whether one has anything to show. baseFrom then scales a picture into
 * a square buffer and measures its brightness, sheetAreaOf finds the place for the light band, and
 * tinted writes a new image from these results. The functions keep no state between calls. The
 * pixel loops read raw bytes in the layout of `format`: sheetAreaOf refuses another format and
 * isBlank converts it, while referenceBrightnessOf and tinted rely on the caller to pass the right
 * one.
 */
#include "foldercolors/FolderIconRendering.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace folderIcons {

namespace {

// A pixel's un-premultiplied value (its largest channel) when it is solid
// (alpha above 128), else nothing.
std::optional<double> brightness(const QImage& pixels, int x, int y) {
    const uchar* p = pixels.constScanLine(y) + x * 4;
    const int alpha = p[3];
    if (alpha <= 128)
        return std::nullopt;
    // The channels are stored multiplied by alpha, so dividing by it restores the real colour: a
    // byte of 96 at alpha 192 gives 0.5.
    const double a = alpha / 255.0;
    return std::max({p[0] / 255.0 / a, p[1] / 255.0 / a, p[2] / 255.0 / a});
}

// Clamps before converting, since a double outside 0 to 255 has no defined uchar value. The
// fraction is cut off, not rounded.
uchar toByte(double value) {
    return uchar(std::max(0.0, std::min(255.0, value)));
}

// Hue is a fraction of the full circle, not degrees, as hsbToRGB expects it.
struct HSB {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
};

HSB hsbOf(const QColor& color) {
    const QColor rgb = color.toRgb();
    const double r = rgb.redF(), g = rgb.greenF(), b = rgb.blueF();
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    const double delta = high - low;
    HSB out{.hue = 0, .saturation = high > 0 ? delta / high : 0, .brightness = high};
    if (delta > 0) {
        double h = 0;
        if (high == r)
            h = std::fmod((g - b) / delta, 6.0);
        else if (high == g)
            h = (b - r) / delta + 2;
        else
            h = (r - g) / delta + 4;
        // Pinkish reds come out negative and are moved up by a full turn: red 1, green 0, blue 0.5
        // gives -0.5, then -0.083, then 0.917.
        h /= 6;
        out.hue = h < 0 ? h + 1 : h;
    }
    return out;
}

} // namespace

double referenceBrightnessOf(const QImage& pixels) {
    double sum = 0;
    qint64 count = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* p = pixels.constScanLine(y);
        for (int x = 0; x < pixels.width(); ++x, p += 4) {
            if (p[3] <= 128)
                continue;
            const double a = p[3] / 255.0;
            const double r = p[0] / 255.0 / a, g = p[1] / 255.0 / a, b = p[2] / 255.0 / a;
            const double value = std::max({r, g, b});
            // Black is skipped because the saturation test below divides by the value.
            if (value <= 0)
                continue;
            // Greys, whites and pale pixels stay out of the mean: channels 0.9, 0.85 and 0.8 have
            // a saturation of only 0.11.
            if ((value - std::min({r, g, b})) / value > 0.3) {
                sum += value;
                ++count;
            }
        }
    }
    // The result is above 0 in both cases, which tinted needs because it divides by it.
    return count > 0 ? sum / double(count) : 0.8;
}

Base baseFrom(const QImage& picture, int size) {
    Base base{.pixels = QImage(size, size, format), .referenceBrightness = 0.8};
    // A new QImage holds undefined bytes, and the painter blends over what is there, so the buffer
    // must be cleared first. With a null picture it simply stays transparent.
    base.pixels.fill(Qt::transparent);
    if (!picture.isNull()) {
        QPainter painter(&base.pixels);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, size, size), picture);
    }
    // Measured on the scaled pixels, after the block above has ended the painter and finished its
    // drawing.
    base.referenceBrightness = referenceBrightnessOf(base.pixels);
    return base;
}

// Scans the centre column for the back's top and for the brighter flap, then one row for the
// sides. For drawnFolder at 512 the back starts at row 80 and the flap at row 150. Row 148 is
// solid from column 32 to 479, so the inset is 447 / 14 = 31, and the band covers rows 136 up to
// 150 and columns 63 to 448.
std::optional<SheetArea> sheetAreaOf(const QImage& pixels) {
    const int width = pixels.width(), height = pixels.height();
    if (width <= 0 || height <= 0 || pixels.format() != format)
        return std::nullopt;
    const int last = height - 1;
    const int centre = width / 2;
    std::optional<int> top0;
    for (int y = 0; y < height && !top0; ++y)
        if (brightness(pixels, centre, y))
            top0 = y;
    if (!top0)
        return std::nullopt;
    const std::optional<double> back = brightness(pixels, centre, std::min(last, *top0 + 4));
    if (!back)
        return std::nullopt;
    // Used when no brighter row turns up: the flap is then taken to start 64 rows below the top.
    int frontTop = *top0 + 64;
    // A pixel that is not solid counts as 0 here, so a gap in the column is never mistaken for the
    // flap.
    for (int y = *top0 + 6; y < height; ++y)
        if (brightness(pixels, centre, y).value_or(0) > *back + 0.05) {
            frontTop = y;
            break;
        }
    // A front edge found nowhere may lie below the image: the band never
    // leaves it.
    frontTop = std::min(frontTop, height);
    const int rowY = std::min(last, std::max(0, frontTop - 2));
    std::optional<int> left0, right0;
    for (int x = 0; x < width; ++x)
        if (brightness(pixels, x, rowY)) {
            if (!left0)
                left0 = x;
            right0 = x;
        }
    if (!left0)
        return std::nullopt;
    const int inset = (*right0 - *left0) / 14;
    SheetArea area{.top = std::max(*top0 + 2, frontTop - 14),
                   .bottom = frontTop,
                   .left = *left0 + inset,
                   .right = *right0 - inset};
    // Happens when the first solid pixel lies in the last two rows: with height 512 and top 511,
    // the band would run from 513 to 512.
    if (area.top >= area.bottom || area.left > area.right)
        return std::nullopt;
    return area;
}

// Splits the hue circle into six parts and blends within one of them. A hue of 0.5 gives part 3
// with fraction 0, so full saturation and brightness yield 0, 1, 1, which is cyan. Hues of 1 and
// above are treated as 0; negative ones are not handled, and hsbOf produces none.
RGB hsbToRGB(double h, double s, double v) {
    if (s <= 0)
        return {v, v, v};
    const double hh = (h >= 1 ? 0 : h) * 6;
    const int i = int(hh);
    const double f = hh - i;
    const double p = v * (1 - s), q = v * (1 - s * f), w = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
        return {v, w, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, w};
    case 3:
        return {p, q, v};
    case 4:
        return {w, p, v};
    default:
        return {v, p, q};
    }
}

QImage tinted(const Base& base, const std::optional<SheetArea>& area, const QColor& color,
              bool withSheet) {
    const QImage& source = base.pixels;
    QImage out(source.size(), format);
    if (out.isNull())
        return out;
    out.fill(Qt::transparent);
    const HSB c = hsbOf(color);
    const double ref = base.referenceBrightness;
    // Both images have the same size and format, and rows of four-byte pixels have no padding, so
    // one index can run through both buffers.
    const qsizetype bytes = qsizetype(source.height()) * source.bytesPerLine();
    const uchar* src = source.constBits();
    uchar* dst = out.bits();
    // Folder pictures have runs of one colour: a pixel like the one before
    // it gets the same bytes without working them out again.
    quint32 lastSource = 0;
    quint32 lastOut = 0;
    for (qsizetype i = 0; i < bytes; i += 4) {
        const int alpha = src[i + 3];
        // This also protects the starting value of lastSource: a pixel equal to 0 has alpha 0 and
        // never reaches the comparison.
        if (alpha == 0)
            continue;
        quint32 pixel;
        std::memcpy(&pixel, src + i, 4);
        if (pixel == lastSource) {
            std::memcpy(dst + i, &lastOut, 4);
            continue;
        }
        const double a = alpha / 255.0;
        const double r = src[i] / 255.0 / a, g = src[i + 1] / 255.0 / a, b = src[i + 2] / 255.0 / a;
        const double value = std::max({r, g, b}), low = std::min({r, g, b});
        const double sat = value > 0 ? (value - low) / value : 0;
        // Decides how much of the new colour a pixel takes: none up to saturation 0.12, half at
        // 0.245, all from 0.37. Grey and white details keep their own look.
        const double t = std::min(1.0, std::max(0.0, (sat - 0.12) / 0.25));
        double v = c.brightness * (1 + (value / ref - 1) * 1.6);
        double s = c.saturation;
        // Brightness above 1 is turned into paleness. With value 0.92, reference 0.8 and colour
        // brightness 0.9, v is 1.116, so the saturation falls to 76.8 percent and v becomes 1.
        if (v > 1) {
            s = c.saturation * (1 - std::min(1.0, (v - 1) * 2));
            v = 1;
        }
        // Dark pixels can fall below 0: value 0.2 against reference 0.8 gives a factor of -0.2.
        v = std::max(0.0, v);
        const RGB n = hsbToRGB(c.hue, s, v);
        // The mix is made on the real colours, then multiplied by alpha again for the
        // premultiplied output.
        dst[i] = toByte((r + (n.red - r) * t) * a * 255);
        dst[i + 1] = toByte((g + (n.green - g) * t) * a * 255);
        dst[i + 2] = toByte((b + (n.blue - b) * t) * a * 255);
        dst[i + 3] = uchar(alpha);
        lastSource = pixel;
        std::memcpy(&lastOut, dst + i, 4);
    }
    if (withSheet && area) {
        // The area comes separately from the base, so it is cut to this image before any row is
        // written.
        const int top = std::max(0, area->top), bottom = std::min(out.height(), area->bottom);
        const int left = std::max(0, area->left), right = std::min(out.width() - 1, area->right);
        for (int y = top; y < bottom; ++y) {
            uchar* row = out.scanLine(y);
            for (int x = left; x <= right; ++x) {
                uchar* p = row + x * 4;
                if (p[3] == 0)
                    continue;
                const double a = p[3] / 255.0;
                // Alpha stays as it was and the light colour is scaled to it, so soft edges remain
                // soft: at alpha 128, 248 becomes 124.
                p[0] = uchar(248 * a);
                p[1] = uchar(248 * a);
                p[2] = uchar(250 * a);
            }
        }
    }
    return out;
}

QImage themeFolder() {
    const QIcon icon = QIcon::fromTheme(QStringLiteral("folder"));
    if (icon.isNull())
        return {};
    QSize largest;
    for (const QSize& size : icon.availableSizes())
        if (size.width() * size.height() > largest.width() * largest.height())
            largest = size;
    // `largest` is still invalid when the icon lists no sizes of its own; pixelSize is then asked
    // for.
    if (!largest.isValid() || largest.width() > pixelSize)
        largest = QSize(pixelSize, pixelSize);
    return icon.pixmap(largest).toImage();
}

QImage drawnFolder(int size) {
    QImage image(size, size, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 512.0, size / 512.0);
    painter.setPen(Qt::NoPen);
    // The back with its tab, then the brighter front flap over it.
    QPainterPath back;
    back.addRoundedRect(QRectF(32, 56, 184, 48), 14, 14);
    back.addRoundedRect(QRectF(32, 80, 448, 352), 20, 20);
    painter.setBrush(QColor::fromHsvF(0.58f, 0.62f, 0.74f));
    // The tab and the body overlap between rows 80 and 104. Under the path's default odd-even rule
    // that overlap would be a hole, so simplified() merges the two outlines first.
    painter.drawPath(back.simplified());
    // The flap's value of 0.92 against 0.74 for the back is clearly over the 0.05 step that
    // sheetAreaOf looks for, and both saturations are high enough for tinted to recolour them
    // fully.
    painter.setBrush(QColor::fromHsvF(0.58f, 0.55f, 0.92f));
    painter.drawRoundedRect(QRectF(32, 150, 448, 282), 20, 20);
    return image;
}

bool isBlank(const QImage& image) {
    if (image.isNull())
        return true;
    // After the conversion the fourth byte of each pixel is its alpha, whatever format came in.
    const QImage rgba = image.format() == format ? image : image.convertToFormat(format);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* p = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x)
            if (p[x * 4 + 3] != 0)
                return false;
    }
    return true;
}

} // namespace folderIcons
