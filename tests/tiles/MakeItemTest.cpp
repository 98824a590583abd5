/*
 * Checks how the text of a pinned entry becomes a tile. makeItem() turns one entry into a tile
 * even if its file is gone, while makeItems() works on a whole row: it drops entries whose item is
 * missing and applies link names, running marks and drive sizes. The tests write real files under
 * the environment's home folder and compare names, URLs and single pixels of the icons. The first
 * fixture relies on the Mac's set of folders; LinuxTiles switches the process-wide set to the
 * Linux desktop's and puts the Mac's back afterwards.
 */
#include "platform/Places.h"
#include "support/TestEnvironment.h"
#include "tiles/FakeTilesNeeds.h"
#include "tiles/LaunchGroups.h"
#include "tiles/TileFakes.h"
#include "tiles/Websites.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using Q = TilesPart;
using test::env;
using tiles_test::colorAt;

namespace {

struct MakeItem : ::testing::Test {
    test::FakeTilesNeeds needs;
    TilesPart part{needs, needs, needs, platform::services::current()};
    tiles_test::FakeIcons icons;
    QString home;
    void SetUp() override { home = env().home; }
};

TEST_F(MakeItem, eachKindGetsItsNameIconAndUrl) {
    const QString file = test::writeFile("Docs/Report.pdf", "%PDF");
    const QString shortcut =
        test::writeFile("Links/site.url", "[InternetShortcut]\nURL=https://www.Site.example/x\n");
    const QString broken = test::writeFile("Links/broken.url", "no address");
    // Characters a URL escapes, which its path must give back unchanged.
    const QString odd = test::writeFile(QStringLiteral("Docs/a #1 %20 ?\u00e9.txt"), "x");
    const QString folder = home + "/Docs";
    const QString trash = home + "/.Trash";
    const QString cloud = home + "/Library/Mobile Documents/com~apple~CloudDocs";
    QDir(home).mkpath(".Trash");
    QDir(home).mkpath("Library/Mobile Documents/com~apple~CloudDocs");
    icons.paint(file, Qt::red);
    const QString group = *tiles::encodeGroup({"I", "Trip", {file}});

    struct Case {
        QString entry;
        QString name;
        QColor color; // centre of the icon; invalid: not checked
        // Null where the entry is no path: web addresses, groups and separators. A path has a URL
        // even if nothing exists there.
        std::optional<QUrl> url;
        bool separator;
    };
    // Several cases show fallbacks: a shortcut without an address takes its file name and the same
    // grey as a missing file, and a group that cannot be decoded is called "Launch Group". A
    // scheme in capitals still makes a web address.
    const Case cases[] = {
        {shortcut, "Site.example", Qt::cyan, QUrl::fromLocalFile(shortcut), false},
        {broken, "broken", Qt::gray, QUrl::fromLocalFile(broken), false},
        {"HTTPS://www.News.example/", "News.example", Qt::cyan, std::nullopt, false},
        {group, "Trip", Qt::red, std::nullopt, false},
        {"launchgroup:###", "Launch Group", QColor(), std::nullopt, false},
        {"separator:X", "", QColor(), std::nullopt, true},
        {trash, "Trash", Qt::darkGreen, QUrl::fromLocalFile(trash), false},
        {cloud + "/", "iCloud Drive", QColor(), QUrl::fromLocalFile(cloud + "/"), false},
        {file, "Report", Qt::red, QUrl::fromLocalFile(file), false},
        {odd, QStringLiteral("a #1 %20 ?\u00e9"), QColor(), QUrl::fromLocalFile(odd), false},
        {folder, "Docs", QColor(), QUrl::fromLocalFile(folder), false},
        {home + "/gone.txt", "gone", Qt::gray, QUrl::fromLocalFile(home + "/gone.txt"), false},
    };
    for (const Case& c : cases) {
        const SwitcherItem item = part.makeItem(c.entry);
        const std::string what = c.entry.toStdString();
        EXPECT_EQ(item.name, c.name) << what;
        EXPECT_EQ(item.pinnedPath, c.entry) << what;
        EXPECT_EQ(item.url(), c.url) << what;
        // What reads the path in place of the URL reads the same file.
        EXPECT_EQ(item.url() ? item.url()->toLocalFile() : QString(), item.filePath) << what;
        EXPECT_EQ(item.isSeparator, c.separator) << what;
        EXPECT_FALSE(item.isThumbnail) << what;
        EXPECT_FALSE(item.isRunning) << what;
        EXPECT_DOUBLE_EQ(item.iconScale, 1.0) << what;
        if (c.color.isValid()) {
            EXPECT_EQ(colorAt(item.icon, 128, {64, 64}), c.color) << what;
        }
    }
    // A separator has no picture; a damaged group shows the bare plate.
    EXPECT_TRUE(part.makeItem("separator:").icon.isNull());
    const QColor plate = colorAt(part.makeItem("launchgroup:%%").icon, 128, {64, 64});
    EXPECT_LT(plate.alpha(), 255);
    EXPECT_EQ(colorAt(part.makeItem(cloud).icon, 256, {2, 2}).alpha(), 0);

    // The flag alone picks the picture: the same path gave dark green in the table above and gives
    // dark red now.
    part.trashHasItems = true;
    EXPECT_EQ(colorAt(part.makeItem(trash).icon, 16, {8, 8}), QColor(Qt::darkRed));
}

TEST_F(MakeItem, aWebAddressIsNeverReadAsAShortcutFileWhateverItEnds) {
    // Relative to the working folder, these addresses also name files that
    // hold another site's address.
    const QString before = QDir::currentPath();
    // Set up before the folder changes, so the working folder is also put back for later tests
    // when an assertion ends this one early.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(home));
    // A file system reads the two slashes of an address as one, so these are the files that
    // opening the addresses as relative paths would hit.
    for (const char* name : {"https:/a.example/x.url", "https:/a.example/z.URL"})
        test::writeFile(name, "[InternetShortcut]\nURL=https://other.example/\n");
    // Shows that the trap works: taken as a path, the address does lead to the other site's text.
    ASSERT_EQ(tiles::webShortcutAddress("https://a.example/z.URL"), "https://other.example/");

    for (const QString address : {"https://a.example/x.url", "https://a.example/z.URL"}) {
        const SwitcherItem item = part.makeItem(address);
        EXPECT_EQ(item.name, "a.example") << address.toStdString();
        EXPECT_EQ(item.url(), std::nullopt) << address.toStdString();
        EXPECT_EQ(item.pinnedPath, address) << address.toStdString();
    }
}

TEST_F(MakeItem, cachedThumbnailsAndFolderIconsReplaceTheFileIcon) {
    const QString file = test::writeFile("photo.jpg", "x");
    QDir(home).mkpath("Folder");
    const QString folder = home + "/Folder";
    // The plain key holds a picture of the file's content and makes the tile a thumbnail; the key
    // with "icon|" in front holds a folder's icon and does not.
    part.thumbnailCache.insert(Q::thumbnailKey(file), tiles_test::solid(Qt::blue));
    part.thumbnailCache.insert("icon|" + Q::thumbnailKey(folder), tiles_test::solid(Qt::yellow));
    const SwitcherItem photo = part.makeItem(file);
    EXPECT_TRUE(photo.isThumbnail);
    EXPECT_EQ(colorAt(photo.icon, 16, {8, 8}), QColor(Qt::blue));
    const SwitcherItem dir = part.makeItem(folder);
    EXPECT_FALSE(dir.isThumbnail);
    EXPECT_EQ(colorAt(dir.icon, 16, {8, 8}), QColor(Qt::yellow));

    // A changed file has a new key, so the old picture no longer applies:
    // once its time moved, and once only its size changed (saved again
    // within one tick of a coarse file system clock).
    const QDateTime when = QFileInfo(file).lastModified();
    // An assertion that fails in here leaves just the lambda, not the test. Opening with WriteOnly
    // empties the file, so its new size is that of the bytes given.
    const auto rewrite = [&](const QByteArray& bytes, const QDateTime& stamp) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Still in QFile's buffer, the write would land at close and stamp the time again.
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    };
    // "y" is as long as the "x" it replaces, so the time alone tells the two versions apart.
    rewrite("y", when.addSecs(60));
    EXPECT_FALSE(part.makeItem(file).isThumbnail);
    part.thumbnailCache.insert(Q::thumbnailKey(file), tiles_test::solid(Qt::blue));
    EXPECT_TRUE(part.makeItem(file).isThumbnail);
    rewrite("longer", when.addSecs(60));
    // The stamp is the same as before this rewrite, so the thumbnail can only be lost through the
    // size, 6 bytes instead of 1.
    EXPECT_EQ(QFileInfo(file).lastModified(), when.addSecs(60));
    EXPECT_FALSE(part.makeItem(file).isThumbnail);
}

