/*
 * Checks how bookmark files of Chromium browsers, Safari and Firefox are turned into a list of bar
 * folders, each with its web links. Most tests write a file or database into the test's home
 * folder, read it and compare one line of text per folder. The same rules are checked for the
 * three kinds: links loose in the bar are left out, links of sub-folders join the bar folder above
 * them, and repeats and addresses other than web ones are dropped. Firefox databases are read
 * through a copy in a private temporary folder, and the fixture checks after each test that
 * nothing is left there.
 */
#include "FavoritesTestSupport.h"
#include "platform/plist/Plist.h"
#include "support/BrowserFiles.h"

#include <QFile>
#include <functional>
#include <sys/stat.h>

using namespace favorites_test;

namespace {

// EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing. A file
// that cannot be opened is reported and gives empty bytes.
QByteArray readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

using Kind = FavoritesReading::BrowserKind;

// This and the next function describe a browser whose data lies under one given root, for the
// tests that go through favoritesFolders rather than a single reader.
FavoritesReading::BrowserSource chromiumAt(const QString& root) {
    return {
        QStringLiteral("Chrome"), QStringLiteral("com.google.Chrome"), {Kind::chromium, {root}}};
}
FavoritesReading::BrowserSource firefoxAt(const QString& root) {
    return {
        QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"), {Kind::firefox, {root}}};
}

struct FavoritesReaders : ::testing::Test {
    // Points the reader's copies at a folder inside the test's home, which TearDown can then
    // search for leftovers.
    void SetUp() override { usePrivateTemporary(test::env().home + QStringLiteral("/run")); }
    // Nothing of a copy may stay behind.
    void TearDown() override {
        EXPECT_TRUE(QDir(privateTemporary())
                        .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
};

// Files in the shape each browser writes go through the matching reader. Besides the expected
// names and counts, each folder must carry the browser name it was read for and hold web links
// without repeats.
TEST_F(FavoritesReaders, filesAsBrowsersWriteThemGiveTheirBarFolders) {
    using namespace browserfiles;
    struct Case {
        const char* name;
        // A function and not a ready result, so that the reading happens inside the loop, under
        // the case's trace. The two Firefox cases also write to the same path, so each file has to
        // be written right before it is read.
        std::function<std::vector<Folder>()> read;
        QStringList folders; // "name: n" for each folder
    };
    const auto chromium = [](Chromium shape) {
        return [shape] { return FavoritesReading::chromiumFolders(chromiumBookmarks(shape), "B"); };
    };
    const auto safari = [](Safari shape, bool binary) {
        return [shape, binary] {
            const auto read = FavoritesReading::safariFolders(safariBookmarks(shape, binary), "B");
            // Safari's reader can also answer that the file is unreadable, which is not the same
            // as having no folders. That fails here, and the empty list then lets the loop go on.
            EXPECT_TRUE(read);
            return read.value_or(std::vector<Folder>());
        };
    };
    const auto firefox = [](Firefox shape) {
        return [shape] {
            const QString path = test::env().home + QStringLiteral("/ff/places.sqlite");
            EXPECT_TRUE(writeFirefoxPlaces(path, shape));
            return FavoritesReading::firefoxFolders(path, "B");
        };
    };
    const std::vector<Case> cases = {
        {"Chrome, nested folders",
         chromium(Chromium::nestedFolders),
         {"Folder A: 1", "Folder B: 2"}},
        {"Chromium, loose links only", chromium(Chromium::looseLinksOnly), {}},
        {"Brave on Windows", chromium(Chromium::braveOnWindows), {"linux: 2"}},
        {"Safari, binary", safari(Safari::withReadingList, true), {"Development: 8"}},
        {"Safari, XML", safari(Safari::withReadingList, false), {"Development: 8"}},
        {"Safari, fresh", safari(Safari::fresh, true), {}},
        {"Safari, empty folders", safari(Safari::emptyFolders, true), {"Development: 2"}},
        {"Firefox today", firefox(Firefox::current), {"Projects: 3", "News: 2"}},
        {"Firefox 3", firefox(Firefox::legacy), {}}, // no guid column: no toolbar to find
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const Folder& f : c.read()) {
            got << f.name + QStringLiteral(": ") + QString::number(f.links.size());
            EXPECT_EQ(f.browser, "B");
            // A set drops repeats, so equal sizes mean that no link is in the folder twice.
            EXPECT_EQ(QSet<QString>(f.links.begin(), f.links.end()).size(), f.links.size());
            for (const QString& link : f.links)
                EXPECT_TRUE(link.startsWith(QLatin1String("http"), Qt::CaseInsensitive));
        }
        // Compared as an ordered list, so folders in the wrong order fail as well.
        EXPECT_EQ(got, c.folders);
    }
    // The nested folders keep the browser's order, sub-folders in place.
    const auto nested =
        FavoritesReading::chromiumFolders(chromiumBookmarks(Chromium::nestedFolders), "B");
    // at() throws if the second folder is missing, where [] would read past the end.
    EXPECT_EQ(nested.at(1).links, (QStringList{"http://wikipedia.org/", "http://www.google.com/"}));
}

// Sub holds a link that A already has, so it counts once, at its first place, and the links of Sub
// stand where Sub stood, before /3. An empty folder name is kept as it is; a missing name or one
// that is not text becomes "Folder". Folders left without a usable link are dropped.
TEST_F(FavoritesReaders, chromiumBarRulesAndBadAddresses) {
    const QByteArray file = chromiumFile({
        url("https://loose.example/"), // loose in the bar: not read
        folder("A", {url("https://a.example/1"), url("javascript:alert(1)"),
                     folder("Sub", {url("HTTPS://A.EXAMPLE/CAPS"), url("https://a.example/1"),
                                    url("https://b.example/2")}),
                     url("https://a.example/3")}),
        folder("", {url("https://empty-name.example/")}),
        folder(QJsonValue(QJsonValue::Undefined), {url("https://no-name.example/")}),
        folder(QJsonValue(42), {url("https://odd-name.example/")}),
        folder("Only bad", {url("file:///etc/passwd"), url("data:text/html,x"), url("place:sort=8"),
                            url("https://two.example/\nhttps://lines.example/"),
                            url(QStringLiteral("https://nul.example/") + QChar(0) + "x")}),
        folder("Empty", {}),
    });
    // The second entry starts with a colon because that folder's name is empty.
    EXPECT_EQ(summary(FavoritesReading::chromiumFolders(file, "Chrome")),
              (QStringList{"A: https://a.example/1 HTTPS://A.EXAMPLE/CAPS https://b.example/2 "
                           "https://a.example/3",
                           ": https://empty-name.example/", "Folder: https://no-name.example/",
                           "Folder: https://odd-name.example/"}));

    // Broken or strange files give no folders and never throw.
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("{"), QByteArray("[]"), QByteArray("{\"roots\": []}"),
          QByteArray("{\"roots\": {\"bookmark_bar\": 3}}"),
          QByteArray("{\"roots\": {\"bookmark_bar\": {\"children\": {}}}}"),
          QByteArray("\xff\xfe\x00garbage", 10)})
        EXPECT_TRUE(FavoritesReading::chromiumFolders(bad, "C").empty()) << bad.toStdString();
}

TEST_F(FavoritesReaders, deepAndHugeChromiumFilesAreBounded) {
    // 100 levels: links below the depth limit are left out.
    QJsonObject deep = folder("L100", {url("https://deepest.example/")});
    // Built from the inside out: L100 is made first and each turn wraps it in the next folder up,
    // until L1 is the one in the bar. Each level has one link of its own.
    for (int level = 99; level >= 1; --level)
        deep = folder(QStringLiteral("L%1").arg(level),
                      {url(QStringLiteral("https://level%1.example/").arg(level)), deep});
    const auto folders = FavoritesReading::chromiumFolders(chromiumFile({deep}), "C");
    ASSERT_EQ(folders.size(), 1u);
    // The bar folder's own link plus one for each level below it that is still read, which is
    // where the + 1 comes from.
    EXPECT_EQ(folders[0].links.size(), FavoritesReading::maxFolderDepth + 1);
    EXPECT_FALSE(folders[0].links.contains("https://deepest.example/"));

    // 10,000 levels of text: refused by the parser, no crash.
    QByteArray text = "{\"roots\":{\"bookmark_bar\":{\"children\":[";
    // Written as text by hand, to reach a depth at which the parser itself gives up.
    for (int i = 0; i < 10000; ++i)
        text += "{\"type\":\"folder\",\"children\":[";
    // Each folder opened above needs its list and its object closed, so every "]" becomes "]}".
    // The text is then complete JSON, and its depth is the only reason to refuse it.
    text += QByteArray(10000, ']').replace("]", "]}");
    text += "]}}}";
    EXPECT_TRUE(FavoritesReading::chromiumFolders(text, "C").empty());

    // A file over the size limit, and a pipe, are not read at all.
    const QString root = test::env().home + QStringLiteral("/chrome");
    QDir().mkpath(root + QStringLiteral("/Default"));
    QDir().mkpath(root + QStringLiteral("/Profile 1"));
    QFile big(root + QStringLiteral("/Bookmarks"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(chromiumFile({folder("Big", {url("https://big.example/")})}));
    // One byte over the limit, the smallest size that must be refused.
    big.resize(FavoritesReading::maxBookmarksBytes + 1);
    big.close();
    // Opening a pipe for reading waits until someone writes to it, so a reader that did not check
    // the kind of file first would hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(root + "/Default/Bookmarks").constData(), 0600), 0);
    test::writeFile("chrome/Profile 1/Bookmarks",
                    chromiumFile({folder("P1", {url("https://p1.example/")})}));
    // Two of the three places cannot be used, and the third must still be read: one bad profile
    // does not stop the others.
    EXPECT_EQ(summary(*FavoritesReading::favoritesFolders(places(), chromiumAt(root))),
              QStringList{"P1: https://p1.example/"});
}

// The root's own file comes first, then Default, then the numbered profiles in text order, so
// "Profile 10" stands before "Profile 2". The guest and system profiles are left out.
TEST_F(FavoritesReaders, chromiumProfilesInTheirOrder) {
    const auto one = [](const char* name) {
        return chromiumFile({folder(name, {url(QStringLiteral("https://%1.example/").arg(name))})});
    };
    // Written in another order than the expected one, with Profile 2 before Profile 10 and Default
    // after both, so the order of creation cannot pass for the right one.
    test::writeFile("cr/Bookmarks", one("top"));
    test::writeFile("cr/Profile 2/Bookmarks", one("p2"));
    test::writeFile("cr/Profile 10/Bookmarks", one("p10"));
    test::writeFile("cr/Default/Bookmarks", one("default"));
    test::writeFile("cr/Guest Profile/Bookmarks", one("guest"));
    test::writeFile("cr/System Profile/Bookmarks", one("system"));
    QStringList names;
    const auto read =
        FavoritesReading::favoritesFolders(places(), chromiumAt(test::env().home + "/cr"));
    for (const Folder& f : *read)
        names << f.name;
    EXPECT_EQ(names, (QStringList{"top", "default", "p10", "p2"}));

    const auto missing =
        FavoritesReading::favoritesFolders(places(), chromiumAt(test::env().home + "/none"));
    // A browser folder that does not exist counts as read and empty. Safari's missing file, in the
    // next test, counts as unreadable.
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->empty());
}

// The same rules as for Chromium on a property list, and the difference between a file without a
// bar and one that cannot be read.
TEST_F(FavoritesReaders, safariBarFoldersAndUnreadableFile) {
    const auto leaf = [](const char* address) {
        return QVariantMap{{"WebBookmarkType", "WebBookmarkTypeLeaf"}, {"URLString", address}};
    };
    // An invalid title leaves the key out altogether, which is how the untitled folder is made. An
    // empty string still writes the key.
    const auto list = [](const QVariant& title, const QVariantList& children) {
        QVariantMap node{{"WebBookmarkType", "WebBookmarkTypeList"}, {"Children", children}};
        if (title.isValid())
            node.insert("Title", title);
        return node;
    };
    const QVariantMap bar =
        list("BookmarksBar", {list("A", {leaf("https://a/1"), leaf("https://a/2"),
                                         list("B", {leaf("https://b/1"), leaf("https://a/1")})}),
                              leaf("https://loose/"), list("", {leaf("http://e/")}),
                              list(QVariant(), {leaf("http://untitled/")}),
                              list("Bad", {leaf("ftp://x/"), leaf("javascript:void(0)")})});
    // Another list stands before the bar, so taking the first child for the bar would fail.
    const QVariantMap top{{"Children", QVariantList{list("History", {}), bar}}};
    const QByteArray bytes = *platform::plist::encode(top, platform::plist::Format::Binary);
    EXPECT_EQ(summary(*FavoritesReading::safariFolders(bytes, "Safari")),
              (QStringList{"A: https://a/1 https://a/2 https://b/1", ": http://e/",
                           "Folder: http://untitled/"}));

    // A file without a bar reads as no folders; one that is no property list
    // (or missing) as unreadable.
    const QVariantMap noBar{{"Children", QVariantList{list("BookmarksMenu", {})}}};
    const auto empty = FavoritesReading::safariFolders(
        *platform::plist::encode(noBar, platform::plist::Format::Xml), "Safari");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(FavoritesReading::safariFolders("not a plist", "Safari"));
    const FavoritesReading::BrowserSource safari{"Safari", "com.apple.Safari", {Kind::safari, {}}};
    // The source names no folder, so the reader looks in Safari's usual place under the test's
    // home. Once the file is written there, the same source gives its three folders.
    EXPECT_FALSE(FavoritesReading::favoritesFolders(places(), safari)); // the file is missing
    test::writeFile("Library/Safari/Bookmarks.plist", bytes);
    EXPECT_EQ(FavoritesReading::favoritesFolders(places(), safari)->size(), 3u);
}

// Three profile folders are read in name order: a.first has only a loose link, b.second has the
// folders, and c.no-database has nothing to open. The four folders expected all come from the
// second.
TEST_F(FavoritesReaders, firefoxToolbarFoldersFromACopy) {
    // Filled in the block below, so that the database object is gone before the reader opens the
    // file.
    const QString profile = test::env().home + QStringLiteral("/ff/b.second");
    {
        PlacesDb db(profile + QStringLiteral("/places.sqlite"));
        // The second argument is the place within the parent. A is added first but at place 1,
        // after the loose link at place 0, so the order of insertion is not the order in the bar.
        const qint64 a = db.folder(PlacesDb::toolbar, 1, "A");
        db.link(PlacesDb::toolbar, 0, "https://loose.example/");
        db.link(a, 0, "https://a.example/1");
        db.add(3, a, 1, nullptr); // a separator
        const qint64 sub = db.folder(a, 2, "Sub");
        db.link(sub, 0, "https://sub.example/");
        // Repeats a link that A has already, so the expected line for A shows it once.
        db.link(sub, 1, "https://a.example/1");
        db.link(a, 3, "HTTPS://CAPS.EXAMPLE/");
        // The title holds quotes and SQL words and is to be stored as plain text. None of the
        // folder's three addresses is a usable web link, the last one because of its line break,
        // so the folder is left out.
        const qint64 bad = db.folder(PlacesDb::toolbar, 2, "'); DROP TABLE moz_bookmarks; --");
        db.link(bad, 0, "place:type=6");
        db.link(bad, 1, "javascript:alert(1)");
        db.link(bad, 2, "https://ok.example/\nsecond line");
        // A null title comes out as "Folder", as a missing name does for Chromium.
        const qint64 untitled = db.folder(PlacesDb::toolbar, 3, nullptr);
        db.link(untitled, 0, "http://untitled.example/");
        // A cycle: a second row with the folder's id lies inside the folder.
        const qint64 loop = db.folder(PlacesDb::toolbar, 4, "Loop");
        db.link(loop, 0, "https://loop.example/");
        // Both %1 take the same number, so the row is its own parent. A walk down the folders must
        // still end and give the one link once.
        db.exec(QStringLiteral("INSERT INTO moz_bookmarks VALUES (%1, 2, NULL, %1, 1, 'x', 'y')")
                    .arg(loop)
                    .toUtf8());
        // 100 nested folders; only the first 64 levels below the bar folder count.
        qint64 parent = db.folder(PlacesDb::toolbar, 5, "Deep");
        // Each turn puts a link into the current folder and then goes into a new one beside it.
        // Deep holds deep1, and the 64 levels below it that count hold deep2 to deep65: 65 links.
        for (int level = 1; level <= 100; ++level) {
            db.link(parent, 0, QStringLiteral("https://deep%1.example/").arg(level).toUtf8());
            parent = db.folder(parent, 1, "deeper");
        }
    }
    PlacesDb(test::env().home + QStringLiteral("/ff/a.first/places.sqlite"))
        .link(PlacesDb::toolbar, 0, "https://only-loose.example/");
    QDir().mkpath(test::env().home + QStringLiteral("/ff/c.no-database"));

    const auto folders =
        *FavoritesReading::favoritesFolders(places(), firefoxAt(test::env().home + "/ff"));
    ASSERT_EQ(folders.size(), 4u);
    // The first three folders are compared in full; Deep is too long to write out and is checked
    // by name and count.
    EXPECT_EQ(summary({folders.begin(), folders.begin() + 3}),
              (QStringList{"A: https://a.example/1 https://sub.example/ HTTPS://CAPS.EXAMPLE/",
                           "Folder: http://untitled.example/", "Loop: https://loop.example/"}));
    EXPECT_EQ(folders[3].name, "Deep");
    EXPECT_EQ(folders[3].links.size(), FavoritesReading::maxFolderDepth + 1);
    EXPECT_EQ(folders[3].browser, "Firefox");
}

// Takes the file list and the bytes of the database before reading and compares them afterwards,
// so a reader that opened the original and left a file beside it, or wrote into it, would fail.
TEST_F(FavoritesReaders, firefoxReadsTheLogAndNeverTouchesTheOriginal) {
    const QString folder = test::env().home + QStringLiteral("/profile");
    // This connection stays open to the end of the test. SQLite moves the log into the database
    // and removes it when the last connection closes, and there would be no log left to read.
    PlacesDb db(folder + QStringLiteral("/places.sqlite"), /*wal=*/true);
    const qint64 news = db.folder(PlacesDb::toolbar, 0, "News");
    db.link(news, 0, "https://news.example/");
    // Written since the last checkpoint: only the log holds it.
    ASSERT_TRUE(QFileInfo(folder + "/places.sqlite-wal").size() > 0);
    const auto before = QDir(folder).entryList(QDir::Files);
    const QByteArray original = readAll(folder + "/places.sqlite");

    EXPECT_EQ(summary(FavoritesReading::firefoxFolders(folder + "/places.sqlite", "Firefox")),
              QStringList{"News: https://news.example/"});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
    EXPECT_EQ(readAll(folder + "/places.sqlite"), original);

    // Held with an exclusive lock by the browser: the copy still reads.
    db.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;");
    // The lock holds for SQLite connections to the original; the reader copies the files and opens
    // the copy.
    EXPECT_EQ(FavoritesReading::firefoxFolders(folder + "/places.sqlite", "Firefox").size(), 1u);
    db.exec("COMMIT;");
}

// Each of these must give an empty list, without an exception or a wait. The fixture's check
// afterwards also covers the copies made on the way to a failure.
TEST_F(FavoritesReaders, brokenDatabasesGiveNoFolders) {
    const QString home = test::env().home;
    test::writeFile("bad/empty.sqlite", {});
    test::writeFile("bad/garbage.sqlite", QByteArray(8192, '\x5a'));
    ASSERT_TRUE(browserfiles::writeFirefoxPlaces(home + "/bad/whole.sqlite",
                                                 browserfiles::Firefox::current));
    QByteArray truncated = readAll(home + "/bad/whole.sqlite");
    // Makes sure that the cut below really takes something off. If the whole file were shorter,
    // truncate would leave it complete and the test would check nothing.
    ASSERT_GT(truncated.size(), 40000);
    truncated.truncate(40000);
    test::writeFile("bad/truncated.sqlite", truncated);
    // A database in its first state, then damaged by a single statement. The object lasts for this
    // one line.
    PlacesDb(home + "/bad/notoolbar.sqlite").exec("DELETE FROM moz_bookmarks WHERE id = 3");
    PlacesDb(home + "/bad/noplaces.sqlite").exec("DROP TABLE moz_places");
    // A reader that opened the pipe would wait for a writer that does not come. "missing" in the
    // list below is the one name for which nothing is made.
    ASSERT_EQ(mkfifo(QFile::encodeName(home + "/bad/pipe.sqlite").constData(), 0600), 0);
    for (const char* name :
         {"empty", "garbage", "truncated", "notoolbar", "noplaces", "pipe", "missing"})
        EXPECT_TRUE(
            FavoritesReading::firefoxFolders(home + "/bad/" + name + ".sqlite", "F").empty())
            << name;
}

// The copy holds the user's bookmarks, so the reader insists on a temporary folder that only its
// owner can enter, and gives no folders rather than use another.
TEST_F(FavoritesReaders, copiesOnlyIntoAPrivateFolderAndClearLeftovers) {
    PlacesDb db(test::env().home + QStringLiteral("/p/places.sqlite"));
    db.link(db.folder(PlacesDb::toolbar, 0, "F"), 0, "https://f.example/");
    const QString database = test::env().home + QStringLiteral("/p/places.sqlite");

    // A crash left a copy behind: it goes with the next read.
    const QString left = privateTemporary() + "/QuillomarFavorites-crash1";
    QDir().mkpath(left);
    // mkpath makes folders with the usual permissions, which may let others in. Without this line
    // the read below could be refused and the leftover would stay.
    QFile::setPermissions(privateTemporary(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The same folder as above, written as a path from the test's home.
    test::writeFile("run/QuillomarFavorites-crash1/places.sqlite", "old");
    QFile::setPermissions(left, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(FavoritesReading::firefoxFolders(database, "F").size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(left));

    // A folder others may enter is not used, and neither is none at all.
    QFile::setPermissions(privateTemporary(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther);
    // The same database gave one folder a moment ago, so the empty answer comes from the
    // permissions alone.
    EXPECT_TRUE(FavoritesReading::firefoxFolders(database, "F").empty());
    QFile::setPermissions(privateTemporary(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    usePrivateTemporary(QString());
    EXPECT_TRUE(FavoritesReading::firefoxFolders(database, "F").empty());
    // TearDown asks for the private folder again, and an empty path would make it look in the
    // current directory.
    usePrivateTemporary(test::env().home + QStringLiteral("/run"));
}

// Folders holding a database come first, by name, then those that only profiles.ini knows.
// z.default is found both ways and listed once; m.empty and /nowhere have no database and are left
// out.
TEST_F(FavoritesReaders, firefoxProfilesFromFoldersAndProfilesIni) {
    const QString home = test::env().home;
    for (const char* name : {"z.default", "a.work", "m.empty"})
        QDir().mkpath(home + "/moz/" + name);
    // One byte will do, since this looks for the profiles and does not open their databases.
    test::writeFile("moz/z.default/places.sqlite", "x");
    test::writeFile("moz/a.work/places.sqlite", "x");
    test::writeFile("elsewhere/p/places.sqlite", "x");
    // The first profile's path counts from the browser's folder and the second is absolute, as
    // IsRelative says. The third has no such line.
    test::writeFile("moz/profiles.ini",
                    "[Profile0]\nName=default\nIsRelative=1\nPath=z.default\n\n[Profile1]\n"
                    "IsRelative=0\nPath=" +
                        (home + "/elsewhere/p").toUtf8() + "\n[Profile2]\nPath=/nowhere\n");
    EXPECT_EQ(FavoritesReading::firefoxProfiles(home + "/moz"),
              (QStringList{home + "/moz/a.work", home + "/moz/z.default", home + "/elsewhere/p"}));
}

} // namespace
