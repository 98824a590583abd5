#include "platform/linux/PdfPages.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <memory>
#include <poppler-qt6.h>

namespace platform::xdg {

namespace {
// A page is given up after this long.
constexpr qint64 pdfPageMs = 2000;
} // namespace

QImage renderFirstPdfPage(const QString& path, int pixelSize) {
    // The library's state is shared by its documents; one page at a time.
    static QMutex oneAtATime;
    const QMutexLocker lock(&oneAtATime);
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return QImage();
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return QImage();
    const QSizeF points = page->pageSizeF();
    const double longest = std::max(points.width(), points.height());
    if (!std::isfinite(longest) || points.width() <= 0 || points.height() <= 0)
        return QImage();
    // Drawn so that the longer side is the asked size; a page of absurd
    // proportions would give a picture of no height.
    const double dpi = 72.0 * pixelSize / longest;
    if (std::min(points.width(), points.height()) * dpi / 72.0 < 1.0)
        return QImage();
    const QDeadlineTimer deadline(pdfPageMs);
    const auto abort = [](const QVariant& payload) {
        return QDeadlineTimer(payload.toLongLong()).hasExpired();
    };
    QImage image = page->renderToImage(dpi, dpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr,
                                       nullptr, abort, QVariant(deadline.deadline()));
    if (image.isNull() || deadline.hasExpired())
        return QImage();
    if (image.width() > pixelSize || image.height() > pixelSize)
        image = image.scaled(pixelSize, pixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace platform::xdg