TEST_F(MakeItem, rowStepsDropGoneItemsAndApplyNamesRunningAndDriveSizes) {
    const QString app = home + "/Apps/Editor.app";
    const QString idle = home + "/Apps/Idle.app";
    QDir(home).mkpath("Apps/Editor.app");
    QDir(home).mkpath("Apps/Idle.app");
    const QString cloud = home + "/Library/Mobile Documents/com~apple~CloudDocs";
    QDir(home).mkpath("Library/Mobile Documents/com~apple~CloudDocs");
    CustomTab tab;
    // Nine of these twelve entries stay. The separator prefix is matched with its case, so
    // "Separator:capital" is taken for a path that does not exist, while the damaged group and the
    // bare separator stay because they name no file that could be missing.
    tab.paths = {"https://a.example",
                 "https://b.example",
                 "Separator:capital",
                 "separator:",
                 home + "/missing",
                 "launchgroup:bad",
                 app,
                 idle,
                 "/",
                 "/Volumes/Macintosh HD - Data",
                 cloud,
                 home + "/Apps/../Apps/Editor.app"};
    // An empty link name does not blank the tile; the name of the site is used instead.
    tab.linkNames =
        QMap<QString, QString>{{"https://a.example", "Alpha"}, {"https://b.example", ""}};
    tab.driveIconSize = "Small";
    const QSet<QString> running{app};

    const auto items = part.makeItems(tab, running);
    QStringList pinned, names;
    for (const auto& item : items) {
        pinned << *item.pinnedPath;
        names << item.name;
    }
    EXPECT_EQ(pinned, (QStringList{"https://a.example", "https://b.example",
                                   "separator:", "launchgroup:bad", app, idle, "/", cloud,
                                   home + "/Apps/../Apps/Editor.app"}));
    EXPECT_EQ(names[0], "Alpha");
    EXPECT_EQ(names[1], "b.example");
    EXPECT_TRUE(items[4].isRunning);
    EXPECT_FALSE(items[5].isRunning);
    EXPECT_TRUE(items[8].isRunning); // compared in standard form
    // "Small" gives 0.6 for the root folder and iCloud Drive, while an application in the same row
    // keeps 1.0. Once the size is reset below, the root folder gets 0.8.
    EXPECT_DOUBLE_EQ(items[6].iconScale, 0.6);
    EXPECT_DOUBLE_EQ(items[7].iconScale, 0.6);
    EXPECT_DOUBLE_EQ(items[4].iconScale, 1.0);

    tab.driveIconSize.reset();
    EXPECT_DOUBLE_EQ(part.makeItems(tab, {})[6].iconScale, 0.8);
}

