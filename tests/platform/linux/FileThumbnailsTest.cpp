#include "platform/linux/FileThumbnails.h"

#include "platform/FileFacts.h"
#include "platform/Modules.h"
#include "platform/PagePreview.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform::xdg;
using test::env;

namespace {

QImage filled(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

void save(const QImage& image, const QString& path, const char* format) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

QColor centre(const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 &&
           qAbs(a.blue() - b.blue()) < 24;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header declares `width` x `height` pixels.
QByteArray pngDeclaring(quint32 width, quint32 height) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    filled({4, 4}, Qt::red).save(&buffer, "png");
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    const quint32 crc = crc32(png.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

// A PNG with text chunks as the thumbnail cache writes them (Qt's writer
// cannot write keys holding "::").
QByteArray pngWithTexts(const QImage& image,
                        const QList<std::pair<QByteArray, QByteArray>>& texts) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    QByteArray chunks;
    for (const auto& [key, value] : texts) {
        const QByteArray body = "tEXt" + key + '\0' + value;
        const quint32 length = quint32(body.size() - 4);
        const quint32 crc = crc32(body);
        for (int i = 0; i < 4; ++i)
            chunks += char(length >> (24 - 8 * i));
        chunks += body;
        for (int i = 0; i < 4; ++i)
            chunks += char(crc >> (24 - 8 * i));
    }
    png.insert(33, chunks); // after the signature and the header chunk
    return png;
}

struct FileThumbnailsTest : ::testing::Test {
    QString home = env().home;
    QString cache = env().home + "/.cache";

    // PDF pages come from the build's PDF module.
    void SetUp() override { platform::modules::setFolders({QUILLOMAR_MODULE_DIR}); }

    // Writes the cache's thumbnail of `path` into `folder` with the given
    // address and time.
    void cacheThumbnail(const QString& path, const QString& folder, QColor color,
                        const QByteArray& uri, qint64 mtime) {
        const QString name =
            QCryptographicHash::hash(fileUri(path), QCryptographicHash::Md5).toHex() + ".png";
        const QString file = cache + "/thumbnails/" + folder + "/" + name;
        test::writeFile(
            file.mid(home.size() + 1),
            pngWithTexts(filled({128, 128}, color),
                         {{"Thumb::URI", uri}, {"Thumb::MTime", QByteArray::number(mtime)}}));
    }
    qint64 mtime(const QString& path) { return platform::files::status(path)->modifiedMs / 1000; }
};

TEST_F(FileThumbnailsTest, addressesAreEscapedAsGLibEscapesThem) {
    const std::pair<QString, QByteArray> cases[] = {
        {"/home/a/Photo 1.jpg", "file:///home/a/Photo%201.jpg"},
        {"/a/x;y[1].png", "file:///a/x%3By%5B1%5D.png"},
        {"/a/!$&'()*+,-.=:@_~", "file:///a/!$&'()*+,-.=:@_~"},
        {"/a/#%?\"<>\\^`{|}", "file:///a/%23%25%3F%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"/a/été.pdf", "file:///a/%C3%A9t%C3%A9.pdf"},
    };
    for (const auto& [path, uri] : cases)
        EXPECT_EQ(fileUri(path), uri) << path.toStdString();
}

TEST_F(FileThumbnailsTest, cachedThumbnailsCountOnlyWhenTheyNameThisVersionOfTheFile) {
    const QString photo = home + "/Pictures/a;b[1].jpg";
    save(filled({800, 600}, Qt::red), photo, "jpg");
    const QByteArray uri = fileUri(photo);

    cacheThumbnail(photo, "normal", Qt::blue, uri, mtime(photo));
    EXPECT_EQ(centre(cachedThumbnail(photo, 128, cache)), QColor(Qt::blue));
    // 256 pixels look in "large" first, then take "normal".
    cacheThumbnail(photo, "large", Qt::green, uri, mtime(photo));
    EXPECT_EQ(centre(cachedThumbnail(photo, 256, cache)), QColor(Qt::green));
    EXPECT_EQ(centre(cachedThumbnail(photo, 128, cache)), QColor(Qt::blue));

    struct Case {
        const char* what;
        QByteArray uri;
        qint64 time;
    };
    const Case bad[] = {{"stale", uri, mtime(photo) - 5},
                        {"foreign", "file:///elsewhere/a.jpg", mtime(photo)},
                        {"QUrl's escape", QUrl::fromLocalFile(photo).toEncoded(), mtime(photo)}};
    for (const Case& c : bad) {
        cacheThumbnail(photo, "normal", Qt::blue, c.uri, c.time);
        cacheThumbnail(photo, "large", Qt::green, c.uri, c.time);
        EXPECT_TRUE(cachedThumbnail(photo, 128, cache).isNull()) << c.what;
        // The file itself is read instead.
        EXPECT_TRUE(near(centre(contentThumbnail(photo, 128, cache)), Qt::red)) << c.what;
    }
    // Corrupt or giant cache files are passed over.
    const QString name = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";
    QFile(cache + "/thumbnails/large/" + name).remove();
    test::writeFile(".cache/thumbnails/normal/" + name, "\x89PNG\r\n\x1a\ngarbage");
    EXPECT_TRUE(cachedThumbnail(photo, 128, cache).isNull());
    test::writeFile(".cache/thumbnails/normal/" + name, pngDeclaring(60000, 60000));
    EXPECT_TRUE(cachedThumbnail(photo, 128, cache).isNull());
    // A right thumbnail but for a chunk claiming two gigabytes it does not hold.
    QByteArray lying =
        pngWithTexts(filled({128, 128}, Qt::blue),
                     {{"Thumb::URI", uri}, {"Thumb::MTime", QByteArray::number(mtime(photo))}});
    lying.insert(33, QByteArray("\x7f\xf0\x00\x00tEXtabcd", 12));
    test::writeFile(".cache/thumbnails/normal/" + name, lying);
    EXPECT_TRUE(cachedThumbnail(photo, 128, cache).isNull());
}

TEST_F(FileThumbnailsTest, picturesAreScaledDownNeverUpAndBadOnesGiveNothing) {
    save(filled({1000, 500}, Qt::red), home + "/wide.jpg", "jpg");
    save(filled({40, 30}, Qt::green), home + "/small.png", "png");
    const QImage wide = imageThumbnail(home + "/wide.jpg", 256);
    EXPECT_EQ(wide.size(), QSize(256, 128));
    EXPECT_TRUE(near(centre(wide), Qt::red));
    EXPECT_EQ(imageThumbnail(home + "/small.png", 256).size(), QSize(40, 30));

    test::writeFile("text.jpg", "this is no picture");
    test::writeFile("giant.png", pngDeclaring(60000, 60000));
    test::writeFile("cut.png", pngDeclaring(40, 40).left(40));
    for (const char* name : {"text.jpg", "giant.png", "cut.png", "missing.png"})
        EXPECT_TRUE(contentThumbnail(home + "/" + name, 256, cache).isNull()) << name;

    // A pipe is never opened: that could wait for ever.
    const QString pipe = home + "/pipe.png";
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_TRUE(contentThumbnail(pipe, 256, cache).isNull());
}

// Draws pages with `program` for one test.
struct PageRenderer {
    explicit PageRenderer(const QString& program, double seconds = 60.0) {
        platform::pages::setRenderer(program, seconds);
    }
    ~PageRenderer() { platform::pages::setRenderer({}); }
};

TEST_F(FileThumbnailsTest, pdfsShowTheirFirstPage) {
    // The program's own page-drawing child, with a limit no loaded machine
    // or sanitized build reaches.
    const PageRenderer renderer(QStringLiteral(QUILLOMAR_PROGRAM));
    const QString pdf = home + "/doc.pdf";
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), Qt::blue);
    }
    const QImage page = contentThumbnail(pdf, 256, cache);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.height(), 256);
    EXPECT_NEAR(page.width(), 256 * 210 / 297, 2);
    EXPECT_TRUE(near(centre(page), Qt::blue));

