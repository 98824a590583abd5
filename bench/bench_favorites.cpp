// The favourites readers on large files, adding picked rows, and building the
// row picker: a Chromium file of 20,000 bookmarks (with QJsonDocument alone
// beside it), a places.sqlite of 100,000 bookmarks read through its private
// copy, addRows of 200 rows x 50 entries with its undo step and save, and the
// row picker's model and window for 10,000 items.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "rows/Favorites.h"
#include "rows/RowEditingPart.h"
#include "rows/RowPicker.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Made at the first call and kept until the process ends, so the benchmarks share one folder and a
// database written there can be used again.
QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// 200 bar folders of 100 bookmarks, every tenth in a sub-folder.
QByteArray chromiumFile() {
    QJsonArray bar;
    for (int f = 0; f < 200; ++f) {
        QJsonArray children, sub;
        for (int b = 0; b < 100; ++b) {
            // The numbers keep bookmarks distinct across folders: bookmark 7 of folder 3 gets a
            // guid ending in 000000000307 and the id 3007.
            const QJsonObject link{
                {"type", "url"},
                {"name", QStringLiteral("Bookmark %1").arg(b)},
                {"url",
                 QStringLiteral("https://site%1.example/page/%2?q=%3").arg(f).arg(b).arg(f * b)},
                {"date_added", "13300000000000000"},
                {"guid", QStringLiteral("00000000-0000-4000-8000-%1")
                             .arg(f * 100 + b, 12, 10, QChar(u'0'))},
                {"id", QString::number(f * 1000 + b)}};
            (b % 10 == 0 ? sub : children).append(link);
        }
        // The sub-folder is added only once it is full, because Qt's JSON arrays are values: links
        // appended to sub later would not reach the copy stored here. It holds ten links (0, 10,
        // up to 90), beside the 90 direct ones.
        children.append(QJsonObject{{"type", "folder"}, {"name", "Sub"}, {"children", sub}});
        bar.append(QJsonObject{{"type", "folder"},
                               {"name", QStringLiteral("Folder %1").arg(f)},
                               {"children", children}});
    }
    const QJsonObject roots{{"bookmark_bar", QJsonObject{{"type", "folder"}, {"children", bar}}}};
    return QJsonDocument(QJsonObject{{"roots", roots}, {"version", 1}}).toJson();
}

void BM_ChromiumBookmarks20000(benchmark::State& state) {
    const QByteArray file = chromiumFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(FavoritesReading::chromiumFolders(file, "Chrome"));
    state.counters["MB"] = file.size() / 1e6;
}
BENCHMARK(BM_ChromiumBookmarks20000)->Unit(benchmark::kMillisecond);

void BM_QJsonDocumentAloneOnTheSameFile(benchmark::State& state) {
    const QByteArray file = chromiumFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(file));
}
BENCHMARK(BM_QJsonDocumentAloneOnTheSameFile)->Unit(benchmark::kMillisecond);

