#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

class QMimeData;

// Reading what a drag from another program carries, as X11 programs offer it:
// "text/uri-list" (file managers, browsers), "text/x-moz-url" (UTF-16 address
// and title lines, Firefox), "_NETSCAPE_URL" (address and title) and plain
// text. Every reader takes untrusted bytes of any length.
namespace dragdata {

inline const QString uriListType = QStringLiteral("text/uri-list");
inline const QString mozUrlType = QStringLiteral("text/x-moz-url");
inline const QString netscapeUrlType = QStringLiteral("_NETSCAPE_URL");

// A drag is examined on the main thread, so what it may bring is bounded:
// a larger list is refused whole (the drag shows it cannot be dropped), never
// cut short to a part the user did not choose.
inline constexpr qsizetype maxListBytes = 1024 * 1024;
inline constexpr int maxEntries = 1000;

// The addresses of a uri list: one a line (CR LF or LF), comments and blank
// lines skipped; lines that are not UTF-8 or no valid URL left out. Nothing
// for a list of more than maxListBytes or maxEntries addresses.
std::vector<QUrl> fromUriList(const QByteArray& bytes);
// The addresses of a x-moz-url: UTF-16 (a byte-order mark decides, else
// little-endian), address and title lines alternating; a text without a line
// break is one address; an odd last byte is dropped.
std::vector<QUrl> fromMozUrl(const QByteArray& bytes);
// The address on the first line of a _NETSCAPE_URL.
std::vector<QUrl> fromNetscapeUrl(const QByteArray& bytes);

// The addresses of the first kind the drag offers that gives any, in the
// order above; each kind is asked for only when the ones before gave nothing.
// A drag whose uri list is refused gives nothing.
std::vector<QUrl> urls(const QMimeData& data);
// The same, and nothing at all when the drag is refused for its size, so
// that no other form of it is taken in its place.
std::optional<std::vector<QUrl>> offeredUrls(const QMimeData& data);

// The local path of a file: URL naming this machine (no host, or
// "localhost") whose path is UTF-8; empty for anything else.
QString localPath(const QUrl& url);

} // namespace dragdata
