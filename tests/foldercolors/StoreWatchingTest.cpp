/*
 * Checks how folder colours are written to and read from the settings, and how a FolderColorizer
 * keeps the stored entries and the folder icons in step with what lies on disk. A typical test
 * makes a real folder under the test home, hands it over with remember, changes the disk, then
 * reads the outcome from the store and from the fake icon service. File events arrive in real time
 * and have to be waited for, while the check timer and the delayed icon run on the fake scheduler
 * and move only with advance. checkAll and checkFolder work without startWatching.
 */
#include "foldercolors/FolderColorStore.h"
#include "foldercolors/FolderColorizer.h"
#include "platform/SettingsStore.h"
#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using test::env;

namespace {

// Makes a real folder with the listed files in it, all empty. Nothing is watched yet: that takes a
// later remember or a stored entry. The returned path is also the key under which the store and
// the fake icons know the folder.
QString makeWatchedFolder(const QString& name, const QStringList& files = {}) {
    const QString path = env().home + u'/' + name;
    QDir().mkpath(path);
    for (const QString& file : files) {
        QFile f(path + u'/' + file);
        f.open(QIODevice::WriteOnly);
    }
    return path;
}

// Reads the settings afresh at each call, so a test sees what was saved and not what a colorizer
// holds in memory.
QVariantMap stored() {
    return platform::SettingsStore::standard()
        .dictionary(FolderColorizer::storeKey)
        .value_or(QVariantMap());
}

// False stands for a stored false and for a missing entry alike, so it does not show by itself
// that the folder is still remembered.
bool sheetOf(const QString& folder) {
    return stored().value(folder).toMap().value(QStringLiteral("sheet")).toBool();
}

QString iconOf(const QString& folder) {
    return env().folderIcons->icons.value(folder);
}

} // namespace

TEST(FolderColorStore, writesColoursRoundedHalfAwayFromZero) {
    // 0.5 times 255 is 127.5, which goes up to 128, written 80; dropping the fraction would give
    // 7F.
    EXPECT_EQ(folderColorStore::colorText(QColor::fromRgbF(0.5f, 0, 1)), QStringLiteral("8000FF"));
    EXPECT_EQ(folderColorStore::colorText(QColor(0xFF3B30)), QStringLiteral("FF3B30"));
    // The products are 0.51, 254.49 and 76.5, which round to 1, 254 and 77, so 01, FE and 4D. The
    // first also shows that a small value keeps its leading zero.
    EXPECT_EQ(folderColorStore::colorText(QColor::fromRgbF(0.002f, 0.998f, 0.3f)),
              QStringLiteral("01FE4D"));
}

