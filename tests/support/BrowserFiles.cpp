/*
 * Builds made-up bookmark stores in the shapes of Chromium, Safari and Firefox, for tests to read
 * back. The Chromium ones are JSON texts handed out as bytes. The Safari ones are put together
 * from nested maps and encoded as a property list, with identifiers drawn from one counter that
 * starts afresh on each call. The Firefox ones are written to disk as SQLite databases by running
 * a fixed script. A failure comes back as empty bytes or false, so a caller has to check the
 * result before relying on the content.
 */
#include "support/BrowserFiles.h"

#include "platform/plist/Plist.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantList>
#include <QVariantMap>
#include <sqlite3.h>

namespace browserfiles {

// ---- Chromium ----------------------------------------------------------------------------------

namespace {

const char* const chromeNested = R"({
   "checksum": "0e5d3b1c6f4a1a2c0b9e8f7d6c5b4a39",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "children": [ {
               "date_added": "13312345678901234",
               "date_last_used": "0",
               "guid": "6c1a1b8e-0f0e-4a53-9e7a-3f0c2a1d0a01",
               "id": "5",
               "meta_info": { "last_visited_desktop": "13312345678901234" },
               "name": "A site",
               "type": "url",
               "url": "https://a.example/"
            } ],
            "date_added": "13312345678900000",
            "date_last_used": "0",
            "date_modified": "13312345678901234",
            "guid": "6c1a1b8e-0f0e-4a53-9e7a-3f0c2a1d0a02",
            "id": "4",
            "name": "Folder A",
            "type": "folder"
         }, {
            "children": [ {
               "children": [ {
                  "date_added": "13312345678902000",
                  "guid": "6c1a1b8e-0f0e-4a53-9e7a-3f0c2a1d0a03",
                  "id": "8",
                  "name": "Wikipedia",
                  "type": "url",
                  "url": "http://wikipedia.org/"
               } ],
               "date_added": "13312345678901500",
               "date_modified": "0",
               "guid": "6c1a1b8e-0f0e-4a53-9e7a-3f0c2a1d0a04",
               "id": "7",
               "name": "Deeper",
               "type": "folder"
            }, {
               "date_added": "13312345678903000",
               "guid": "6c1a1b8e-0f0e-4a53-9e7a-3f0c2a1d0a05",
               "id": "9",
               "name": "Google",
               "type": "url",
               "url": "http://www.google.com/"
            }, {
               "date_added": "13312345678903100",
               "guid": "6c1a1b8e-0f0e-4a53-9e7a-3f0c2a1d0a06",
               "id": "10",
               "name": "Settings",
               "type": "url",
               "url": "chrome://settings/"
            } ],
            "date_added": "13312345678901000",
            "date_modified": "13312345678903100",
            "guid": "6c1a1b8e-0f0e-4a53-9e7a-3f0c2a1d0a07",
            "id": "6",
            "name": "Folder B",
            "type": "folder"
         }, {
            "children": [  ],
            "date_added": "13312345678904000",
            "date_modified": "0",
            "guid": "6c1a1b8e-0f0e-4a53-9e7a-3f0c2a1d0a08",
            "id": "11",
            "name": "Empty",
            "type": "folder"
         }, {
            "date_added": "13312345678905000",
            "guid": "6c1a1b8e-0f0e-4a53-9e7a-3f0c2a1d0a09",
            "id": "12",
            "name": "Loose",
            "type": "url",
            "url": "https://loose.example/"
         } ],
         "date_added": "13312345678800000",
         "date_modified": "13312345678905000",
         "guid": "0bc5d13f-2cba-5d74-951f-3f233fe6c908",
         "id": "1",
         "name": "Bookmarks bar",
         "type": "folder"
      },
      "other": {
         "children": [ {
            "date_added": "13312345678906000",
            "guid": "6c1a1b8e-0f0e-4a53-9e7a-3f0c2a1d0a10",
            "id": "13",
            "name": "Other",
            "type": "url",
            "url": "https://other.example/"
         } ],
         "date_added": "13312345678800000",
         "date_modified": "0",
         "guid": "82b081ec-3dd3-529c-8475-ab6c344590dd",
         "id": "2",
         "name": "Other bookmarks",
         "type": "folder"
      },
      "synced": {
         "children": [  ],
         "date_added": "13312345678800000",
         "date_modified": "0",
         "guid": "4cf2e351-0e85-532b-bb37-df045d8f8d0f",
         "id": "3",
         "name": "Mobile bookmarks",
         "type": "folder"
      }
   },
   "sync_metadata": "CgYIARC4AhIA",
   "version": 1
}
)";