// 100 toolbar folders of 1,000 bookmarks.
QString placesFile() {
    const QString path = scratch().filePath(QStringLiteral("profile/places.sqlite"));
    // The library may call a benchmark function several times while it settles the number of
    // passes; the finished database is then reused instead of written again.
    if (QFile::exists(path))
        return path;
    // SQLite creates a missing database file but not the folder it lies in.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The journal mode comes before BEGIN because SQLite cannot switch to WAL inside a
    // transaction. The single transaction then spans all the inserts, sparing a commit for each.
    // Row 3 is the toolbar folder under which the loop below hangs its folders.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; BEGIN;"
                 "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR);"
                 "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER,"
                 " parent INTEGER, position INTEGER, title LONGVARCHAR, guid TEXT);"
                 "CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);"
                 "CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);"
                 "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 0, '', 'root________');"
                 "INSERT INTO moz_bookmarks VALUES (3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____');",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* place = nullptr;
    sqlite3_stmt* mark = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO moz_places VALUES (?1, ?2)", -1, &place, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO moz_bookmarks VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1,
                       &mark, nullptr);
    // Both counters are raised before use. Bookmark ids start at 101, clear of the fixed rows 1
    // and 3, and place ids at 1, which leaves 0 free to mean "no place" in addMark.
    qint64 id = 100;
    qint64 fk = 0;
    const auto addMark = [&](int type, qint64 parent, int position, qint64 placeId) {
        // A statement that has been stepped must be reset before it takes new values. Resetting
        // keeps the old bindings, so a folder has to bind NULL explicitly, or it would carry the
        // address of the link written before it.
        sqlite3_reset(mark);
        sqlite3_bind_int64(mark, 1, ++id);
        sqlite3_bind_int(mark, 2, type);
        if (placeId)
            sqlite3_bind_int64(mark, 3, placeId);
        else
            sqlite3_bind_null(mark, 3);
        sqlite3_bind_int64(mark, 4, parent);
        sqlite3_bind_int(mark, 5, position);
        sqlite3_bind_text(mark, 6, "A bookmark title", -1, SQLITE_STATIC);
        const QByteArray guid = QByteArray::number(id).rightJustified(12, 'g');
        // SQLite copies this text, since the byte array dies when the lambda returns while the
        // binding stays. The title above is a literal that lives as long as the program and needs
        // no copy.
        sqlite3_bind_text(mark, 7, guid.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(mark);
        return id;
    };
    for (int f = 0; f < 100; ++f) {
        // The returned id becomes the parent of the links: the first folder is 101 with links 102
        // to 1101, the second is 1102.
        const qint64 folder = addMark(2, 3, f, 0);
        for (int b = 0; b < 1000; ++b) {
            const QByteArray url =
                QStringLiteral("https://site%1.example/page/%2").arg(f).arg(b).toUtf8();
            sqlite3_reset(place);
            sqlite3_bind_int64(place, 1, ++fk);
            sqlite3_bind_text(place, 2, url.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(place);
            addMark(1, folder, b, fk);
        }
    }
    // Statements are finalized first, because sqlite3_close refuses to close a connection that
    // still has any.
    sqlite3_finalize(place);
    sqlite3_finalize(mark);
    // The commit has to come first, as a checkpoint cannot run inside the open transaction. The
    // checkpoint moves the log's content into the main file and empties the log, so the file size
    // reported later covers all the data.
    sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

void BM_FirefoxPlaces100000WithCopy(benchmark::State& state) {
    const QString database = placesFile();
    auto places = platform::Places::current();
    places.privateTemporary = scratch().filePath(QStringLiteral("private"));
    QDir().mkpath(places.privateTemporary);
    QFile::setPermissions(places.privateTemporary,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::Places::setCurrent(places);
    size_t links = 0;
    for (auto _ : state) {
        const auto folders = FavoritesReading::firefoxFolders(database, "Firefox");
        // Set back in every pass, so the counter shows the links of one reading and not a sum over
        // all passes.
        links = 0;
        for (const auto& f : folders)
            links += size_t(f.links.size());
    }
    state.counters["links"] = double(links);
    state.counters["MB"] = QFileInfo(database).size() / 1e6;
}
BENCHMARK(BM_FirefoxPlaces100000WithCopy)->Unit(benchmark::kMillisecond);

// `round` makes other sites: addresses this process has never met.
std::vector<CustomTab> received(int round = 0) {
    // The 50 entries of a row share one site, so a round brings 200 sites and 10,000 addresses.
    // Row 3 in round 2 uses site3-2.example.
    std::vector<CustomTab> rows;
    for (int r = 0; r < 200; ++r) {
        CustomTab tab{QStringLiteral("Row %1").arg(r), {}};
        for (int e = 0; e < 50; ++e)
            tab.paths
                << QStringLiteral("https://site%1-%2.example/page/%3").arg(r).arg(round).arg(e);
        rows.push_back(std::move(tab));
    }
    return rows;
}

// Web addresses need no look at the disk: what is measured is the rows'
// handling, the undo step and the save.
void BM_AddRows200x50WithUndoAndSave(benchmark::State& state) {
    // Declared before the controller and so destroyed after it; the shared pointer is cleared at
    // the end, before the store is gone.
    platform::SettingsStore store(scratch().filePath(QStringLiteral("settings.plist")));
    platform::SettingsStore::setStandard(&store);
    QuillomarController c;
    const auto rows = received();
    for (auto _ : state) {
        state.PauseTiming();
        // Every pass adds to an empty list with no undo steps; otherwise both would grow and each
        // pass would cost more than the last.
        c.startup().customTabs.clear();
        c.startup().undoSnapshots.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(c.rowEditing().addRows(rows, std::nullopt, std::nullopt));
    }
    platform::SettingsStore::setStandard(nullptr);
}
BENCHMARK(BM_AddRows200x50WithUndoAndSave)->Unit(benchmark::kMillisecond);

// As a received file brings them: every address new to the program, so the
// tiles made after the addition know none of their sites yet.
void BM_AddRows200x50OfNewSites(benchmark::State& state) {
    platform::SettingsStore store(scratch().filePath(QStringLiteral("settings.plist")));
    platform::SettingsStore::setStandard(&store);
    QuillomarController c;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.startup().customTabs.clear();
        c.startup().undoSnapshots.clear();
        // Raised before use, so the first pass takes round 1 and not round 0, whose addresses the
        // benchmark above adds. The rows are made while the clock stands.
        const auto rows = received(++round);
        state.ResumeTiming();
        benchmark::DoNotOptimize(c.rowEditing().addRows(rows, std::nullopt, std::nullopt));
    }
    platform::SettingsStore::setStandard(nullptr);
}
BENCHMARK(BM_AddRows200x50OfNewSites)->Unit(benchmark::kMillisecond);

void BM_RowPicker10000Items(benchmark::State& state) {
    std::vector<CustomTab> rows;
    for (int r = 0; r < 100; ++r) {
        CustomTab tab{QStringLiteral("Row %1").arg(r), {}};
        for (int e = 0; e < 100; ++e)
            tab.paths << QStringLiteral("/home/someone/Documents/%1/file %2.txt").arg(r).arg(e);
        rows.push_back(std::move(tab));
    }
    // One icon is made ahead of the loop and shared by all labels, which keeps icon making out of
    // the measurement.
    const QIcon icon(QPixmap(64, 64));
    const auto examine = [](const QString& entry) {
        // The name is the part after the last slash, "file 7.txt" for example, taken from the text
        // alone without a look at the disk.
        return RowPicker::Found{entry, entry.section(u'/', -1)};
    };
    const auto describe = [&](const RowPicker::Found& found) {
        return RowPicker::Label{found.name, icon};
    };
    // Waits for the examining to finish before it reads the row count, so that a pass covers all
    // 10,000 entries and not just the opening of the window.
    RowPicker::setScript([](RowPicker& p) {
        p.waitUntilExamined();
        benchmark::DoNotOptimize(p.rowCount());
        return 1;
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RowPicker::run("Share Rows", "Tick", rows, examine, describe, std::nullopt, "Share…"));
    // An empty script replaces this one, so that it does not stay set after the benchmark.
    RowPicker::setScript({});
}
BENCHMARK(BM_RowPicker10000Items)->Unit(benchmark::kMillisecond);

} // namespace