TEST(FolderColorStore, readsOnlyUnsigned32BitHexadecimalColours) {
    struct Case {
        QString text;
        std::optional<quint32> value;
    };
    // FFFFFFFF is the largest value that fits in 32 bits, and 1FFFFFFFF needs a 33rd, so it is
    // refused and not cut down. A plus sign is accepted, but a minus sign, a 0x prefix and a
    // leading space are not.
    const Case cases[] = {
        {QStringLiteral("FF3B30"), 0xFF3B30},        {QStringLiteral("ff3b30"), 0xFF3B30},
        {QStringLiteral("FFFFFFFF"), 0xFFFFFFFF},    {QStringLiteral("+10"), 0x10},
        {QStringLiteral("zz"), std::nullopt},        {QStringLiteral("-1"), std::nullopt},
        {QStringLiteral("1FFFFFFFF"), std::nullopt}, {QString(), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt},      {QStringLiteral(" 10"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(folderColorStore::parseColor(c.text), c.value) << c.text.toStdString();
}

TEST(FolderColorStore, aStoreOfAnotherShapeReadsEmptyAndStaysStored) {
    auto& settings = platform::SettingsStore::standard();
    // The first shape is no dictionary at all; the second is one, but its entry is a bare colour
    // text where a dictionary is expected.
    const QVariant shapes[] = {
        QVariant(QStringLiteral("not a dictionary")),
        QVariant(QVariantMap{{QStringLiteral("/a"), QStringLiteral("FF0000")}}),
    };
    for (const QVariant& shape : shapes) {
        settings.set(FolderColorizer::storeKey, shape);
        EXPECT_TRUE(folderColorStore::read(platform::SettingsStore::standard()).isEmpty());
        FolderColorizer colorizer(platform::services::current());
        colorizer.startWatching();
        // Gives the timer its chance to run. A check that took the unreadable store for an empty
        // one and saved it would wipe the value compared below.
        env().scheduler->advance(3);
        EXPECT_EQ(settings.object(FolderColorizer::storeKey), shape);
    }
}

TEST(FolderColorizer, hasContentsIgnoresTheFolderDressing) {
    struct Case {
        QStringList files;
        bool expected;
    };
    const Case cases[] = {
        {{}, false},
        {{QStringLiteral(".DS_Store"), QStringLiteral("Icon\r"), QStringLiteral(".hidden"),
          QStringLiteral(".directory")},
         false},
        {{QStringLiteral("Icon\r"), QStringLiteral("notes.txt")}, true},
        {{QStringLiteral("a")}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a folder of its own, case0, case1 and so on, because files left by an
        // earlier case would change the answer.
        const QString folder = makeWatchedFolder(QStringLiteral("case%1").arg(n++), c.files);
        EXPECT_EQ(FolderColorizer::hasContents(folder), c.expected)
            << c.files.join(u',').toStdString();
    }
    EXPECT_FALSE(FolderColorizer::hasContents(env().home + QStringLiteral("/missing")));
}

TEST(FolderColorizer, aFileAddedToAWatchedEmptyFolderBandsItsIcon) {
    const QString folder = makeWatchedFolder(QStringLiteral("Empty"));
    FolderColorizer colorizer(platform::services::current());
    colorizer.remember(folder, QColor(0xFF3B30));
    EXPECT_FALSE(sheetOf(folder));
    // remember alone is enough for the folder to count as watched, even before startWatching.
    EXPECT_TRUE(colorizer.isWatching(folder));
    colorizer.startWatching();
    QFile(folder + QStringLiteral("/new.txt")).open(QIODevice::WriteOnly);
    // The watcher's word: the icon is cleared and the store changes at once.
    ASSERT_TRUE(test::waitFor([&] { return sheetOf(folder); }));
    // Only the removal has happened so far. The banded icon is set by a delayed job, which has not
    // run after 0.2 virtual seconds but has after 0.4.
    EXPECT_EQ(env().folderIcons->calls, QStringList{QStringLiteral("remove ") + folder});
    EXPECT_EQ(stored().value(folder).toMap().value(QStringLiteral("color")),
              QStringLiteral("FF3B30"));
    env().scheduler->advance(0.2);
    EXPECT_TRUE(iconOf(folder).isEmpty());
    env().scheduler->advance(0.2);
    EXPECT_TRUE(iconOf(folder).endsWith(QStringLiteral("/Folder Icons/FF3B30 full.png")));
    EXPECT_TRUE(QFile::exists(iconOf(folder)));
}

// A folder the user has had for a while is looked into once and then known
// by its time: items coming and going change the time, and the check sees
// them at once.
TEST(FolderColorizer, theCheckSeesItemsComeAndGoInAnOldFolder) {
    const QString folder = makeWatchedFolder(QStringLiteral("Archive"));
    const timespec hourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    // The second of the two times is the modification time. It has to be set while the folder is
    // already made and still empty, since adding an item would bring it back to now.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
    FolderColorizer colorizer(platform::services::current());
    colorizer.remember(folder, QColor(0xFF3B30));
    colorizer.checkAll();
    // The second pass meets the folder with its time unchanged and must leave the flag as it was.
    colorizer.checkAll();
    EXPECT_FALSE(sheetOf(folder));
    QFile item(folder + QStringLiteral("/new.txt"));
    ASSERT_TRUE(item.open(QIODevice::WriteOnly));
    item.close();
    colorizer.checkAll();
    EXPECT_TRUE(sheetOf(folder));
    ASSERT_TRUE(item.remove());
    colorizer.checkAll();
    EXPECT_FALSE(sheetOf(folder));
}

TEST(FolderColorizer, twoQuickChangesSetOnlyTheLastIcon) {
    const QString folder = makeWatchedFolder(QStringLiteral("Busy"));
    FolderColorizer colorizer(platform::services::current());
    colorizer.remember(folder, QColor(0x007AFF));
    QFile file(folder + QStringLiteral("/x"));
    file.open(QIODevice::WriteOnly);
    // This check finds the file, clears the icon and plans the banded one. The next check finds
    // the folder empty again before that plan is due, so its plain icon must replace the planned
    // one: two removals but a single set.
    colorizer.checkFolder(folder);
    file.remove();
    colorizer.checkFolder(folder);
    env().scheduler->advance(1);
    EXPECT_EQ(env().folderIcons->calls,
              (QStringList{QStringLiteral("remove ") + folder, QStringLiteral("remove ") + folder,
                           QStringLiteral("set ") + folder}));
    EXPECT_TRUE(iconOf(folder).endsWith(QStringLiteral("/007AFF.png")));
    EXPECT_FALSE(sheetOf(folder));
    EXPECT_EQ(colorizer.saveCount(folder), 2);
}

TEST(FolderColorizer, aRenamedFolderIsForgottenWithinACheckAndKeepsItsIcon) {
    const QString folder = makeWatchedFolder(QStringLiteral("Old"), {QStringLiteral("a")});
    FolderColorizer colorizer(platform::services::current());
    colorizer.remember(folder, QColor(0x28CD41));
    // Put straight into the fake's map, so it leaves no trace in calls. The empty list at the end
    // then shows that forgetting a folder neither removes nor sets an icon.
    env().folderIcons->icons.insert(folder, QStringLiteral("/x.png"));
    colorizer.startWatching();
    ASSERT_TRUE(QDir().rename(folder, env().home + QStringLiteral("/New")));
    // The watcher tells of changes inside a folder, not of its own new name:
    // the timer finds it gone.
    env().scheduler->advance(3);
    EXPECT_FALSE(stored().contains(folder));
    EXPECT_FALSE(colorizer.isWatching(folder));
    EXPECT_TRUE(env().folderIcons->calls.isEmpty());
}

TEST(FolderColorizer, theTimerForgetsVanishedFoldersButKeepsThoseOnAbsentDrives) {
    test::FakeDrives drives;
    const QString gone = env().home + QStringLiteral("/Gone");
    const QString onStick = QStringLiteral("/Volumes/Stick/Photos");
    const QString relative = QStringLiteral("relative/path");
    const QVariantMap entry = folderColorStore::entry(QStringLiteral("FF0000"), false);
    const QString unparsable = makeWatchedFolder(QStringLiteral("Odd"), {QStringLiteral("a")});
    const QVariantMap odd = folderColorStore::entry(QStringLiteral("zz"), false);
    // Written directly because remember takes a QColor and could not store the text zz. The entry
    // for that folder also says false although the folder holds a file, so a check that did not
    // skip it would change the flag.
    folderColorStore::write(
        platform::SettingsStore::standard(),
        {{gone, entry}, {onStick, entry}, {relative, entry}, {unparsable, odd}});
    FolderColorizer colorizer(platform::services::current());
    colorizer.startWatching();
    env().scheduler->advance(3);
    // QMap gives its keys in sorted order, so the relative path comes after those that begin with
    // a slash.
    EXPECT_EQ(stored().keys(), (QStringList{onStick, unparsable, relative}));
    EXPECT_EQ(stored().value(unparsable), odd);
    EXPECT_TRUE(env().folderIcons->calls.isEmpty());
    // The drive comes back without the folder: now it is gone.
    drives.volumes = std::vector<platform::Volume>{{.path = QStringLiteral("/Volumes/Stick")}};
    env().scheduler->advance(3);
    EXPECT_EQ(stored().keys(), (QStringList{unparsable, relative}));
}

TEST(FolderColorizer, startingTwiceMakesOneTimer) {
    FolderColorizer colorizer(platform::services::current());
    colorizer.startWatching();
    // Counted after the first start, so that only what the second start adds can make a
    // difference.
    const int pending = env().scheduler->pendingCount();
    colorizer.startWatching();
    EXPECT_EQ(env().scheduler->pendingCount(), pending);
}
