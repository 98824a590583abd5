#pragma once

#include <QColor>
#include <QImage>
#include <optional>

// The pieces of a coloured folder icon: the folder picture it starts from,
// where the light sheet of a full folder goes, and the tinting itself. The
// images are square, RGBA8888 with premultiplied alpha (red, green, blue,
// alpha bytes in that order, rows from the top).
namespace folderIcons {

constexpr int pixelSize = 512;
constexpr QImage::Format format = QImage::Format_RGBA8888_Premultiplied;

// The folder picture every icon is tinted from, and the brightness of its
// coloured body.
struct Base {
    QImage pixels;
    double referenceBrightness = 0.8;
};

// The band: rows top up to (not including) bottom, columns left to right
// (both included).
struct SheetArea {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    bool operator==(const SheetArea&) const = default;
};

struct RGB {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// `picture` drawn into a square buffer of `size` pixels, with the mean value
// of its solid, saturated pixels (0.8 when none is).
Base baseFrom(const QImage& picture, int size = pixelSize);
// The reference brightness of a buffer.
double referenceBrightnessOf(const QImage& pixels);
// Where the band fits between the back and the front flap of the folder in
// `pixels`, always inside the image; nothing when its shape is not a folder's.
std::optional<SheetArea> sheetAreaOf(const QImage& pixels);
// A copy of the base recoloured with `color`, with the band when asked and
// an area is given.
QImage tinted(const Base& base, const std::optional<SheetArea>& area, const QColor& color,
              bool withSheet);
RGB hsbToRGB(double hue, double saturation, double brightness);

// The desktop theme's folder icon at its largest, or a null image.
QImage themeFolder();
// The folder the program draws where the theme has none: a solid body and a
// brighter front flap.
QImage drawnFolder(int size = pixelSize);
// Whether no pixel of the image shows (null, or alpha 0 everywhere).
bool isBlank(const QImage& image);

} // namespace folderIcons
