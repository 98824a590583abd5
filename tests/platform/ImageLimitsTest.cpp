#include "platform/ImageLimits.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <gtest/gtest.h>

using namespace platform::images;

namespace {

QByteArray png(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

QByteArray bigEndian(quint32 value) {
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// A text chunk right after the header that claims `length` bytes but holds four.
QByteArray withLyingChunk(const QByteArray& picture, quint32 length) {
    constexpr int afterHeader = 8 + 25; // signature, then IHDR with its length, type and CRC
    return picture.left(afterHeader) + bigEndian(length) + "tEXt" + "abcd" +
           picture.mid(afterHeader);
}

// An icon file whose one picture is the given PNG.
QByteArray icoHolding(const QByteArray& picture) {
    QByteArray ico("\0\0\1\0\1\0", 6);
    ico += QByteArray("\0\0\0\0\1\0\x20\0", 8);
    const quint32 size = quint32(picture.size()), offset = 22;
    for (const quint32 v : {size, offset}) {
        const char bytes[] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        ico += QByteArray(bytes, 4);
    }
    return ico + picture;
}

} // namespace

// A few bytes must not make the decoder set aside gigabytes: a PNG chunk that
// claims more than follows it is refused before decoding, alone or in an icon.
TEST(ImageLimits, ChunksLongerThanTheFileAreRefusedBeforeDecoding) {
    const QByteArray good = png({40, 30});
    const struct {
        const char* name;
        QByteArray bytes;
        bool fits;
    } cases[] = {
        {"a whole PNG", good, true},
        {"a text chunk claiming 2 GB", withLyingChunk(good, 0x7ff00000), false},
        {"a text chunk claiming 4 GB", withLyingChunk(good, 0xffffffff), false},
        {"a chunk one byte too long", withLyingChunk(good, 5), false},
        {"cut short inside its data", good.left(good.size() - 20), false},
        {"an icon holding a whole PNG", icoHolding(good), true},
        {"an icon holding a lying PNG", icoHolding(withLyingChunk(good, 0x7ff00000)), false},
        {"not a picture", QByteArray("plain text, no picture"), true},
        {"empty", QByteArray(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const qint64 place = std::min<qint64>(3, bytes.size());
        buffer.seek(place);
        EXPECT_EQ(chunksFit(buffer), c.fits);
        EXPECT_EQ(buffer.pos(), place); // the reader's place is kept
        buffer.seek(0);
        QImageReader reader(&buffer);
        const QImage image = readScaled(reader, 16, 4096, 4096 * 4096);
        if (!c.fits) {
            EXPECT_TRUE(image.isNull());
        }
    }
    QByteArray bytes = good;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    EXPECT_EQ(readScaled(reader, 16, 4096, 4096 * 4096).size(), QSize(16, 12));
}

// A GIF whose one pixel sits on a logical screen 64,769 wide: the decoder
// would paint a canvas of the whole screen for every frame.
TEST(ImageLimits, AGifsDeclaredScreenCountsAsItsSize) {
    const auto gif = [](quint16 width, quint16 height) {
        QByteArray bytes("GIF89a");
        bytes += char(width & 0xff);
        bytes += char(width >> 8);
        bytes += char(height & 0xff);
        bytes += char(height >> 8);
        bytes += QByteArray::fromHex("8000"
                                     "00"
                                     "ff0000000000" // flags, background, aspect, palette
                                     "21f90401000000"
                                     "00"                   // graphic control
                                     "2c000000000100010000" // a 1 x 1 frame
                                     "02024401003b");       // its pixel, the end
        return bytes;
    };
    const struct {
        quint16 width, height;
        bool read;
    } cases[] = {{1, 1, true}, {4096, 1, true}, {64769, 254, false}, {1, 4097, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        QByteArray bytes = gif(c.width, c.height);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        QImageReader reader(&buffer);
        EXPECT_EQ(!readScaled(reader, 16, 4096, 4096 * 4096).isNull(), c.read);
    }
}

// A GIF found by fuzzing: its decoder paints a canvas of the whole 100 x 8,234
// screen, while the reader reports the size as 100 x 2. Asked for that size,
// the reader stretched the canvas to it (a 100 x 2 strip); the picture keeps
// its own shape, scaled down to the side asked.
TEST(ImageLimits, AGifKeepsTheShapeOfItsCanvas) {
    QByteArray bytes = QByteArray::fromHex(
        "474946383961" // GIF89a
        "64002a20"     // a screen 100 x 8,234
        "800000000000ffffff21f90401000000002c00000000100802000000909168360000001549"
        "444154789c636068f84f1a1ad530aa61f86a00009e800000000000ffffff21f9040100000015"
        "49444154789c636000000027003b");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer);
    const QImage image = readScaled(reader, 400, 1 << 16, maxFilePixels);
    EXPECT_EQ(image.height(), 400);
    EXPECT_LE(image.width(), 5);
}

// Pictures kept as colour maps or grey with alpha keep their colours when
// scaled below half their size (a 1-bit picture came out black and white, a
// 4-bit one in wrong colours): each band of the 48-point fixture is sampled
// well inside where it lies at 18.
TEST(ImageLimits, ColourMapsAndGreyKeepTheirColoursWhenScaled) {
    const struct {
        const char* file;
        int x;
        QColor expected;
    } cases[] = {
        {"mono.png", 4, QColor(0x20, 0x50, 0xd0)},
        {"mono.png", 13, QColor(0xc0, 0x30, 0x20)},
        {"palette4.png", 2, QColor(0x20, 0x50, 0xd0)},
        {"palette4.png", 6, QColor(0x20, 0xb0, 0x40)},
        {"palette4.png", 11, QColor(0xe0, 0xc0, 0x20)},
        {"palette4.png", 17, QColor(0x80, 0x40, 0xa0)},
        {"greyalpha.png", 4, QColor(230, 230, 230, 255)},
        {"greyalpha.png", 13, QColor(102, 102, 102, 153)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " at x " << c.x);
        QImageReader reader(QStringLiteral(QUILLOMAR_TEST_DATA "/images/") +
                            QString::fromLatin1(c.file));
        const QImage image = readScaled(reader, 18, 4096, 4096 * 4096);
        ASSERT_EQ(image.size(), QSize(18, 18));
        for (const int y : {1, 9, 16}) {
            const QColor seen = image.pixelColor(c.x, y);
            EXPECT_NEAR(seen.red(), c.expected.red(), 8) << "y " << y;
            EXPECT_NEAR(seen.green(), c.expected.green(), 8) << "y " << y;
            EXPECT_NEAR(seen.blue(), c.expected.blue(), 8) << "y " << y;
            EXPECT_NEAR(seen.alpha(), c.expected.alpha(), 8) << "y " << y;
        }
    }
}
