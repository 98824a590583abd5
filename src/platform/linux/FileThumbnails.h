#pragma once

#include "platform/Thumbnails.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

namespace platform::xdg {

// The address of a local file as GLib writes it: the freedesktop thumbnail
// cache names a file's thumbnail by the MD5 of these bytes, so every escape
// must match GLib's (which escapes ';', '[' and ']' where QUrl does not).
QByteArray fileUri(const QString& path);

// The file's thumbnail in the freedesktop cache under `cacheHome`
// ("thumbnails/large", then "normal"; the other way round when `pixelSize`
// is 128 or less), counted only when it names this file and its
// modification time. The cache is only read. Null when there is none.
QImage cachedThumbnail(const QString& path, int pixelSize, const QString& cacheHome);
// A picture file read at most `pixelSize` on a side (never enlarged).
QImage imageThumbnail(const QString& path, int pixelSize);
// The first page of a PDF, drawn in this process by the PDF module
// (renderFirstPdfPage): what the page-drawing child runs. Null when the file
// is no PDF or the module cannot be loaded.
QImage pdfThumbnail(const QString& path, int pixelSize);
// The above in order, for a plain file only; `cacheHome` as above. A PDF's
// page is drawn by the page-drawing child (pages::firstPage: none without a
// renderer). Any thread but the main one: it may wait for the child.
QImage contentThumbnail(const QString& path, int pixelSize, const QString& cacheHome);

// Thumbnails made on a pool of two threads of their own; folder and drive
// icons are the desktop's own icons, drawn on the main thread.
class FileThumbnails final : public QObject, public ThumbnailGenerator {
public:
    FileThumbnails();
    ~FileThumbnails() override;

    void request(const QString& path, int pixelSize, ThumbnailKind kind, Done done) override;

private:
    QThreadPool m_pool;
};

} // namespace platform::xdg