    // Pages of no size or of absurd proportions, and broken files.
    const auto withBox = [](const QByteArray& box) {
        return "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
               "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
               "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[" +
               box + "]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
    };
    test::writeFile("zero.pdf", withBox("0 0 0 0"));
    test::writeFile("thin.pdf", withBox("0 0 14400 0.001"));
    test::writeFile("broken.pdf", "%PDF-1.4\nnothing here");
    for (const char* name : {"zero.pdf", "thin.pdf", "broken.pdf"}) {
        const QImage image = pdfThumbnail(home + "/" + name, 256);
        EXPECT_TRUE(image.isNull() || (image.width() <= 256 && image.height() <= 256)) << name;
    }
}

// A page whose content stream draws the whole page a few million times: a
// small file that keeps a document library busy for minutes.
QByteArray hostilePdf() {
    const QByteArray commands =
        QByteArray("0.5 g 0 0 612 792 re f 0.2 g 9 9 500 700 re f\n").repeated(1'000'000);
    const QByteArray packed = qCompress(commands, 9).mid(4); // the zlib stream alone
    return "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R>>endobj\n"
           "4 0 obj<</Length " +
           QByteArray::number(packed.size()) + "/Filter/FlateDecode>>stream\n" + packed +
           "\nendstream\nendobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
}