// Sparser than the nested shape: no item has a guid, there is no "synced" root, and the bar holds
// links but no folder. Here meta_info is a string, once with escaped JSON inside and once "{}",
// where the nested shape has an object. The text also ends in an extra blank line, so a parser has
// to accept trailing white space.
const char* const chromeLoose = R"({
   "checksum": "d41d8cd98f00b204e9800998ecf8427e",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13000000000000000",
            "id": "4",
            "meta_info": "{\"stars.id\":\"ssc_1\"}",
            "name": "Extension page",
            "type": "url",
            "url": "chrome-extension://abcdefghijklmnopabcdefghijklmnop/page.html"
         }, {
            "date_added": "13000000000000001",
            "id": "5",
            "name": "Loose",
            "type": "url",
            "url": "https://loose.example/"
         } ],
         "date_added": "13000000000000000",
         "date_modified": "0",
         "id": "1",
         "meta_info": "{}",
         "name": "Bookmarks bar",
         "type": "folder"
      },
      "other": {
         "children": [  ],
         "date_added": "13000000000000000",
         "date_modified": "0",
         "id": "2",
         "name": "Other bookmarks",
         "type": "folder"
      }
   },
   "version": 1
}

)";

const char* const braveWindows = R"({
   "checksum": "7b3c6f0b2a9d8e1f4c5a6b7d8e9f0a1b",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "children": [ {
               "date_added": "13290000000000000",
               "date_last_used": "13290000000000500",
               "guid": "1f0e8d7c-6b5a-4938-8271-605f4e3d2c1b",
               "id": "6",
               "name": "Kernel",
               "type": "url",
               "url": "https://www.kernel.org/"
            }, {
               "date_added": "13290000000000100",
               "date_last_used": "0",
               "guid": "1f0e8d7c-6b5a-4938-8271-605f4e3d2c1c",
               "id": "7",
               "name": "Debian",
               "type": "url",
               "url": "https://www.debian.org/"
            }, {
               "date_added": "13290000000000200",
               "date_last_used": "0",
               "guid": "1f0e8d7c-6b5a-4938-8271-605f4e3d2c1d",
               "id": "8",
               "name": "Rewards",
               "type": "url",
               "url": "chrome://rewards/"
            } ],
            "date_added": "13290000000000000",
            "date_last_used": "0",
            "date_modified": "13290000000000200",
            "guid": "1f0e8d7c-6b5a-4938-8271-605f4e3d2c1e",
            "id": "5",
            "name": "linux",
            "type": "folder"
         } ],
         "date_added": "13280000000000000",
         "date_last_used": "0",
         "date_modified": "13290000000000000",
         "guid": "0bc5d13f-2cba-5d74-951f-3f233fe6c908",
         "id": "1",
         "name": "Bookmarks bar",
         "type": "folder"
      },
      "other": {
         "children": [  ],
         "date_added": "13280000000000000",
         "date_last_used": "0",
         "date_modified": "0",
         "guid": "82b081ec-3dd3-529c-8475-ab6c344590dd",
         "id": "2",
         "name": "Other bookmarks",
         "type": "folder"
      },
      "synced": {
         "children": [  ],
         "date_added": "13280000000000000",
         "date_last_used": "0",
         "date_modified": "0",
         "guid": "4cf2e351-0e85-532b-bb37-df045d8f8d0f",
         "id": "3",
         "name": "Mobile bookmarks",
         "type": "folder"
      }
   },
   "version": 1
}
)";

} // namespace

