// Favourites files as real browsers wrote them (tests/fixtures, see its
// SOURCES.md), through the readers the program uses.
#include "FavoritesTestSupport.h"

#include <QFile>

using namespace favorites_test;

namespace {

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(QUILLOMAR_FIXTURES "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// "name: count" per folder.
QStringList counts(const std::vector<Folder>& folders) {
    QStringList out;
    for (const Folder& folder : folders) {
        out << folder.name + QStringLiteral(": ") + QString::number(folder.links.size());
        for (const QString& link : folder.links)
            EXPECT_TRUE(link.startsWith("http://") || link.startsWith("https://"))
                << link.toStdString();
        EXPECT_EQ(folder.links.size(),
                  QSet<QString>(folder.links.begin(), folder.links.end()).size());
    }
    return out;
}

struct RealFavoritesFiles : ::testing::Test {
    void SetUp() override { usePrivateTemporary(test::env().home + QStringLiteral("/run")); }
};

TEST_F(RealFavoritesFiles, chromiumFamilyFiles) {
    const std::pair<const char*, QStringList> cases[] = {
        {"chromium-nested-user-folders.Bookmarks.json", {"Folder A: 1", "Folder B: 2"}},
        // Only loose links on its bar.
        {"chromium-without-mobile-root.Bookmarks.json", {}},
        // Of 28 imported entries, 9 are web addresses (the rest file:// and apt://).
        {"buku-chrome-nonhttp-schemes.Bookmarks.json", {"F+: 3", "Imported From Firefox: 9"}},
        {"browserhistory-brave-windows.Bookmarks.json", {"linux: 2"}},
        // Opera's own roots beside the bar are no folders of it.
        {"frostmark-opera-custom-root-speeddial.Bookmarks.json", {}},
    };
    for (const auto& [file, expected] : cases)
        EXPECT_EQ(
            counts(FavoritesReading::chromiumFolders(fixture(QString("chromium/") + file), "B")),
            expected)
            << file;
}

TEST_F(RealFavoritesFiles, safariFilesInEitherEncoding) {
    const std::pair<const char*, QStringList> cases[] = {
        // The reading list and links loose under the root are left out.
        {"healthypackrat-nested-readinglist.Bookmarks.plist", {"Development: 8"}},
        {"healthypackrat-empty.Bookmarks.plist", {}},
        // Links loose on the bar only, in either encoding.
        {"evilmarty-binary.Bookmarks.plist", {}},
        {"evilmarty-xml.Bookmarks.plist", {}},
    };
    for (const auto& [file, expected] : cases) {
        const auto read = FavoritesReading::safariFolders(fixture(QString("safari/") + file), "B");
        ASSERT_TRUE(read) << file;
        EXPECT_EQ(counts(*read), expected) << file;
    }
}

// The text dump of a real places.sqlite, made into a database again.
TEST_F(RealFavoritesFiles, firefoxDatabaseFromItsDump) {
    const QString path = test::env().home + QStringLiteral("/profile/places.sqlite");
    QDir().mkpath(QFileInfo(path).path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const QByteArray dump = fixture("firefox/buku-places-fx55-era.dump.sql");
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, dump.constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    EXPECT_EQ(counts(FavoritesReading::firefoxFolders(path, "B")), QStringList({"F+: 3"}));
}

} // namespace
