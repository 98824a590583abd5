/*
 * Builds what tests of the favorites readers work on: JSON text in the shape of a Chromium
 * bookmarks file, and a SQLite database with Firefox-style tables. The JSON helpers nest, with url
 * objects going into a folder's array and folders into the bar of chromiumFile. PlacesDb keeps one
 * connection open from construction to destruction and hands out row ids that serve as parents for
 * later rows. Other helpers redirect the temporary folder and flatten folders into strings for
 * comparison.
 */
#pragma once

#include "platform/Places.h"
#include "rows/Favorites.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace favorites_test {

using Folder = FavoritesReading::FavoritesFolder;

// The places of the test's record, which the readers are handed.
inline const platform::Places& places() {
    return platform::Places::of(platform::services::current());
}

// The macOS places with a private temporary folder under the test's home.
inline void usePrivateTemporary(const QString& folder) {
    // `auto` drops the reference, so this edits a copy; the other places keep their values, and
    // the change counts once setCurrent takes it.
    auto changed = places();
    changed.privateTemporary = folder;
    platform::Places::setCurrent(changed);
}

inline QString privateTemporary() {
    return places().privateTemporary;
}

// "name: n links" per folder, for compact comparisons.
inline QStringList summary(const std::vector<Folder>& folders) {
    QStringList out;
    // The links themselves follow the name: folder "A" with links x and y gives "A: x y", and one
    // without links gives "A: " with its trailing space.
    for (const Folder& f : folders)
        out << f.name + QStringLiteral(": ") + f.links.join(u' ');
    return out;
}

// A Chromium bookmark node.
inline QJsonObject url(const QString& address) {
    return {{"type", "url"}, {"url", address}, {"name", address}};
}
inline QJsonObject folder(const QJsonValue& name, const QJsonArray& children) {
    QJsonObject node{{"type", "folder"}, {"children", children}};
    // An undefined value leaves the key out altogether, while a null one is stored as JSON null,
    // so a node with no name can be built too.
    if (!name.isUndefined())
        node.insert(QStringLiteral("name"), name);
    return node;
}
inline QByteArray chromiumFile(const QJsonArray& barChildren) {
    const QJsonObject roots{{"bookmark_bar", folder("Bookmarks bar", barChildren)},
                            {"other", folder("Other", {})}};
    return QJsonDocument(QJsonObject{{"roots", roots}, {"version", 1}}).toJson();
}

// A small Firefox-style bookmarks database written through the C API.
class PlacesDb {
public:
    explicit PlacesDb(const QString& path, bool wal = false) : m_path(path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &m_db), SQLITE_OK);
        exec("PRAGMA synchronous=OFF;");
        // With automatic checkpoints off, committed rows stay in the -wal file while this
        // connection is open. Closing the last connection checkpoints them into the main file, so
        // a test about the WAL must keep the object alive.
        if (wal)
            exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
        // The file must not hold these tables yet, or CREATE TABLE fails.
        exec("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR);"
             "CREATE TABLE moz_bookmarks (id INTEGER, type INTEGER, fk INTEGER,"
             " parent INTEGER, position INTEGER, title LONGVARCHAR, guid TEXT);"
             "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 0, '', 'root________');"
             "INSERT INTO moz_bookmarks VALUES (3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____');");
    }
    ~PlacesDb() { sqlite3_close(m_db); }

    void exec(const char* sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
    }
    // Adds a row with bound values; `title` may be null.
    qint64 add(int type, qint64 parent, int position, const char* title,
               const char* address = nullptr) {
        // An address gets its own moz_places row, even one added before. Without an address or a
        // title the parameter stays unbound, which SQLite stores as NULL.
        qint64 fk = 0;
        if (address) {
            fk = ++m_places;
            bindExec("INSERT INTO moz_places VALUES (?1, ?2)", fk, address);
        }
        const qint64 id = ++m_ids;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT INTO moz_bookmarks VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                           -1, &stmt, nullptr);
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_bind_int(stmt, 2, type);
        if (address)
            sqlite3_bind_int64(stmt, 3, fk);
        sqlite3_bind_int64(stmt, 4, parent);
        sqlite3_bind_int(stmt, 5, position);
        if (title)
            sqlite3_bind_text(stmt, 6, title, -1, SQLITE_TRANSIENT);
        // Pads to the 12 characters of the fixed guids: id 101 becomes "xxxxxxxxx101".
        const QByteArray guid = QByteArray::number(id).rightJustified(12, 'x');
        sqlite3_bind_text(stmt, 7, guid.constData(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
        return id;
    }
    qint64 folder(qint64 parent, int position, const char* title) {
        return add(2, parent, position, title);
    }
    qint64 link(qint64 parent, int position, const char* address) {
        return add(1, parent, position, "a link", address);
    }
    // The id of the toolbar row that the constructor inserts.
    static constexpr qint64 toolbar = 3;
    sqlite3* handle() const { return m_db; }

private:
    void bindExec(const char* sql, qint64 id, const char* text) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_bind_text(stmt, 2, text, -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
    }
    QString m_path;
    sqlite3* m_db = nullptr;
    // Counting starts above the fixed ids 1 and 3, so the first added row is 101.
    qint64 m_ids = 100;
    qint64 m_places = 0;
};

} // namespace favorites_test
