#pragma once

#include "platform/FileFacts.h"

#include <QIcon>
#include <QImage>
#include <QString>
#include <functional>

namespace platform {

struct Services;

// The pictures the desktop gives things. Main thread only (icons are GUI
// objects); implementations keep warm caches so that a rebuild of many tiles
// costs a few look-ups each. Tests install their own.
class Icons {
public:
    virtual ~Icons() = default;

    // What the desktop shows for the item at `path`: an application's own
    // icon, a drive's, a folder's, a file's by its type; a generic document
    // icon when nothing exists there. Never null.
    QIcon fileIcon(const QString& path);
    // The same from what the caller has just looked up.
    virtual QIcon iconFor(const QString& path, const files::Look& look) = 0;
    // The desktop's Trash icon, full or empty; null when the desktop has none.
    virtual QIcon trashIcon(bool full) = 0;
    // The default web browser's icon, else a generic web or document icon.
    virtual QIcon browserIcon() = 0;

    // Reads and decodes an icon's picture at a side of `pixels` device
    // pixels; any thread, since it touches no GUI object. Null when nothing
    // could be read.
    using PixelReader = std::function<QImage(int pixels)>;
    // How the pixels of `icon`, an icon this service made, are read off the
    // main thread when they come from a file (a picture, a theme's icon);
    // empty for icons whose pixels are in memory already.
    virtual PixelReader pixelReader(const QIcon& icon);
    // How the picture fileIcon(path) stands for is read off the main thread:
    // the reader looks at the item, finds its icon as fileIcon does and reads
    // it, all on the thread it runs on. Making it looks at nothing. Empty when
    // this service cannot (its icons are drawn on the main thread).
    virtual PixelReader fileIconReader(const QString& path);
    // The reader tied to `icon` (IconReaderTie), else pixelReader's.
    PixelReader readerOf(const QIcon& icon);

    // The installed services' icons (see Services.h).
    static Icons& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static Icons& of(const Services& record);
    // Swaps them in the installed record; nullptr puts back the ones installed.
    static void setShared(Icons* icons);
};

// Ties a reader of pixels to an icon for as long as the engine holding the
// tie lives: an icon drawn in code from pictures read from files holds one,
// so the rows view makes its picture on the workers (Icons::readerOf) while
// anyone else asking it at once gets it drawn. Main thread.
class IconReaderTie {
public:
    IconReaderTie() = default;
    ~IconReaderTie();
    IconReaderTie(const IconReaderTie&) = delete;
    IconReaderTie& operator=(const IconReaderTie&) = delete;

    void tie(const QIcon& icon, Icons::PixelReader reader);
    static Icons::PixelReader of(const QIcon& icon);

private:
    qint64 m_key = 0;
};

} // namespace platform
