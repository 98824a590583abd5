/*
 * Reads the folders on the favourites bars of Safari, Chromium-style browsers and Firefox, and
 * turns them into lists of web addresses. favoritesFolders picks the reader by the browser's kind:
 * Safari's property list and Chromium's JSON are parsed from bytes, while Firefox's database is
 * copied and queried with SQLite. Each reader finds the bar, then flattens one bar folder at a
 * time, sub-folders included, through a depth-limited walk that collects into a LinkList. A folder
 * that yields no address is left out. Only the Safari path tells a failed read (nothing) from a
 * bar without folders (an empty list).
 */
#include "model/TileKinds.h"
#include "platform/OutsideFiles.h"
#include "platform/Places.h"
#include "platform/plist/Plist.h"
#include "rows/Favorites.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <sqlite3.h>

namespace {

using Folder = FavoritesReading::FavoritesFolder;

// A web address on one line: a control character (a line break, a NUL)
// would let one entry show or open as something else.
bool isCleanWebLink(const QString& address) {
    if (!tiles::isWebLinkEntry(address))
        return false;
    return std::none_of(address.begin(), address.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// The addresses of one bar folder, in first-seen order.
struct LinkList {
    QStringList links;
    QSet<QString> seen;
    void add(const QString& address) {
        // Addresses are compared as exact text, so A, B, A gives A, B, while two spellings of one
        // page both stay. A refused address is dropped silently, which is how a folder can end up
        // empty.
        if (isCleanWebLink(address) && !seen.contains(address)) {
            seen.insert(address);
            links.append(address);
        }
    }
};

const QString folderWord = QStringLiteral("Folder");

QString stringOr(const QVariant& value, const QString& fallback) {
    // The type is checked first because toString would turn a number into text; a value of another
    // type counts as absent here.
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

QVariantList listOf(const QVariantMap& node, const QString& key) {
    const QVariant value = node.value(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

// A Firefox database copy, open read-only; closed when dropped.
class Database {
public:
    explicit Database(const QString& path) {
        // A URI so that the mode is stated in it; the path is escaped there.
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro";
        if (sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            nullptr) != SQLITE_OK) {
            // SQLite usually hands back a connection even when opening fails, and that one must be
            // closed as well; handle() is then null.
            close();
            return;
        }
        // The file is someone else's: its schema may hold views or triggers
        // that call functions; none of them may run, nothing may change.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        // A crafted file cannot keep a query busy forever.
        sqlite3_progress_handler(
            m_db, 1000,
            [](void* budget) -> int { return --*static_cast<qint64*>(budget) < 0 ? 1 : 0; },
            &m_budget);
    }
    ~Database() { close(); }
    // Not copyable: the progress handler holds the address of m_budget, and two owners would close
    // one connection twice.
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return m_db; }

private:
    void close() {
        // The connection closes only once its statements are finalised, so each Statement must be
        // destroyed before its Database.
        if (m_db)
            sqlite3_close(m_db);
        m_db = nullptr;
    }
    sqlite3* m_db = nullptr;
    // One budget for the whole connection, not refilled per query: 500,000 calls, one per 1000
    // operations, allow about 500 million operations. The call after that brings the count to -1
    // and the running query stops with an error.
    qint64 m_budget = 500'000; // steps of 1000 virtual-machine operations
};

// A prepared statement, finalised when dropped. get() is null when the SQL did not compile, for
// example because a table it names does not exist, so it must be checked before stepping.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// One row of the children query, its fields in the order of the selected columns: children() fills
// them by position, so the two must change together.
struct Child {
    int type = 0;
    qint64 id = 0;
    QString title;
    QString url;
};

QString textColumn(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its byte count, as SQLite may convert the value on the first
    // call. The pointer lasts only until the next step, so the bytes are copied into a QString.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString();
}

// The children of one folder, by their place in it; the one statement is
// rebound for each folder, and the id is always a bound number.
std::vector<Child> children(sqlite3_stmt* query, qint64 parent) {
    std::vector<Child> rows;
    sqlite3_reset(query);
    if (sqlite3_bind_int64(query, 1, parent) != SQLITE_OK)
        return rows;
    // An error ends the loop just as the last row does, so a spent budget gives the rows read so
    // far.
    while (sqlite3_step(query) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int(query, 0), sqlite3_column_int64(query, 1),
                        textColumn(query, 2), textColumn(query, 3)});
    return rows;
}

constexpr int bookmarkType = 1;
constexpr int folderType = 2;

// Gathers the addresses beneath one folder. children() reads a folder's rows in full before the
// walk goes deeper, which is why one statement can serve the whole walk.
QStringList firefoxLinks(sqlite3_stmt* query, qint64 folder) {
    // Depth first without recursion: the file decides how deep it goes.
    struct Frame {
        std::vector<Child> rows;
        size_t next = 0;
    };
    LinkList list;
    // Parent links come from the file and could form a ring; a folder already entered is not
    // entered again. The starting folder counts as entered.
    QSet<qint64> visited{folder};
    std::vector<Frame> stack;
    stack.push_back({children(query, folder)});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.rows.size()) {
            stack.pop_back();
            continue;
        }
        const Child& row = top.rows[top.next++];
        if (row.type == bookmarkType) {
            list.add(row.url);
        } else if (row.type == folderType && !visited.contains(row.id) &&
                   static_cast<int>(stack.size()) <= FavoritesReading::maxFolderDepth) {
            visited.insert(row.id);
            const qint64 id = row.id;
            stack.push_back({children(query, id)}); // `top` is not used after this
        }
    }
    return list.links;
}

// The bars' depth-first walk over a tree of nodes (JSON or property list).
template <typename Node, typename ChildrenOf, typename Visit>
void walkTree(const Node& root, ChildrenOf childrenOf, Visit visit) {
    using List = decltype(childrenOf(root));
    struct Frame {
        List items;
        qsizetype next = 0;
    };
    // The root's own children are the first frame. With a limit of 2, a descent is allowed at
    // stack sizes 1 and 2 but not 3, so folders two levels below the root are read and deeper ones
    // are passed over.
    std::vector<Frame> stack;
    stack.push_back({childrenOf(root)});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.items.size()) {
            stack.pop_back();
            continue;
        }
        // Taken by value: pushing a frame may move the stack's storage, and `top` must not be used
        // after it.
        const auto item = top.items.at(top.next++);
        // visit answers a sub-folder to descend into, or nothing.
        if (auto sub = visit(item);
            sub && static_cast<int>(stack.size()) <= FavoritesReading::maxFolderDepth)
            stack.push_back({childrenOf(*sub)});
    }
}

} // namespace

