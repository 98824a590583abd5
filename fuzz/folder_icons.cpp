// What folder colours read from outside: the folder-icon metadata that any
// program may set on a folder (GIO's "metadata::custom-icon", read back with
// `gio::iconFromMetadata`; first byte even), and the icon theme's folder
// picture the coloured icons are rendered and written from
// (`folderIcons::baseFrom`, `sheetAreaOf`, `tinted`, then PNG; first byte
// odd, the next three give the colour). A metadata value names a non-empty
// picture, a file address an absolute path; the band always lies inside the
// picture, and a rendered icon is the full square that writes and reads back
// as itself.
#include "foldercolors/FolderIconRendering.h"
#include "platform/ImageLimits.h"
#include "platform/linux/GioFolderIcons.h"
#include "support/Fuzz.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::images::limitAllocations();
    if (size < 1)
        return 0;
    if (!(data[0] & 1)) {
        const QByteArray uri = fuzz::bytes(data + 1, size - 1);
        const auto icon = platform::xdg::gio::iconFromMetadata(uri.constData());
        if (!icon)
            return 0;
        fuzz::check(!icon->isEmpty(), "an empty picture named");
        // The value as GIO hands it over: up to its first NUL.
        if (QUrl(QString::fromUtf8(QByteArray(uri.constData()))).isLocalFile())
            fuzz::check(icon->startsWith(u'/'), "a file address read as a relative path");
        return 0;
    }
    if (size < 4)
        return 0;
    const QColor color(data[1], data[2], data[3]);
    QByteArray bytes = fuzz::bytes(data + 4, size - 4);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The theme's picture as the program takes it: at most its icon size.
    const QImage picture = platform::images::readScaled(
        reader, folderIcons::pixelSize, platform::images::maxIconSide, qint64(4096) * 4096);
    if (picture.isNull())
        return 0;
    const folderIcons::Base base = folderIcons::baseFrom(picture);
    fuzz::check(base.pixels.size() == QSize(folderIcons::pixelSize, folderIcons::pixelSize),
                "a base of another size");
    const auto area = folderIcons::sheetAreaOf(base.pixels);
    if (area)
        fuzz::check(area->top >= 0 && area->top <= area->bottom &&
                        area->bottom <= base.pixels.height() && area->left >= 0 &&
                        area->left <= area->right && area->right < base.pixels.width(),
                    "a band outside the picture");
    const QImage icon = folderIcons::tinted(base, area, color, data[0] & 2);
    fuzz::check(icon.size() == base.pixels.size(), "an icon of another size");
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    fuzz::check(icon.save(&out, "png"), "an icon that does not write");
    const QImage back = QImage::fromData(png, "png");
    fuzz::check(back.size() == icon.size(), "an icon that reads back at another size");
    return 0;
}