TEST_F(MakeItem, oddPathsGiveTilesOrNoneWithoutHarm) {
    // A name that is not valid UTF-8 on disk reaches a row only in its
    // decoded form, which names no file.
    const QByteArray rawName = QFile::encodeName(home) + "/bad-\xff\xfe.txt";
    // Made with the system call because the bytes 0xff 0xfe would not survive in a QString, which
    // is how QFile takes its names.
    const int fd = ::open(rawName.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString decoded = QFile::decodeName(rawName);

    // A broken link and a folder that cannot be read.
    ASSERT_TRUE(QFile::link(home + "/nowhere", home + "/dangling"));
    QDir(home).mkpath("Locked");
    QFile::setPermissions(home + "/Locked", QFileDevice::Permissions());
    // Gives the owner access again however the test ends, also when the assertion on the pipe
    // further down fails.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(home + "/Locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
    });

    CustomTab tab;
    tab.paths = {decoded, home + "/dangling", home + "/Locked", "", "relative/path"};
    QStringList pinned;
    for (const auto& item : part.makeItems(tab, {})) {
        pinned << *item.pinnedPath;
        EXPECT_FALSE(item.name.isEmpty()) << item.pinnedPath->toStdString();
    }
    // The locked folder exists even though it cannot be listed, so it stays; the other four
    // entries are dropped.
    EXPECT_EQ(pinned, QStringList{home + "/Locked"});
    // Taken alone, the same paths still give a tile with a name and a picture: dropping is the
    // work of makeItems(), not of makeItem().
    for (const QString& path : {decoded, home + "/dangling"}) {
        const SwitcherItem item = part.makeItem(path);
        EXPECT_FALSE(item.name.isEmpty());
        EXPECT_FALSE(item.icon.isNull());
    }
    EXPECT_EQ(part.makeItem(home + "/dangling").name, "dangling");

    // A pipe under an application's name is never opened: reading it would
    // wait for a writer forever.
    const QString pipe = home + "/Pipe.app";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(part.makeItem(pipe).name, "Pipe");
    tab.paths = {pipe};
    EXPECT_EQ(part.makeItems(tab, {}).size(), 1u);
}