// Each literal is copied into a new byte array, so a caller may change what it gets without
// touching the next caller's copy.
QByteArray chromiumBookmarks(Chromium shape) {
    switch (shape) {
    case Chromium::nestedFolders:
        return chromeNested;
    case Chromium::looseLinksOnly:
        return chromeLoose;
    case Chromium::braveOnWindows:
        // The replacement works in place, so the literal is copied into a temporary first. Each
        // line feed becomes a pair, which makes the result longer than the literal by one byte a
        // line.
        return QByteArray(braveWindows).replace("\n", "\r\n");
    }
    // Reached only by a value outside the three enumerators. Leaving out a default lets compilers
    // that check enum switches report a shape added later without a case.
    return {};
}

// ---- Safari ------------------------------------------------------------------------------------

namespace {

// The last number handed out. Every builder below draws from it through uuid(), so adding or
// moving an item shifts the identifiers of whatever is built after it.
int g_uuid = 0;

// Counts up before use, so the first identifier after a reset ends in 000000000001 and the
// thirteenth in 000000000013. Padding to twelve digits keeps the last group at the length a UUID's
// text needs.
QString uuid() {
    return QStringLiteral("A1B2C3D4-0000-4000-8000-%1").arg(++g_uuid, 12, 10, QLatin1Char('0'));
}

// Takes three numbers, in this order because a braced list is evaluated from left to right: its
// own identifier, then Key, then ServerID. The first leaf after a reset gets 1, 2 and 3. The title
// goes inside URIDictionary, whereas a list has its own under Title.
QVariantMap leaf(const QString& address, const QString& title) {
    return {{"WebBookmarkType", "WebBookmarkTypeLeaf"},
            {"WebBookmarkUUID", uuid()},
            {"URLString", address},
            {"URIDictionary", QVariantMap{{"title", title}}},
            {"Sync", QVariantMap{{"Key", uuid()}, {"ServerID", uuid()}}}};
}

// The children are arguments and so are complete before this draws its number: a folder's
// identifier is always higher than those of the items in it. With no children the Children key is
// still there, holding an empty list.
QVariantMap list(const QString& title, const QVariantList& children) {
    return {{"WebBookmarkType", "WebBookmarkTypeList"},
            {"WebBookmarkUUID", uuid()},
            {"Title", title},
            {"Children", children}};
}

// An ordinary leaf with two more dictionaries, so code that looks only at the leaf's keys takes it
// for a bookmark like any other.
QVariantMap readingListItem(const QString& address) {
    QVariantMap item = leaf(address, QStringLiteral("Later"));
    // A fixed time in UTC, so the encoded bytes depend neither on the clock nor on the machine's
    // time zone.
    item.insert("ReadingList",
                QVariantMap{{"DateAdded", QDateTime(QDate(2022, 3, 4), QTime(5, 6), Qt::UTC)},
                            {"PreviewText", "A preview"}});
    item.insert("ReadingListNonSync", QVariantMap{{"neverFetchMetadata", false},
                                                  {"siteName", "Example"},
                                                  {"imageURL", "https://later.example/i.png"}});
    return item;
}

// Draws its number after all its children, so the root has the highest one in the file. The
// account hash is given with its length and holds the byte 0xfe, which never occurs in UTF-8: it
// has to travel as data and cannot pass for text. Title is present but empty.
QVariantMap safariTop(const QVariantList& children) {
    return {{"WebBookmarkFileVersion", qint64(1)},
            {"WebBookmarkType", "WebBookmarkTypeList"},
            {"WebBookmarkUUID", uuid()},
            {"Title", ""},
            {"Sync", QVariantMap{{"CloudKitAccountHash", QByteArray("\x01\x02\x03\xfe", 4)},
                                 {"CloudKitMigrationState", qint64(2)}}},
            {"Children", children}};
}

// An entry that is neither leaf nor list: it has no address and no Children, so a reader must not
// expect either from everything under the root.
QVariantMap history() {
    return {{"WebBookmarkType", "WebBookmarkTypeProxy"},
            {"WebBookmarkIdentifier", "History"},
            {"WebBookmarkUUID", uuid()},
            {"Title", "History"}};
}

} // namespace