// A PDF's tile picture is the page-drawing child's: what it writes is what
// the tile shows, a child that runs too long is ended at its limit, and the
// main thread goes on meanwhile.
TEST_F(FileThumbnailsTest, aPdfsPictureIsDrawnByTheChildWithinItsLimit) {
    {
        QPdfWriter writer(home + "/plain.pdf");
        QPainter painter(&writer);
        painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), Qt::green);
    }
    {
        const QString red = home + "/red.png";
        save(filled({64, 64}, Qt::red), red, "png");
        const QString script =
            test::writeFile("red.sh", "#!/bin/sh\nexec cat '" + red.toUtf8() + "'\n");
        ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0700), 0);
        const PageRenderer renderer(script);
        EXPECT_TRUE(near(centre(contentThumbnail(home + "/plain.pdf", 64, cache)), Qt::red));
    }
    {
        // No renderer: no page, and nothing drawn here.
        EXPECT_TRUE(contentThumbnail(home + "/plain.pdf", 64, cache).isNull());
    }

    const QString hostile = test::writeFile("hostile.pdf", hostilePdf());
    const PageRenderer renderer(QStringLiteral(QUILLOMAR_PROGRAM), platform::pages::childSeconds);
    FileThumbnails generator;
    std::optional<QImage> answer;
    int turns = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++turns; });
    ticking.start(0);
    generator.request(hostile, 256, platform::ThumbnailKind::Thumbnail,
                      [&](QImage image) { answer = image; });
    EXPECT_FALSE(answer);
    // Far beyond the child's limit, far below the minutes the page takes.
    const QDeadlineTimer deadline(30000);
    while (!answer && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(answer) << "the page was not given up";
    EXPECT_TRUE(answer->isNull());
    EXPECT_GT(turns, 10); // the main thread went on while the child drew
}

TEST_F(FileThumbnailsTest, theGeneratorAnswersOnTheMainThread) {
    save(filled({300, 300}, Qt::red), home + "/a.png", "png");
    FileThumbnails generator;
    std::optional<QImage> answer;
    generator.request(home + "/a.png", 128, platform::ThumbnailKind::Thumbnail, [&](QImage image) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        answer = image;
    });
    EXPECT_FALSE(answer); // never from within the request
    const QDeadlineTimer deadline(10000);
    while (!answer && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->size(), QSize(128, 128));
}

} // namespace