// The desktop's own filling: applications are desktop entries, and only those
// in the applications folders count.
struct LinuxTiles : ::testing::Test {
    test::FakeTilesNeeds needs;
    TilesPart part{needs, needs, needs, platform::services::current()};
    QString home;
    QString apps;
    void SetUp() override {
        home = env().home;
        // The part already exists when the places are switched, so these tests hold only as long
        // as it looks the places up at the time of a call.
        platform::Places::setCurrent(platform::Places::linuxDesktop());
        apps = home + "/.local/share/applications";
        ASSERT_TRUE(platform::Places::current().applicationFolders.contains(apps));
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        red.save(home + "/red.png");
    }
    // The places are process-wide, so the Mac's must return for other tests. GoogleTest runs
    // TearDown even when the assertion in SetUp fails.
    void TearDown() override { platform::Places::setCurrent(platform::Places::macOS(home)); }
};

TEST_F(LinuxTiles, desktopEntriesInApplicationFoldersAreApplications) {
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=ed %f\n"
                             "Icon=" +
                             QFile::encodeName(home) + "/red.png\n";
    // The same bytes in two folders, so a difference between the two tiles comes from the location
    // alone.
    const QString inside = test::writeFile(".local/share/applications/editor.desktop", entry);
    const QString outside = test::writeFile("Desktop/editor.desktop", entry);

    EXPECT_TRUE(tiles::isAppBundle(inside));
    EXPECT_FALSE(tiles::isAppBundle(outside));
    // This path begins with the applications folder but climbs three levels to the home folder and
    // ends at the outside file, so it has to be resolved before its folder is compared.
    EXPECT_FALSE(tiles::isAppBundle(apps + "/../../../Desktop/editor.desktop"));

    // An application is a plain file here, yet like any application it
    // never shows a file thumbnail.
    part.thumbnailCache.insert(Q::thumbnailKey(inside), tiles_test::solid(Qt::blue));
    const SwitcherItem app = part.makeItem(inside);
    EXPECT_EQ(app.name, "Text Editor");
    EXPECT_FALSE(app.isThumbnail);
    EXPECT_EQ(colorAt(app.icon, 32, {16, 16}), QColor(Qt::red));
    // Elsewhere it is only a file, named by its file name.
    EXPECT_EQ(part.makeItem(outside).name, "editor");
    EXPECT_NE(colorAt(part.makeItem(outside).icon, 32, {16, 16}), QColor(Qt::red));

    CustomTab tab;
    tab.paths = {inside, outside};
    // Both paths are handed in as running, yet the one outside gets no mark because it does not
    // count as an application.
    const auto items = part.makeItems(tab, {inside, outside});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].isRunning);
    EXPECT_FALSE(items[1].isRunning);
}

