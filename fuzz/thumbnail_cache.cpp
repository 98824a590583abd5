// Pictures in the freedesktop thumbnail cache (any program may write there):
// a picture is answered only when it names the file and its modification
// time, and never larger than asked. The first input byte picks the cache
// folder the rest lands in and the size asked; see fuzz/support/ThumbnailFuzz.h.
#include "platform/linux/FileThumbnails.h"
#include "support/Fuzz.h"
#include "support/ThumbnailFuzz.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <unistd.h>
#include <utime.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz::thumbnails;
    // The file is the same for every run, so the seeds can name it; each process
    // has a cache of its own in memory.
    static const QString cacheHome = [] {
        QDir().mkpath(QFileInfo(filePath()).path());
        QFile file(filePath());
        if (file.open(QIODevice::WriteOnly))
            file.write("not really a picture");
        file.close();
        const utimbuf times{modified, modified};
        ::utime(QFile::encodeName(filePath()).constData(), &times);
        const QString home = QStringLiteral("/dev/shm/quillomar-fuzz-thumbcache-%1").arg(getpid());
        for (const char* folder : {"normal", "large"})
            QDir().mkpath(home + QStringLiteral("/thumbnails/") + QLatin1String(folder));
        return home;
    }();
    if (size < 1)
        return 0;
    const bool large = data[0] & 1;
    const int pixelSize = (data[0] & 2) ? 256 : 128;
    const QByteArray png = fuzz::bytes(data + 1, size - 1);
    const QByteArray uri = platform::xdg::fileUri(filePath());
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
    const QString stored =
        cacheHome +
        (large ? QStringLiteral("/thumbnails/large/") : QStringLiteral("/thumbnails/normal/")) +
        name + QStringLiteral(".png");
    QFile file(stored);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(png);
    file.close();

    const QImage image = platform::xdg::cachedThumbnail(filePath(), pixelSize, cacheHome);
    QFile::remove(stored);
    if (image.isNull())
        return 0;
    fuzz::check(image.width() <= pixelSize && image.height() <= pixelSize,
                "a thumbnail larger than asked");
    const QImage read = QImage::fromData(png, "png");
    fuzz::check(read.text(QStringLiteral("Thumb::URI")).toUtf8() == uri,
                "a thumbnail of another file was taken");
    bool ok = false;
    const qint64 stamp = read.text(QStringLiteral("Thumb::MTime")).toLongLong(&ok);
    fuzz::check(ok && stamp == modified, "a stale thumbnail was taken");
    return 0;
}
