#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The pieces of finding and drawing a website's icon that need no controller:
// reading icon links out of a page, decoding a downloaded picture and drawing
// the tile picture. Pure functions, any thread.
namespace siteicons {

// A site icon as decoded: the picture (at most the plate's side) and the
// pixel size of the original, which ranks it.
struct SiteIcon {
    QImage image;
    int pixelSize = 0;
};

// The plate's side in the 256-pixel tile picture.
constexpr int plateSide = 208;
// A picture of more than this many bytes is refused.
constexpr qint64 maxIconBytes = 1024 * 1024;
// Only this much of a page is scanned for icon links.
constexpr qint64 maxPageBytes = 400'000;

// Decodes a downloaded picture by its content (never by its declared type),
// refusing declared sides over 4,096 pixels; of an ICO, the largest image.
std::optional<SiteIcon> decode(const QByteArray& bytes);
// Page bytes as text: UTF-8 when they are valid UTF-8, else ISO Latin-1.
QString pageText(const QByteArray& bytes);
// Whether `key` may name a file: a plain host name, ASCII after IDNA
// ([a-z0-9.-], no leading dot, no "..", at most 253 characters). Gives the
// file name (the ASCII form and ".png"), or nothing.
std::optional<QString> fileNameFor(const QString& key);
// Whether a public favicon service may hear of `host`: a name of two labels
// or more, no address, and no name of a local network (".local", ".lan",
// ".internal", ".corp", ".home.arpa", ".localhost").
bool mayAskService(const QString& host);

} // namespace siteicons