// Leaves add their address, and lists are handed back to walkTree to be entered at once, so a
// sub-folder's links stand where the sub-folder stands. Other children are passed over.
QStringList FavoritesReading::safariLinks(const QVariantMap& node) {
    static const QString leaf = QStringLiteral("WebBookmarkTypeLeaf");
    static const QString list = QStringLiteral("WebBookmarkTypeList");
    LinkList links;
    walkTree(
        node, [](const QVariantMap& n) { return listOf(n, QStringLiteral("Children")); },
        [&](const QVariant& child) -> std::optional<QVariantMap> {
            if (child.typeId() != QMetaType::QVariantMap)
                return std::nullopt;
            const QVariantMap map = child.toMap();
            const QString type = stringOr(map.value(QStringLiteral("WebBookmarkType")), {});
            if (type == leaf)
                links.add(stringOr(map.value(QStringLiteral("URLString")), {}));
            else if (type == list)
                return map;
            return std::nullopt;
        });
    return links.links;
}

// Values of the wrong type need no test of their own: toObject, toArray and toString give empty
// results for them.
QStringList FavoritesReading::chromeStyleLinks(const QJsonObject& node) {
    LinkList links;
    walkTree(
        node, [](const QJsonObject& n) { return n.value(QLatin1String("children")).toArray(); },
        [&](const QJsonValue& child) -> std::optional<QJsonObject> {
            const QJsonObject object = child.toObject();
            const QJsonValue type = object.value(QLatin1String("type"));
            if (type == QLatin1String("url"))
                links.add(object.value(QLatin1String("url")).toString());
            else if (type == QLatin1String("folder"))
                return object;
            return std::nullopt;
        });
    return links.links;
}