TEST_F(LinuxTiles, anEditedEntryIsReadAgain) {
    const QString path =
        test::writeFile(".local/share/applications/tool.desktop", "[Desktop Entry]\nName=Old\n");
    EXPECT_EQ(part.makeItem(path).name, "Old");
    test::writeFile(".local/share/applications/tool.desktop", "[Desktop Entry]\nName=Newer\n");
    EXPECT_EQ(part.makeItem(path).name, "Newer");
    // Hidden=true marks a desktop entry as deleted, so its Name no longer counts and the tile
    // falls back to the file name.
    test::writeFile(".local/share/applications/tool.desktop",
                    "[Desktop Entry]\nName=Gone\nHidden=true\n");
    EXPECT_EQ(part.makeItem(path).name, "tool");
}

TEST_F(LinuxTiles, brokenEntriesFallBackToTheFileName) {
    const QString empty = test::writeFile(".local/share/applications/empty.desktop", "");
    const QString noName =
        test::writeFile(".local/share/applications/noname.desktop", "[Desktop Entry]\nIcon=x\n");
    // This entry has a proper Name but is over 1 MiB long. The expected "huge" in small letters
    // shows that "Huge" was not taken from it.
    const QString huge = test::writeFile(".local/share/applications/huge.desktop",
                                         "[Desktop Entry]\nName=Huge\n" + QByteArray(1 << 20, '#'));
    for (const QString& path : {empty, noName, huge}) {
        const SwitcherItem item = part.makeItem(path);
        EXPECT_EQ(item.name, QFileInfo(path).completeBaseName());
        EXPECT_FALSE(item.icon.isNull());
    }
}

TEST_F(LinuxTiles, trashAndMountRootsComeFromTheDesktopsPlaces) {
    const auto& places = platform::Places::current();
    // The Mac's trash and cloud folders are ordinary paths under these places; the trash is the
    // Linux desktop's own folder.
    EXPECT_TRUE(tiles::isTrashFolder(places, home + "/.local/share/Trash/files"));
    EXPECT_FALSE(tiles::isTrashFolder(places, home + "/.Trash"));
    EXPECT_FALSE(
        tiles::isICloudDrive(places, home + "/Library/Mobile Documents/com~apple~CloudDocs"));
    EXPECT_FALSE(tiles::isICloudDrive(places, ""));
    // The same volume name counts under /mnt, a mount root of this desktop, and not under
    // /Volumes.
    EXPECT_TRUE(tiles::isBackupDataVolume(places, "/mnt/Macintosh HD - Data"));
    EXPECT_FALSE(tiles::isBackupDataVolume(places, "/Volumes/Macintosh HD - Data"));
    EXPECT_FALSE(places.applicationsFolder.isEmpty());
    // A folder tile gets an icon even without a desktop theme.
    QDir(home).mkpath("Folder");
    EXPECT_FALSE(part.makeItem(home + "/Folder").icon.isNull());
    EXPECT_FALSE(part.makeItem(test::writeFile("a.txt", "x")).icon.isNull());
}

} // namespace
