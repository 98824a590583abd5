/*
 * Checks the recolouring of the folder icon by its bytes: colour conversion, reference brightness,
 * tint and the light band that marks a full folder. Most tests paint a small source by hand, take
 * a reference brightness and, where needed, a band from sheetAreaOf(), and pass them to tinted().
 * The last two use the drawn folder and the icon FolderColorizer makes. Pixels are read and
 * written as red, green, blue and alpha bytes with the colour premultiplied, so a source's colour
 * bytes must not exceed its alpha.
 */
#include "foldercolors/FolderColorizer.h"
#include "foldercolors/FolderIconRendering.h"

#include <gtest/gtest.h>

using namespace folderIcons;

namespace {

// The fill matters: a new QImage is uninitialised, and the tests count on unpainted pixels being
// transparent.
QImage blank(int size) {
    QImage image(size, size, format);
    image.fill(Qt::transparent);
    return image;
}

// Stores the bytes as given, so the caller premultiplies: (51, 102, 204) at half alpha goes in as
// about (25, 51, 102, 128). The position isn't checked.
void setPixel(QImage& image, int x, int y, int r, int g, int b, int a) {
    uchar* p = image.scanLine(y) + x * 4;
    p[0] = uchar(r);
    p[1] = uchar(g);
    p[2] = uchar(b);
    p[3] = uchar(a);
}

// Returns the stored bytes, still premultiplied, so expected values are written that way too.
std::array<int, 4> pixel(const QImage& image, int x, int y) {
    const uchar* p = image.constScanLine(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Takes the reference as a number so that a test can pick one that gives round ratios, whatever
// its pixels average to.
Base baseOf(const QImage& pixels, double reference) {
    return Base{.pixels = pixels, .referenceBrightness = reference};
}

// A solid block of one colour: rows [top, bottom), columns [left, right].
void fill(QImage& image, int top, int bottom, int left, int right, int r, int g, int b) {
    // These are the bounds of SheetArea as well, bottom one past the end and right inclusive, so
    // painted blocks and expected areas compare directly.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x <= right; ++x)
            setPixel(image, x, y, r, g, b, 255);
}

} // namespace

TEST(FolderIconRendering, hsbToRGBFollowsTheSixSectorsAndTreatsHueOneAsRed) {
    struct Case {
        double h, s, v;
        RGB expected;
    };
    // Each sixth of the hue is a corner of the wheel, and 1/12 lies halfway between red and
    // yellow, hence green 0.5. With no saturation the hue is ignored and all channels equal the
    // value.
    const Case cases[] = {
        {0.0, 1, 1, {1, 0, 0}},     {1.0 / 6, 1, 1, {1, 1, 0}},     {2.0 / 6, 1, 1, {0, 1, 0}},
        {3.0 / 6, 1, 1, {0, 1, 1}}, {4.0 / 6, 1, 1, {0, 0, 1}},     {5.0 / 6, 1, 1, {1, 0, 1}},
        {1.0, 1, 1, {1, 0, 0}},     {0.5, 0, 0.4, {0.4, 0.4, 0.4}}, {1.0 / 12, 1, 1, {1, 0.5, 0}},
    };
    for (const Case& c : cases) {
        const RGB got = hsbToRGB(c.h, c.s, c.v);
        EXPECT_NEAR(got.red, c.expected.red, 1e-9) << c.h;
        EXPECT_NEAR(got.green, c.expected.green, 1e-9) << c.h;
        EXPECT_NEAR(got.blue, c.expected.blue, 1e-9) << c.h;
    }
}

TEST(FolderIconRendering, transparentAndGreyPixelsKeepTheirOwnColour) {
    QImage source = blank(4);
    setPixel(source, 1, 0, 200, 200, 205, 255); // grey, saturation under 0.12
    setPixel(source, 2, 0, 100, 100, 100, 128); // grey at half alpha
    // No band and not full, so the tint alone is at work. The red asked for must not reach a pixel
    // this grey: (205 - 200) / 205 is about 0.02.
    const QImage out = tinted(baseOf(source, 0.8), std::nullopt, QColor(0xFF3B30), false);
    EXPECT_EQ(pixel(out, 0, 0), (std::array<int, 4>{0, 0, 0, 0}));
    const auto grey = pixel(out, 1, 0);
    // Un-premultiplying and premultiplying again, truncated: the byte or one less.
    EXPECT_GE(grey[0], 199);
    EXPECT_LE(grey[0], 200);
    EXPECT_GE(grey[2], 204);
    EXPECT_EQ(grey[3], 255);
    const auto half = pixel(out, 2, 0);
    EXPECT_GE(half[0], 99);
    EXPECT_LE(half[0], 100);
    EXPECT_EQ(half[3], 128);
}

TEST(FolderIconRendering, aSaturatedPixelAtTheReferenceTakesTheRequestedColour) {
    QImage source = blank(2);
    setPixel(source, 0, 0, 51, 102, 204, 255); // value 0.8, saturation 0.75
    setPixel(source, 1, 0, 25, 51, 102, 128);  // the same colour at half alpha (about)
    const QColor wanted = QColor::fromRgbF(0.2f, 0.6f, 0.4f);
    const QImage out = tinted(baseOf(source, 0.8), std::nullopt, wanted, false);
    // value / ref = 1: the brightness is the colour's own, so is the hue.
    const auto p = pixel(out, 0, 0);
    // The colour asked for, times 255: 0.2, 0.6 and 0.4 give 51, 153 and 102. One step either way
    // allows for float error and truncation.
    EXPECT_NEAR(p[0], 51, 1);
    EXPECT_NEAR(p[1], 153, 1);
    EXPECT_NEAR(p[2], 102, 1);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(pixel(out, 1, 0)[3], 128);
}

TEST(FolderIconRendering, highlightsFadeToWhiteAndChannelsAreTruncated) {
    QImage source = blank(4);
    // Values 1.0 and 0.9 against a reference of 0.5 with a fully bright
    // colour: v = 1 + (2 - 1) × 1.6 = 2.6 (white) and 1 + 0.8 × 1.6 = 2.28.
    setPixel(source, 0, 0, 255, 0, 0, 255);
    // v = 1 × (1 + (0.6 / 0.5 - 1) × 1.6) = 1.32: saturation × (1 - 0.64).
    setPixel(source, 1, 0, 0, 153, 0, 255);
    // Pure blue has full brightness and saturation, so the fading comes from the source's values
    // alone. The red and green of the source leave no trace in the hue.
    const QImage out = tinted(baseOf(source, 0.5), std::nullopt, QColor(0, 0, 255), false);
    EXPECT_EQ(pixel(out, 0, 0), (std::array<int, 4>{255, 255, 255, 255}));
    // Blue at saturation 0.36: (0.64, 0.64, 1) × 255 = 163.2 → 163.
    const auto faded = pixel(out, 1, 0);
    EXPECT_EQ(faded[0], 163);
    EXPECT_EQ(faded[1], 163);
    EXPECT_EQ(faded[2], 255);
}

TEST(FolderIconRendering, aGreyRequestGivesGreyTints) {
    QImage source = blank(2);
    // Saturation (200 - 40) / 200 = 0.8, well above the grey limit, so this pixel is really tinted
    // and not passed through.
    setPixel(source, 0, 0, 40, 80, 200, 255);
    const QImage out = tinted(baseOf(source, 0.8), std::nullopt, QColor(128, 128, 128), false);
    const auto p = pixel(out, 0, 0);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
}

TEST(FolderIconRendering, theReferenceIsTheMeanOfSolidSaturatedValues) {
    QImage source = blank(4);
    setPixel(source, 0, 0, 255, 0, 0, 255);     // value 1
    setPixel(source, 1, 0, 0, 0, 153, 255);     // value 0.6
    setPixel(source, 2, 0, 200, 200, 200, 255); // grey: left out
    setPixel(source, 3, 0, 100, 0, 0, 100);     // not solid: left out
    // (1 + 0.6) / 2 = 0.8: a plain mean over the two pixels that qualify.
    EXPECT_NEAR(referenceBrightnessOf(source), 0.8, 1e-9);
    // With no pixel to average, the result is a fixed 0.8 and not a division by zero.
    EXPECT_DOUBLE_EQ(referenceBrightnessOf(blank(4)), 0.8);
}

TEST(FolderIconRendering, theBandCoversTheRowsAboveTheFrontFlapInsideTheOutline) {
    // A back from row 20, a brighter front from row 60, 64 pixels wide.
    QImage source = blank(64);
    fill(source, 20, 60, 0, 63, 40, 80, 160);  // value 0.63
    fill(source, 60, 64, 0, 63, 60, 120, 240); // value 0.94
    const std::optional<SheetArea> area = sheetAreaOf(source);
    ASSERT_TRUE(area);
    // inset = 63 / 14 = 4; top = max(22, 46).
    EXPECT_EQ(*area, (SheetArea{.top = 46, .bottom = 60, .left = 4, .right = 59}));
    const Base base = baseOf(source, referenceBrightnessOf(source));
    const QImage plain = tinted(base, area, QColor(0xFF3B30), false);
    const QImage full = tinted(base, area, QColor(0xFF3B30), true);
    // The band has its own near-white, opaque here and independent of the colour asked for.
    EXPECT_EQ(pixel(full, 10, 50), (std::array<int, 4>{248, 248, 250, 255}));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = y >= 46 && y < 60 && x >= 4 && x <= 59;
            if (!inside) {
                // Outside the band the full icon must equal the plain one byte for byte. ASSERT
                // stops at the first difference instead of reporting thousands.
                ASSERT_EQ(pixel(full, x, y), pixel(plain, x, y)) << x << "," << y;
            }
        }
    // Same colour and flag: the same bytes.
    EXPECT_EQ(full, tinted(base, area, QColor(0xFF3B30), true));
}

TEST(FolderIconRendering, theBandFollowsTheAlphaOfTheOutline) {
    QImage source = blank(64);
    fill(source, 20, 64, 0, 63, 40, 80, 160);
    fill(source, 60, 64, 0, 63, 60, 120, 240);
    // Both pixels lie inside the band and are set after the fills, which would otherwise paint
    // over them.
    setPixel(source, 30, 50, 20, 40, 80, 128);
    setPixel(source, 31, 50, 0, 0, 0, 0);
    const auto area = sheetAreaOf(source);
    ASSERT_TRUE(area);
    const QImage full = tinted(baseOf(source, 0.6), area, QColor(0x007AFF), true);
    // The band's colour scaled by the pixel's alpha and truncated: 248 × 128 / 255 = 124.5 gives
    // 124, 250 gives 125. A clear pixel stays clear.
    EXPECT_EQ(pixel(full, 30, 50), (std::array<int, 4>{124, 124, 125, 128}));
    EXPECT_EQ(pixel(full, 31, 50), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(FolderIconRendering, theBandStaysInsideTheImageOrIsLeftOut) {
    struct Case {
        const char* what;
        int top;     // the first solid row of a plain body reaching the bottom
        bool expect; // whether a band remains
    };
    const Case cases[] = {
        {"front edge found nowhere, fallback inside", 10, true},
        {"fallback below the image: band clamped", 480, true},
        {"top row is the last: nothing below to measure", 511, false},
    };
    for (const Case& c : cases) {
        QImage source = blank(512);
        // One flat colour from c.top to the last row, so there is no brighter front to find and
        // the band's place has to come from the fallback.
        fill(source, c.top, 512, 100, 400, 40, 80, 160);
        const auto area = sheetAreaOf(source);
        EXPECT_EQ(bool(area), c.expect) << c.what;
        if (area) {
            EXPECT_GE(area->top, 0) << c.what;
            // The bottom is exclusive and may equal the height, 512, while the right is inclusive
            // and must stop at 511.
            EXPECT_LE(area->bottom, 512) << c.what;
            EXPECT_LT(area->top, area->bottom) << c.what;
            EXPECT_LE(area->right, 511) << c.what;
            // Painting it writes inside the buffer (the sanitizers watch).
            tinted(baseOf(source, 0.6), area, QColor(0xFF3B30), true);
        }
    }
    // Without a solid pixel there is no body to measure and so no band.
    EXPECT_FALSE(sheetAreaOf(blank(512)));
}

TEST(FolderIconRendering, theDrawnFolderHasABandBetweenBackAndFront) {
    const Base base = baseFrom(drawnFolder());
    EXPECT_FALSE(isBlank(base.pixels));
    const auto area = sheetAreaOf(base.pixels);
    ASSERT_TRUE(area);
    // The front of the drawn folder starts at row 150, and the band takes the 14 rows above it:
    // 150 - 14 = 136.
    EXPECT_EQ(area->bottom, 150);
    EXPECT_EQ(area->top, 136);
    EXPECT_GT(area->left, 32);
    EXPECT_LT(area->right, 480);
    // Loose bounds, so small changes to the drawing pass while a reference far too dark or too
    // bright for tinting fails.
    EXPECT_GT(base.referenceBrightness, 0.7);
    EXPECT_LT(base.referenceBrightness, 0.95);
}

TEST(FolderIconRendering, theServiceNeverRendersAnInvisibleIcon) {
    const QImage icon = FolderColorizer::folderIcon(QColor(0x28CD41), true);
    EXPECT_EQ(icon.size(), QSize(512, 512));
    // 512 × 4 = 2048: rows follow one another without padding.
    EXPECT_EQ(icon.bytesPerLine(), 2048);
    EXPECT_FALSE(isBlank(icon));
    EXPECT_TRUE(FolderColorizer::sheetArea());
}