std::optional<std::vector<Folder>> FavoritesReading::safariFolders(const QByteArray& bytes,
                                                                   const QString& browser) {
    const auto parsed = platform::plist::parse(bytes, {.maxBytes = maxBookmarksBytes});
    // Nothing means that parsing gave no dictionary at the top; a readable file without a bar
    // gives an empty list below.
    if (!parsed.value || parsed.value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    std::vector<Folder> folders;
    const QVariantList top = listOf(parsed.value->toMap(), QStringLiteral("Children"));
    const auto bar = std::find_if(top.begin(), top.end(), [](const QVariant& v) {
        return v.typeId() == QMetaType::QVariantMap &&
               stringOr(v.toMap().value(QStringLiteral("Title")), {}) ==
                   QLatin1String("BookmarksBar");
    });
    if (bar == top.end())
        return folders;
    // Only folders directly on the bar become entries. A bar holding a loose link, a folder News
    // with two links and an empty folder gives News alone.
    for (const QVariant& child : listOf(bar->toMap(), QStringLiteral("Children"))) {
        if (child.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap map = child.toMap();
        if (stringOr(map.value(QStringLiteral("WebBookmarkType")), {}) !=
            QLatin1String("WebBookmarkTypeList"))
            continue;
        QStringList links = safariLinks(map);
        if (!links.isEmpty())
            folders.push_back(
                {browser, stringOr(map.value(QStringLiteral("Title")), folderWord), links});
    }
    return folders;
}

std::vector<Folder> FavoritesReading::chromiumFolders(const QByteArray& bytes,
                                                      const QString& browser) {
    std::vector<Folder> folders;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue roots = document.object().value(QLatin1String("roots"));
    const QJsonValue bar = roots.toObject().value(QLatin1String("bookmark_bar"));
    if (!roots.isObject() || !bar.isObject())
        return folders;
    for (const QJsonValue child : bar.toObject().value(QLatin1String("children")).toArray()) {
        const QJsonObject object = child.toObject();
        if (object.value(QLatin1String("type")) != QLatin1String("folder"))
            continue;
        QStringList links = chromeStyleLinks(object);
        if (links.isEmpty())
            continue;
        const QJsonValue name = object.value(QLatin1String("name"));
        folders.push_back({browser, name.isString() ? name.toString() : folderWord, links});
    }
    return folders;
}

std::vector<Folder> FavoritesReading::firefoxFolders(const QString& database,
                                                     const QString& browser) {
    // The browser's own file is never opened by SQLite: a copy, with its log,
    // is read in a folder only this user can enter, and removed on every path.
    constexpr qint64 maxDatabaseBytes = qint64(2) * 1024 * 1024 * 1024;
    std::vector<Folder> folders;
    // Declared first so that it is destroyed last: the statements and the connection must let go
    // of the copy before its folder is removed.
    const auto folder = platform::outside::privateFolder(copyFolderPrefix);
    if (!folder)
        return folders;
    const QString copy = folder->filePath(QStringLiteral("places.sqlite"));
    if (!platform::outside::copyRegularFile(database, copy, maxDatabaseBytes))
        return folders;
    // A missing log is no failure, so the results are ignored. When there is one, it must lie
    // beside the copy under the matching name, where SQLite looks for it; it can hold commits not
    // yet written to the main file.
    for (const char* suffix : {"-wal", "-shm"})
        platform::outside::copyRegularFile(database + QLatin1String(suffix),
                                           copy + QLatin1String(suffix), maxDatabaseBytes);

    const Database db(copy);
    if (!db.handle())
        return folders;
    const Statement toolbar(db.handle(),
                            "SELECT id FROM moz_bookmarks WHERE guid = 'toolbar_____'");
    // Folders have no row in moz_places, so an inner join would drop them; the left join keeps
    // them with an empty url.
    const Statement query(db.handle(),
                          "SELECT b.type, b.id, IFNULL(b.title, ''), IFNULL(p.url, '') "
                          "FROM moz_bookmarks b LEFT JOIN moz_places p ON b.fk = p.id "
                          "WHERE b.parent = ?1 ORDER BY b.position ASC");
    if (!toolbar.get() || !query.get() || sqlite3_step(toolbar.get()) != SQLITE_ROW)
        return folders;
    const qint64 bar = sqlite3_column_int64(toolbar.get(), 0);
    // children() hands back a finished list, so firefoxLinks may rebind the same statement inside
    // this loop. A bar listed as its own child is skipped.
    for (const Child& row : children(query.get(), bar)) {
        if (row.type != folderType || row.id == bar)
            continue;
        QStringList links = firefoxLinks(query.get(), row.id);
        if (!links.isEmpty())
            folders.push_back({browser, row.title.isEmpty() ? folderWord : row.title, links});
    }
    return folders;
}

QStringList FavoritesReading::firefoxProfiles(const QString& folder) {
    QStringList profiles;
    const QDir dir(folder);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    std::sort(names.begin(), names.end());
    for (const QString& name : names)
        if (QFileInfo(dir.filePath(name) + QStringLiteral("/places.sqlite")).isFile())
            profiles << QDir::cleanPath(dir.filePath(name));
    // Profiles kept elsewhere are named in profiles.ini.
    const auto ini = platform::outside::readRegularFile(
        dir.filePath(QStringLiteral("profiles.ini")), 1024 * 1024);
    if (!ini)
        return profiles;
    for (const QByteArray& raw : ini->split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(QLatin1String("Path="), Qt::CaseInsensitive))
            continue;
        // Drops the five characters of `Path=`. With the folder /f, `Path=Profiles/work` gives
        // /f/Profiles/work, while an absolute value is kept; cleaning both kinds of path lets the
        // test below find one already listed.
        const QString value = line.mid(5).trimmed();
        if (value.isEmpty() || value.contains(QChar(0)))
            continue;
        const QString path =
            QDir::cleanPath(QDir::isAbsolutePath(value) ? value : dir.filePath(value));
        if (!profiles.contains(path) && QFileInfo(path + QStringLiteral("/places.sqlite")).isFile())
            profiles << path;
    }
    return profiles;
}

// Reads one browser's bar folders from the profiles found. Folders of different profiles are kept
// apart even when their titles match. A Chromium or Firefox profile that cannot be read adds
// nothing and does not stop the others.
std::optional<std::vector<Folder>>
FavoritesReading::favoritesFolders(const platform::Places& places, const BrowserSource& browser) {
    std::vector<Folder> folders;
    const auto append = [&](std::vector<Folder> more) {
        std::move(more.begin(), more.end(), std::back_inserter(folders));
    };
    switch (browser.kind.tag) {
    case BrowserKind::safari: {
        const QString& file = places.safariBookmarks;
        const auto bytes = platform::outside::readRegularFile(file, maxBookmarksBytes);
        if (file.isEmpty() || !bytes)
            return std::nullopt;
        return safariFolders(*bytes, browser.name);
    }
    case BrowserKind::chromium:
        for (const QString& root : browser.kind.folders) {
            QStringList candidates{root + QStringLiteral("/Bookmarks")};
            QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            // Sorting makes the order steady between runs: Default comes before Profile 10, and
            // that before Profile 2, because names are compared as text.
            std::sort(names.begin(), names.end());
            for (const QString& name : names)
                if (name == QLatin1String("Default") || name.startsWith(QLatin1String("Profile ")))
                    candidates << root + u'/' + name + QStringLiteral("/Bookmarks");
            for (const QString& file : candidates)
                if (const auto bytes = platform::outside::readRegularFile(file, maxBookmarksBytes))
                    append(chromiumFolders(*bytes, browser.name));
        }
        return folders;
    case BrowserKind::firefox:
        for (const QString& root : browser.kind.folders)
            for (const QString& profile : firefoxProfiles(root))
                append(firefoxFolders(profile + QStringLiteral("/places.sqlite"), browser.name));
        return folders;
    case BrowserKind::unsupported:
        // An unsupported browser gives an empty list, not nothing, so it does not look like a
        // failed read.
        break;
    }
    return folders;
}
