#include "support/TestEnvironment.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/TileFakes.h"
#include "tiles/TileNames.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using Q = TilesPart;

namespace {

QString cloud() {
    return test::env().home + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs");
}

TEST(RowEntries, entryPrefixesFollowTheirLetterCaseRules) {
    struct Case {
        const char* entry;
        bool web, group, separator;
    };
    const Case cases[] = {
        {"https://example.com", true, false, false},
        {"HTTPS://EXAMPLE.COM/a", true, false, false},
        {"Http://example.com", true, false, false},
        {"ftp://example.com", false, false, false},
        {"httpx://example.com", false, false, false},
        {"http://", true, false, false},
        {"https:/example.com", false, false, false},
        {"http:", false, false, false},
        {"", false, false, false},
        // Only ASCII letters: "ſ" folds to "s" but names no scheme.
        {"httpſ://example.com", false, false, false},
        {"ｈttps://example.com", false, false, false},
        {"launchgroup:eyJ9", false, true, false},
        {"LaunchGroup:eyJ9", false, false, false},
        {"separator:", false, false, true},
        {"separator:ABC", false, false, true},
        {"Separator:ABC", false, false, false},
        {"/Applications/Safari.app", false, false, false},
    };
    for (const Case& c : cases) {
        const QString entry = QString::fromUtf8(c.entry);
        EXPECT_EQ(tiles::isWebLinkEntry(entry), c.web) << c.entry;
        EXPECT_EQ(tiles::isGroupEntry(entry), c.group) << c.entry;
        EXPECT_EQ(tiles::isSeparatorEntry(entry), c.separator) << c.entry;
    }
}

TEST(RowEntries, newSeparatorsAreFreshUpperCaseUuids) {
    const QString a = tiles::newSeparatorEntry();
    const QString b = tiles::newSeparatorEntry();
    const QRegularExpression form(
        QStringLiteral("^separator:[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_TRUE(tiles::isSeparatorEntry(a));
}

TEST(RowEntries, trashAndCloudFolderAreKnownByTheirPlaces) {
    const QString home = test::env().home;
    struct Case {
        QString path;
        bool trash, cloud;
    };
    const Case cases[] = {
        {home + "/.Trash", true, false},
        {home + "/.Trash/", true, false},
        {home + "/./x/../.Trash", true, false},
        {home + "/.trash", false, false},
        {cloud(), false, true},
        {cloud() + "///", false, true},
        {"/Users/other/Library/Mobile Documents/com~apple~CloudDocs", false, true},
        {cloud() + "/Notes", false, false},
        {"", false, false},
        {"/", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tiles::isTrashFolder(c.path), c.trash) << c.path.toStdString();
        EXPECT_EQ(tiles::isICloudDrive(c.path), c.cloud) << c.path.toStdString();
    }
    EXPECT_EQ(Q::iCloudDrivePath(), cloud());
}

TEST(RowEntries, backupDataVolumesAreOnlyTheRootsOfSuchVolumes) {
    struct Case {
        const char* path;
        bool backup;
    };
    const Case cases[] = {
        {"/Volumes/Macintosh HD - Data", true},
        {"/Volumes/Macintosh HD - DATA", true},
        {"/Volumes/Macintosh HD - Data/", true},
        {"/Volumes/Macintosh HD - Data//", true},
        {"/Volumes/Macintosh HD - Data/Users", false},
        {"/Volumes/Backup", false},
        {"/Volumes/ - data", true},
        {"/Volumes/", false},
        {"/Macintosh HD - Data", false},
        {"/Other/Volumes/Disk - Data", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tiles::isBackupDataVolume(QString::fromUtf8(c.path)), c.backup) << c.path;
}

TEST(RowEntries, pathTestsReadTheFileSystem) {
    const QString home = test::env().home;
    const QString file = test::writeFile("Docs/notes.txt", "hello");
    QDir(home).mkpath("Tools/Thing.app");
    QDir(home).mkpath("Archive.2024");
    const QString link = home + "/dangling";
    ASSERT_TRUE(QFile::link(home + "/nowhere", link));
    const QString fileLink = home + "/notes-link";
    ASSERT_TRUE(QFile::link(file, fileLink));
    struct Case {
        QString path;
        bool app, regular, folder, drive;
    };
    const Case cases[] = {
        {file, false, true, false, false},
        {fileLink, false, true, false, false},
        {link, false, false, false, false},
        {home + "/Tools/Thing.app", true, false, false, false},
        {home + "/Tools/Thing.APP", true, false, false, false}, // need not exist
        {home + "/Archive.2024", false, false, true, false},
        {home + "/missing", false, false, false, false},
        {"/", false, false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tiles::isAppBundle(c.path), c.app) << c.path.toStdString();
        EXPECT_EQ(tiles::isRegularFile(c.path), c.regular) << c.path.toStdString();
        EXPECT_EQ(tiles::isPlainFolder(c.path), c.folder) << c.path.toStdString();
        EXPECT_EQ(tiles::isDrive(c.path), c.drive) << c.path.toStdString();
    }
}

TEST(RowEntries, shortNamesFollowTheKindOfItem) {
    const QString home = test::env().home;
    test::writeFile("notes.txt", "x");
    test::writeFile(".profile", "x");
    test::writeFile("archive.tar.gz", "x");
    QDir(home).mkpath("Archive.2024");
    QDir(home).mkpath("Safari.app");
    struct Case {
        QString path;
        QString name;
    };
    const Case cases[] = {
        {home + "/notes.txt", "notes"},
        {home + "/.profile", ".profile"},
        {home + "/archive.tar.gz", "archive.tar"},
        {home + "/Archive.2024", "Archive.2024"},
        {home + "/Archive.2024/", "Archive.2024"},
        {home + "/Safari.app", "Safari"},
        {"/Applications/Missing.app", "Missing"},
        {home + "/gone/report.pdf", "report"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tiles::shortName(c.path), c.name) << c.path.toStdString();
    // The startup disk is a drive and is named, never left blank.
    EXPECT_FALSE(tiles::shortName("/").isEmpty());
    EXPECT_NE(tiles::shortName("/"), "/");
}

TEST(RowEntries, recentScaleBySizeWord) {
    EXPECT_DOUBLE_EQ(Q::recentScale(QStringLiteral("Small")), 0.6);
    EXPECT_DOUBLE_EQ(Q::recentScale(QStringLiteral("Large")), 1.0);
    EXPECT_DOUBLE_EQ(Q::recentScale(QStringLiteral("Medium")), 0.8);
    EXPECT_DOUBLE_EQ(Q::recentScale(QStringLiteral("small")), 0.8);
    EXPECT_DOUBLE_EQ(Q::recentScale(std::nullopt), 0.8);
}

TEST(RowEntries, trashIconFollowsItsState) {
    tiles_test::FakeIcons icons;
    EXPECT_EQ(tiles_test::colorAt(Q::trashIcon(platform::services::current(), true), 16, {8, 8}),
              QColor(Qt::darkRed));
    EXPECT_EQ(tiles_test::colorAt(Q::trashIcon(platform::services::current(), false), 16, {8, 8}),
              QColor(Qt::darkGreen));
}

TEST(RowEntries, cloudIconIsAWhiteShapeOnAClearSquare) {
    const QImage image = Q::iCloudDriveIcon().pixmap(256, 256).toImage();
    ASSERT_EQ(image.size(), QSize(256, 256));
    int white = 0, clear = 0, other = 0;
    for (int y = 0; y < 256; y += 2)
        for (int x = 0; x < 256; x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0)
                ++clear;
            else if (c.red() > 250 && c.green() > 250 && c.blue() > 250)
                ++white;
            else
                ++other;
        }
    EXPECT_GT(white, 500);
    EXPECT_GT(clear, white);
    EXPECT_EQ(other, 0);
    // The margins stay clear: the shape fills 90 % of the square.
    EXPECT_EQ(image.pixelColor(2, 128).alpha(), 0);
    EXPECT_EQ(image.pixelColor(128, 2).alpha(), 0);
}

struct SeparatorFixture : ::testing::Test {
    test::FakeTilesNeeds needs;
    TilesPart part{needs, platform::services::current()};
    void SetUp() override {
        CustomTab tab;
        tab.name = "Apps";
        tab.paths = {"/a", "/b", "/c"};
        needs.stored = {tab};
        needs.rows.push_back(tiles_test::displayedRow(0, {"/a", "/b", "/gone"}));
        needs.rows.push_back(tiles_test::displayedRow(std::nullopt, {"/x"}));
    }
    QStringList paths() const { return needs.stored[0].paths; }
};

TEST_F(SeparatorFixture, insertsBeforeTheClickedTileElseAppends) {
    part.addSeparator(0, 1);
    ASSERT_EQ(paths().size(), 4);
    EXPECT_TRUE(tiles::isSeparatorEntry(paths()[1]));
    EXPECT_EQ(paths()[2], "/b");

    struct Case {
        std::optional<int> col;
    };
    // No column, a column past the last tile, a tile whose entry is gone.
    for (const Case& c : {Case{std::nullopt}, Case{7}, Case{2}}) {
        const int before = int(paths().size());
        part.addSeparator(0, c.col);
        ASSERT_EQ(paths().size(), before + 1);
        EXPECT_TRUE(tiles::isSeparatorEntry(paths().last()));
    }
    // Stored and shown at once each time, and no undo step.
    EXPECT_EQ(needs.count("storeRows"), 4);
    EXPECT_EQ(needs.count("rebuildRows"), 4);
    EXPECT_TRUE(needs.calls.filter("rememberRowEdit").isEmpty());
}

TEST_F(SeparatorFixture, ignoresRowsWithoutStoredRowsAndBadIndices) {
    for (int row : {1, 2, -1})
        part.addSeparator(row, 0);
    EXPECT_EQ(paths(), (QStringList{"/a", "/b", "/c"}));
    EXPECT_TRUE(needs.calls.isEmpty());
}

} // namespace
