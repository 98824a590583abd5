/*
 * Checks how pictures for tiles are asked for, shared, cached and dropped. Making an item asks the
 * fake generator for a picture unless the file's key is already cached, in progress or known to
 * have none. The tests then answer by the request's position in asked, and the part patches the
 * tiles already in the rows. The key changes with the file's time, so a changed file is asked for
 * again.
 */
#include "support/TestEnvironment.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/TileFakes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using Q = TilesPart;
using platform::ThumbnailKind;
using test::env;
using tiles_test::colorAt;

namespace {

// One solid colour fills the picture, so a single sampled pixel tells which answer a tile shows.
QImage filled(QColor color) {
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A file's time moved by whole seconds, so that its key surely changes.
void touchFile(const QString& path, int seconds) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Qt changes a file's time only while the file is open. The shift starts from the file's own
    // time, so it works even when the file was written within the same second.
    ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(seconds),
                                 QFileDevice::FileModificationTime));
}

struct Thumbnails : ::testing::Test {
    // Held by pointer so that a test can destroy the part early, while the generator, which
    // belongs to the environment, lives on with its open requests.
    std::unique_ptr<test::TilesOnFakes> built = std::make_unique<test::TilesOnFakes>();
    tiles_test::FakeIcons icons;
    test::FakeThumbnails& generator = *env().thumbnails;

    // Two rows showing `paths`, as a rebuild would make them.
    void show(const QStringList& first, const QStringList& second) {
        // makeItem is what sends the requests, so they appear in asked in tile order, first row
        // before second. The items are complete before the old rows are cleared.
        std::vector<SwitcherItem> a, b;
        for (const QString& p : first)
            a.push_back(built->part.makeItem(p));
        for (const QString& p : second)
            b.push_back(built->part.makeItem(p));
        built->needs.rows.clear();
        built->needs.rows.emplace_back("One", std::move(a), 0);
        built->needs.rows.emplace_back("Two", std::move(b), 1);
    }
    // The indices are not checked, so the tile must exist. The reference is good only until the
    // next show() replaces the rows.
    const SwitcherItem& tile(int row, int col) const {
        return built->needs.rows[size_t(row)].items[size_t(col)];
    }
};

TEST_F(Thumbnails, oneRequestPerFileAndEveryTileOfThatPathIsPatched) {
    const QString photo = test::writeFile("photo.jpg", "x");
    const QString other = test::writeFile("other.jpg", "y");
    // The plain icon is grey, so the blue seen later can only come from the answer.
    icons.paint(photo, Qt::gray);
    show({photo, other}, {photo});
    // Three tiles show two files: the second tile of the photo shares the request of the first.
    ASSERT_EQ(generator.asked.size(), 2u);
    EXPECT_EQ(generator.asked[0].path, photo);
    EXPECT_EQ(generator.asked[0].kind, ThumbnailKind::Thumbnail);
    EXPECT_EQ(generator.asked[0].pixelSize, platform::thumbnailPixelSize());
    EXPECT_FALSE(tile(0, 0).isThumbnail);

    // A rebuild while it is on its way asks for nothing more.
    show({photo, other}, {photo});
    EXPECT_EQ(generator.asked.size(), 2u);

    generator.answer(0, filled(Qt::blue));
    EXPECT_TRUE(tile(0, 0).isThumbnail);
    EXPECT_TRUE(tile(1, 0).isThumbnail);
    EXPECT_EQ(colorAt(tile(1, 0).icon, 16, {8, 8}), QColor(Qt::blue));
    EXPECT_FALSE(tile(0, 1).isThumbnail); // another file keeps its icon
    // The rows show it without a rebuild, by drawing again only its tiles.
    EXPECT_EQ(built->needs.count("rebuildRows"), 0);
    EXPECT_EQ(built->needs.count("redrawRows"), 0);
    EXPECT_EQ(built->needs.redrawn, (std::vector<TileRef>{{0, 0}, {1, 0}}));
    // Only the answered key leaves the set; the other file's request is still open and must go on
    // blocking a second one.
    EXPECT_TRUE(built->part.thumbnailsInProgress.contains(Q::thumbnailKey(other)));
    EXPECT_FALSE(built->part.thumbnailsInProgress.contains(Q::thumbnailKey(photo)));

    // The next rebuild takes it from the cache without asking.
    show({photo}, {});
    EXPECT_TRUE(tile(0, 0).isThumbnail);
    EXPECT_EQ(generator.asked.size(), 2u);
}