QByteArray safariBookmarks(Safari shape, bool binary) {
    // Without this the identifiers would depend on how many calls came before. With it the fresh
    // shape always gives History 1, BookmarksBar 2, BookmarksMenu 3 and the root 4, and two calls
    // with the same shape build the same map.
    g_uuid = 0;
    QVariantMap top;
    switch (shape) {
    // Docs stands between links of Development, so order across a subfolder matters, and the
    // GitHub address occurs both in Development and in Docs under different titles. Development is
    // built first and takes 1 to 29, the reading list 30 to 33; History, though first among the
    // root's children, gets 34.
    case Safari::withReadingList: {
        QVariantMap development = list(
            "Development",
            {leaf("https://developer.apple.com/", "Apple"), leaf("https://github.com/", "GitHub"),
             leaf("https://news.ycombinator.com/", "HN"),
             list("Docs",
                  {leaf("https://doc.qt.io/", "Qt"), leaf("https://cppreference.com/", "C++"),
                   leaf("https://github.com/", "GitHub again")}),
             leaf("https://www.sqlite.org/", "SQLite"), leaf("https://gitlab.com/", "GitLab"),
             leaf("https://kernel.org/", "Kernel")});
        QVariantMap readingList =
            list("com.apple.ReadingList", {readingListItem("https://later.example/a")});
        // Added afterwards because list() sets only the keys common to all folders; this is the
        // one folder here that carries the mark.
        readingList.insert("ShouldOmitFromUI", true);
        top = safariTop(
            {history(),
             list("BookmarksBar", {development, leaf("https://loose.example/", "Loose")}),
             list("BookmarksMenu", {leaf("https://menu.example/", "Menu")}), readingList});
        break;
    }
    // The bar and the menu exist but have no children, which is not the same as their being
    // absent.
    case Safari::fresh:
        top = safariTop({history(), list("BookmarksBar", {}), list("BookmarksMenu", {})});
        break;
    // Two empty folders come before the two links, so a link's position among all children differs
    // from its position among the links: One is third in the first count and first in the second.
    case Safari::emptyFolders:
        top = safariTop({history(),
                         list("BookmarksBar",
                              {list("Development", {list("Nothing", {}), list("Nothing either", {}),
                                                    leaf("https://one.example/", "One"),
                                                    leaf("https://two.example/", "Two")})}),
                         list("BookmarksMenu", {})});
        break;
    }
    const auto bytes = platform::plist::encode(top, binary ? platform::plist::Format::Binary
                                                           : platform::plist::Format::Xml);
    // A failed encoding becomes an empty array, which no property list is.
    return bytes.value_or(QByteArray());
}

// ---- Firefox -----------------------------------------------------------------------------------

namespace {

// Owns one connection and remembers the first failure: once m_ok is false it stays so, and later
// scripts are not run.
class Database {
public:
    // An old file is removed first, since its tables would make the CREATE TABLE statements fail.
    // The results of making the directory and removing the file are not looked at; a directory
    // that is still missing shows up as a failed open.
    explicit Database(const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        m_ok = sqlite3_open(QFile::encodeName(path).constData(), &m_db) == SQLITE_OK;
    }
    // Runs after a failed open too, because SQLite usually hands out a handle even then, and
    // closing a null one does nothing. Closing the last connection also moves the write-ahead log
    // into the main file.
    ~Database() { sqlite3_close(m_db); }
    // Takes a whole script. SQLite stops at the first statement that fails, and those before it
    // stay done, as no transaction surrounds them. The test of m_ok comes first, so nothing runs
    // on a connection that did not open.
    bool exec(const QByteArray& sql) {
        m_ok = m_ok && sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    sqlite3* m_db = nullptr;
    bool m_ok = false;
};

// Firefox's own statements for today's tables, trimmed of indexes it does not need here.
const char* const currentSchema = R"(
PRAGMA journal_mode = WAL;
PRAGMA user_version = 53;
CREATE TABLE moz_origins (id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL,
  frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0,
  alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host));
CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,
  rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL,
  typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL,
  last_visit_date INTEGER, guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL,
  url_hash INTEGER DEFAULT 0 NOT NULL, description TEXT, preview_image_url TEXT,
  site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id), recalc_frecency INTEGER NOT
  NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,
  parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER,
  folder_type TEXT, dateAdded INTEGER, lastModified INTEGER, guid TEXT,
  syncStatus INTEGER NOT NULL DEFAULT 0, syncChangeCounter INTEGER NOT NULL DEFAULT 1);
CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);
CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);
CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);
CREATE TABLE moz_keywords (id INTEGER PRIMARY KEY AUTOINCREMENT, keyword TEXT UNIQUE,
  place_id INTEGER, post_data TEXT);
CREATE TABLE moz_meta (key TEXT PRIMARY KEY, value NOT NULL) WITHOUT ROWID;
INSERT INTO moz_origins VALUES (1, 'https://', 'fedoraproject.org', 100, 0, NULL, 0);
INSERT INTO moz_origins VALUES (2, 'https://', 'news.example', 50, 0, NULL, 0);
INSERT INTO moz_places (id, url, title, rev_host, guid, foreign_count, origin_id) VALUES
  (1, 'https://fedoraproject.org/', 'Fedora', 'gro.tcejoraprodef.', 'pl1', 1, 1),
  (2, 'https://docs.fedoraproject.org/', 'Docs', 'gro.tcejoraprodef.scod.', 'pl2', 1, 1),
  (3, 'https://fedoraproject.org/', 'Fedora', 'gro.tcejoraprodef.', 'pl3', 1, 1),
  (4, 'place:sort=8&maxResults=10', 'Most Visited', NULL, 'pl4', 1, NULL),
  (5, 'https://ask.fedoraproject.org/', 'Ask', 'gro.tcejoraprodef.ksa.', 'pl5', 1, 1),
  (6, 'https://news.example/a', 'A', 'elpmaxe.swen.', 'pl6', 1, 2),
  (7, 'https://news.example/b', 'B', 'elpmaxe.swen.', 'pl7', 1, 2),
  (8, 'https://loose.example/', 'Loose', 'elpmaxe.esool.', 'pl8', 1, NULL),
  (9, 'https://menu.example/', 'Menu', 'elpmaxe.unem.', 'pl9', 1, NULL);
INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, dateAdded, lastModified, guid)
VALUES
  (1, 2, NULL, 0, 0, '', 1, 1, 'root________'),
  (2, 2, NULL, 1, 0, 'menu', 1, 1, 'menu________'),
  (3, 2, NULL, 1, 1, 'toolbar', 1, 1, 'toolbar_____'),
  (4, 2, NULL, 1, 2, 'tags', 1, 1, 'tags________'),
  (5, 2, NULL, 1, 3, 'unfiled', 1, 1, 'unfiled_____'),
  (6, 2, NULL, 1, 4, 'mobile', 1, 1, 'mobile______'),
  (7, 1, 8, 3, 0, 'Loose', 1, 1, 'bm7_________'),
  (8, 2, NULL, 3, 1, 'Projects', 1, 1, 'bm8_________'),
  (9, 1, 1, 8, 0, 'Fedora', 1, 1, 'bm9_________'),
  (10, 3, NULL, 8, 1, NULL, 1, 1, 'bm10________'),
  (11, 1, 2, 8, 2, 'Docs', 1, 1, 'bm11________'),
  (12, 1, 4, 8, 3, 'Most Visited', 1, 1, 'bm12________'),
  (13, 1, 3, 8, 4, 'Fedora again', 1, 1, 'bm13________'),
  (14, 1, 5, 8, 5, 'Ask', 1, 1, 'bm14________'),
  (15, 2, NULL, 3, 2, 'News', 1, 1, 'bm15________'),
  (16, 1, 6, 15, 0, 'A', 1, 1, 'bm16________'),
  (17, 1, 7, 15, 1, 'B', 1, 1, 'bm17________'),
  (18, 1, 9, 2, 0, 'Menu', 1, 1, 'bm18________');
