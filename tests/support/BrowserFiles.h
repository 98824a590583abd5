#pragma once

// Bookmark files in the shapes browsers write them, made by us for the tests
// and the fuzz seeds: every field and quirk the readers meet in real files
// (checksums, sync metadata, identifiers, reading lists, both property-list
// encodings, old and new Firefox schemas), small enough to read at a glance.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace browserfiles {

// Chromium-family "Bookmarks" files.
enum class Chromium {
    // Chrome: checksum, three roots, sync metadata, meta_info, a folder with a
    // sub-folder, an empty folder, loose and chrome:// links. Bar folders:
    // "Folder A" (https://a.example/) and "Folder B" (http://wikipedia.org/
    // from its sub-folder, then http://www.google.com/).
    nestedFolders,
    // An older file: no "synced" root, meta_info stored as text, only loose
    // links in the bar (one a chrome-extension:// page), two final newlines.
    looseLinksOnly,
    // Brave on Windows: CRLF line ends, date_last_used; one bar folder "linux"
    // with two web addresses and a chrome:// page.
    braveOnWindows,
};
QByteArray chromiumBookmarks(Chromium shape);

// Safari's Bookmarks.plist, binary as Safari writes it or XML as plutil does.
enum class Safari {
    // History proxy, a bar with "Development" (six links, a sub-folder of
    // three, one address in both) and a loose link, a menu, a reading list,
    // sync data and identifiers. Bar folders: "Development" with 8 addresses.
    withReadingList,
    // A fresh profile: the History proxy, an empty bar and menu.
    fresh,
    // "Development" holding two empty folders and two links.
    emptyFolders,
};
QByteArray safariBookmarks(Safari shape, bool binary);

// Firefox-family places.sqlite files, written at `path` through SQLite.
enum class Firefox {
    // Today's schema (user_version 53, 32 KiB pages, WAL mode in the header,
    // moz_origins, every root by its guid): toolbar folders "Projects" (3 addresses; a separator
    // and
    // a place: query left out) and "News" (2), and a loose toolbar link.
    current,
    // The schema of Firefox 3 (user_version 10): no guid column, the roots in
    // moz_bookmarks_roots, moz_favicons. Readers find no toolbar in it.
    legacy,
};
// `pageSize` only changes today's schema (Firefox uses 32 KiB; seeds take less).
bool writeFirefoxPlaces(const QString& path, Firefox shape, int pageSize = 32768);

} // namespace browserfiles