TEST_F(Thumbnails, foldersGetTheirIconWithoutTheThumbnailFlag) {
    QDir(env().home).mkpath("Folder");
    const QString folder = env().home + "/Folder";
    show({folder}, {});
    ASSERT_EQ(generator.asked.size(), 1u);
    EXPECT_EQ(generator.asked[0].kind, ThumbnailKind::Icon);
    generator.answer(0, filled(Qt::yellow));
    // The picture does replace the icon, but the flag stays off. In the cache its key starts with
    // icon|, which keeps it apart from a thumbnail under the same file key.
    EXPECT_FALSE(tile(0, 0).isThumbnail);
    EXPECT_EQ(colorAt(tile(0, 0).icon, 16, {8, 8}), QColor(Qt::yellow));
    EXPECT_TRUE(built->part.thumbnailCache.contains("icon|" + Q::thumbnailKey(folder)));
}

TEST_F(Thumbnails, noPictureIsAskedForOnceAndAChangedFileAsksAgain) {
    const QString notes = test::writeFile("notes.xyz", "text");
    show({notes}, {});
    // A null image is the generator's way of saying that there is no picture. The key is
    // remembered, so the next rebuild does not ask again.
    generator.answer(0, QImage());
    EXPECT_TRUE(built->part.thumbnailsUnavailable.contains(Q::thumbnailKey(notes)));
    EXPECT_FALSE(tile(0, 0).isThumbnail);
    show({notes}, {});
    EXPECT_EQ(generator.asked.size(), 1u);

    // The new time gives a new key, which the remembered failure does not cover.
    touchFile(notes, 10);
    show({notes}, {});
    ASSERT_EQ(generator.asked.size(), 2u);
    generator.answer(1, filled(Qt::green));
    EXPECT_TRUE(tile(0, 0).isThumbnail);
}

TEST_F(Thumbnails, theCacheKeepsTheNewestPictureOfEachPathAndStaysBounded) {
    const QString photo = test::writeFile("photo.jpg", "x");
    show({photo}, {});
    // Taken before the file is touched, because afterwards the same call returns the new key.
    const QString oldKey = Q::thumbnailKey(photo);
    generator.answer(0, filled(Qt::blue));
    touchFile(photo, 10);
    show({photo}, {});
    ASSERT_EQ(generator.asked.size(), 2u);
    generator.answer(1, filled(Qt::red));
    EXPECT_FALSE(built->part.thumbnailCache.contains(oldKey));
    EXPECT_TRUE(built->part.thumbnailCache.contains(Q::thumbnailKey(photo)));
    EXPECT_EQ(built->part.thumbnailCache.size(), 1);

    // Many paths: the oldest pictures and failures go first.
    const int many = Q::maxThumbnails + 10;
    // Answers go by position in asked, and two requests were made above, so the new ones start at
    // this offset.
    const size_t first = generator.asked.size();
    for (int i = 0; i < many; ++i)
        built->part.requestThumbnail(QString("/gone/%1").arg(i), QString("/gone/%1|0").arg(i),
                                     false);
    for (int i = 0; i < many; ++i)
        generator.answer(first + size_t(i), filled(Qt::white));
    // The photo and the new paths make eleven pictures more than the cache may hold, so the photo
    // and /gone/0 to /gone/9 have to go.
    EXPECT_EQ(built->part.thumbnailCache.size(), Q::maxThumbnails);
    EXPECT_FALSE(built->part.thumbnailCache.contains("/gone/0|0"));
    EXPECT_TRUE(built->part.thumbnailCache.contains(QString("/gone/%1|0").arg(many - 1)));

    const size_t next = generator.asked.size();
    for (int i = 0; i < many; ++i)
        built->part.requestThumbnail(QString("/none/%1").arg(i), QString("/none/%1|0").arg(i),
                                     false);
    for (int i = 0; i < many; ++i)
        generator.answer(next + size_t(i), QImage());
    // Failures are bounded by the same number but in a set of their own, where ten too many push
    // out /none/0 to /none/9.
    EXPECT_EQ(built->part.thumbnailsUnavailable.size(), Q::maxThumbnails);
    EXPECT_FALSE(built->part.thumbnailsUnavailable.contains("/none/0|0"));
}

TEST_F(Thumbnails, pipesAppsAndMissingItemsAskForNothingAndLateAnswersAreSafe) {
    const QString pipe = env().home + "/pipe.jpg";
    // Opening a pipe for reading waits until someone writes to it, so a request for this one could
    // hang. Its .jpg name makes sure that the kind of file is looked at, not just the suffix.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir(env().home).mkpath("Apps/Editor.app");
    show({pipe, env().home + "/Apps/Editor.app", env().home + "/gone.jpg"}, {});
    EXPECT_TRUE(generator.asked.empty());

    const QString photo = test::writeFile("photo.jpg", "x");
    show({photo}, {});
    built.reset(); // the answer comes after the part has gone
    // The generator still holds the callback from the destroyed part. It must notice that and do
    // nothing, since the cache and rows it would change no longer exist.
    generator.answer(0, filled(Qt::blue));
}

} // namespace
