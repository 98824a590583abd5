/*
 * Checks what the tiles part makes of single row entries: their names, icons, scale and
 * separators. Most tests call static functions through Q and compare the result directly. The
 * separator tests need a whole part on fakes, because addSeparator starts from a displayed row and
 * column, finds the stored row and path behind them, changes the stored paths and then has the
 * rows stored and rebuilt.
 */
#include "platform/Places.h"
#include "support/TestEnvironment.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/TileFakes.h"
#include "tiles/TileNames.h"

#include <QDir>
#include <gtest/gtest.h>

using Q = TilesPart;

namespace {

// Spelled out here so that the path and its recognition are checked against a fixed layout, not
// only against each other.
QString cloud() {
    return test::env().home + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs");
}

TEST(RowEntries, iCloudDriveIsTheCloudFolderOfTheHome) {
    const platform::Services& services = platform::services::current();
    EXPECT_EQ(Q::iCloudDrivePath(services), cloud());
    EXPECT_TRUE(tiles::isICloudDrive(platform::Places::of(services), Q::iCloudDrivePath(services)));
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
    // A file loses only its last suffix, so archive.tar.gz becomes archive.tar, and a leading dot
    // does not start a suffix. A folder keeps its dots unless it ends in .app, which is why
    // Archive.2024 has to exist as a folder. Missing items are named from the path alone.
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
    // The size word is matched by exact case: “small” is unknown and gets the same 0.8 as no
    // setting at all.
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
    // Every second pixel each way gives 128 × 128 = 16384 samples. A half-transparent edge pixel
    // counts as white, because alpha is only compared with 0.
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
    // Centred, 90 % of 256 is about 230, which leaves almost 13 pixels on each side; pixel 2 lies
    // well inside that margin.
    EXPECT_EQ(image.pixelColor(128, 2).alpha(), 0);
}

struct SeparatorFixture : ::testing::Test {
    test::FakeTilesNeeds needs;
    TilesPart part{needs, needs, needs, platform::services::current()};
    void SetUp() override {
        CustomTab tab;
        tab.name = "Apps";
        tab.paths = {"/a", "/b", "/c"};
        needs.stored = {tab};
        // The display differs from the stored row on purpose: /gone is shown but no longer stored,
        // and /c is stored but not shown. The second row has no stored row behind it.
        needs.rows.push_back(tiles_test::displayedRow(0, {"/a", "/b", "/gone"}));
        needs.rows.push_back(tiles_test::displayedRow(std::nullopt, {"/x"}));
    }
    QStringList paths() const { return needs.stored[0].paths; }
};

TEST_F(SeparatorFixture, insertsBeforeTheClickedTileElseAppends) {
    // Column 1 shows /b, so the separator takes its place in the stored paths: /a, separator, /b,
    // /c.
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
    // One insertion and three appends make four.
    EXPECT_EQ(needs.count("rebuildRows"), 4);
    EXPECT_TRUE(needs.calls.filter("rememberRowEdit").isEmpty());
}

TEST_F(SeparatorFixture, ignoresRowsWithoutStoredRowsAndBadIndices) {
    // Row 1 is displayed but has no stored row, 2 is past the end and -1 before the start. None of
    // them may even cause a store or a rebuild.
    for (int row : {1, 2, -1})
        part.addSeparator(row, 0);
    EXPECT_EQ(paths(), (QStringList{"/a", "/b", "/c"}));
    EXPECT_TRUE(needs.calls.isEmpty());
}

} // namespace