INSERT INTO moz_meta VALUES ('origin_frecency_count', 2);
)";

// Firefox 3's tables: no guid anywhere, the roots named in a table of their own.
const char* const legacySchema = R"(
PRAGMA user_version = 10;
CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,
  rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL,
  typed INTEGER DEFAULT 0 NOT NULL, favicon_id INTEGER, frecency INTEGER DEFAULT -1 NOT NULL,
  last_visit_date INTEGER);
CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,
  parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER,
  folder_type TEXT, dateAdded INTEGER, lastModified INTEGER);
CREATE TABLE moz_bookmarks_roots (root_name VARCHAR(16) UNIQUE, folder_id INTEGER);
CREATE TABLE moz_favicons (id INTEGER PRIMARY KEY, url LONGVARCHAR UNIQUE, data BLOB,
  mime_type VARCHAR(32), expiration LONG);
CREATE TABLE moz_items_annos (id INTEGER PRIMARY KEY, item_id INTEGER NOT NULL,
  anno_attribute_id INTEGER, mime_type VARCHAR(32) DEFAULT NULL, content LONGVARCHAR,
  flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0, type INTEGER DEFAULT 0,
  dateAdded INTEGER DEFAULT 0, lastModified INTEGER DEFAULT 0);
INSERT INTO moz_places (id, url, title) VALUES
  (1, 'https://www.mozilla.org/', 'Mozilla'),
  (2, 'http://en-us.fxfeeds.mozilla.com/en-US/firefox/headlines.xml', 'Headlines'),
  (3, 'place:folder=BOOKMARKS_MENU&sort=12&maxResults=10', 'Recently Bookmarked');
INSERT INTO moz_bookmarks (id, type, fk, parent, position, title) VALUES
  (1, 2, NULL, 0, 0, ''), (2, 2, NULL, 1, 0, 'Bookmarks Menu'),
  (3, 2, NULL, 1, 1, 'Bookmarks Toolbar'), (4, 2, NULL, 1, 2, 'Tags'),
  (5, 2, NULL, 1, 3, 'Unsorted Bookmarks'), (6, 2, NULL, 3, 0, 'Latest Headlines'),
  (7, 1, 1, 6, 0, 'Mozilla'), (8, 3, NULL, 3, 1, NULL), (9, 1, 3, 3, 2, 'Recently Bookmarked');
INSERT INTO moz_bookmarks_roots VALUES ('places', 1), ('menu', 2), ('toolbar', 3),
  ('tags', 4), ('unfiled', 5);
INSERT INTO moz_items_annos (item_id, anno_attribute_id, content) VALUES
  (6, 1, 'http://en-us.fxfeeds.mozilla.com/en-US/firefox/headlines.xml');
)";

} // namespace

// The page size counts only for the current shape; the legacy one keeps SQLite's default. It has
// to precede the script, whose first statement switches to WAL, where the size can no longer
// change. SQLite ignores a size that is not a power of two from 512 to 65536 without an error, so
// true does not prove that it took. In the current data, Projects holds a row of type 3 with
// neither place nor title, a place: query, and two bookmarks whose separate places share one
// address. The database is closed before the caller gets the answer.
bool writeFirefoxPlaces(const QString& path, Firefox shape, int pageSize) {
    Database db(path);
    if (shape == Firefox::legacy)
        return db.exec(legacySchema);
    // Set before anything is written, or it does not take.
    return db.exec(QByteArray("PRAGMA page_size = ") + QByteArray::number(pageSize) + ';') &&
           db.exec(currentSchema);
}

} // namespace browserfiles
