#include "platform/linux/FileThumbnails.h"

#include "platform/FileFacts.h"
#include "platform/Icons.h"
#include "platform/ImageLimits.h"
#include "platform/Modules.h"
#include "platform/PagePreview.h"
#include "platform/linux/PdfPages.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QVariant>
#include <cmath>

namespace platform::xdg {

namespace {

// The cache's pictures are 128 or 256 pixels; anything much larger is not one.
constexpr qint64 maxCachedBytes = 8 * 1024 * 1024;
constexpr int maxCachedSide = 1024;

// Characters GLib leaves as they are in a file's address.
bool keptInUri(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '_':
    case '.':
    case '!':
    case '~':
    case '*':
    case '\'':
    case '(':
    case ')':
    case '/':
    case '&':
    case '=':
    case ':':
    case '@':
    case '+':
    case '$':
    case ',':
        return true;
    default:
        return false;
    }
}

// Asked for every thumbnail: two variables read, not the whole environment.
QString cacheHomeNow() {
    const QString value = qEnvironmentVariable("XDG_CACHE_HOME");
    if (value.startsWith(u'/'))
        return value;
    return files::withoutTrailingSlashes(qEnvironmentVariable("HOME")) + QStringLiteral("/.cache");
}

bool plainFile(const QString& path) {
    const auto status = files::status(path);
    return status && status->isRegular;
}

bool startsAsPdf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.peek(5) == "%PDF-";
}

} // namespace

QByteArray fileUri(const QString& path) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = QFile::encodeName(path);
    QByteArray uri("file://");
    uri.reserve(uri.size() + bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptInUri(c)) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

QImage cachedThumbnail(const QString& path, int pixelSize, const QString& cacheHome) {
    images::limitAllocations();
    const auto status = files::status(path);
    if (!status || !status->isRegular)
        return QImage();
    const QByteArray uri = fileUri(path);
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
        QStringLiteral(".png");
    QStringList folders = {QStringLiteral("large"), QStringLiteral("normal")};
    if (pixelSize <= 128)
        std::swap(folders[0], folders[1]);
    const qint64 mtime = status->modifiedMs / 1000;
    for (const QString& folder : folders) {
        const QString file = cacheHome + QStringLiteral("/thumbnails/") + folder + u'/' + name;
        const auto thumb = files::status(file);
        if (!thumb || !thumb->isRegular || thumb->size > maxCachedBytes)
            continue;
        QFile picture(file);
        if (!picture.open(QIODevice::ReadOnly) || !images::chunksFit(picture))
            continue;
        QImageReader reader(&picture, "png");
        const QSize declared = reader.size();
        if (!declared.isValid() || declared.width() > maxCachedSide ||
            declared.height() > maxCachedSide)
            continue;
        // The reader's own text look-up splits keys at ':'; the decoded
        // image keeps them whole.
        const QImage image = reader.read();
        if (image.isNull())
            continue;
        // Stale or foreign thumbnails are left for their owner to replace.
        if (image.text(QStringLiteral("Thumb::URI")).toUtf8() != uri)
            continue;
        bool ok = false;
        const qint64 stored = image.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok);
        if (!ok || stored != mtime)
            continue;
        if (image.width() > pixelSize || image.height() > pixelSize)
            return image.scaled(pixelSize, pixelSize, Qt::KeepAspectRatio,
                                Qt::SmoothTransformation);
        return image;
    }
    return QImage();
}

QImage imageThumbnail(const QString& path, int pixelSize) {
    if (!plainFile(path))
        return QImage();
    QImageReader reader(path);
    return images::readScaled(reader, pixelSize, 1 << 16, images::maxFilePixels);
}

QImage pdfThumbnail(const QString& path, int pixelSize) {
    if (!plainFile(path))
        return QImage();
    if (!startsAsPdf(path))
        return QImage();
    using Render = bool (*)(const QString*, int, QImage*);
    const auto render =
        reinterpret_cast<Render>(modules::entry(QLatin1String(pdfModuleName), pdfModuleEntry));
    QImage image;
    if (!render || !render(&path, pixelSize, &image))
        return QImage();
    return image;
}

QImage contentThumbnail(const QString& path, int pixelSize, const QString& cacheHome) {
    if (!plainFile(path))
        return QImage();
    QImage image = cachedThumbnail(path, pixelSize, cacheHome);
    if (image.isNull())
        image = imageThumbnail(path, pixelSize);
    // A crafted document can keep a document library busy for minutes or
    // make it ask for all memory: its page is drawn by the page-drawing
    // child under that child's limits, never in the program.
    if (image.isNull() && startsAsPdf(path))
        image = pages::firstPage(path, pixelSize);
    return image;
}

FileThumbnails::FileThumbnails() {
    images::limitAllocations();
    m_pool.setMaxThreadCount(2);
}

FileThumbnails::~FileThumbnails() {
    m_pool.clear();
    m_pool.waitForDone();
}

void FileThumbnails::request(const QString& path, int pixelSize, ThumbnailKind kind, Done done) {
    if (kind == ThumbnailKind::Icon) {
        // The desktop's icons are GUI objects: drawn on the main thread.
        QMetaObject::invokeMethod(
            this,
            [path, pixelSize, done = std::move(done)] {
                const QIcon icon = Icons::shared().fileIcon(path);
                done(icon.pixmap(pixelSize, pixelSize).toImage());
            },
            Qt::QueuedConnection);
        return;
    }
    const QString cacheHome = cacheHomeNow();
    // The destructor waits for the pool, so `this` outlives every task; an
    // answer queued to a generator that is gone is dropped by Qt.
    m_pool.start([this, path, pixelSize, cacheHome, done = std::move(done)]() mutable {
        QImage image = contentThumbnail(path, pixelSize, cacheHome);
        QMetaObject::invokeMethod(
            this, [image = std::move(image), done = std::move(done)] { done(image); },
            Qt::QueuedConnection);
    });
}

} // namespace platform::xdg
