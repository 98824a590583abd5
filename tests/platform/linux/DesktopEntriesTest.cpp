/*
 * Checks how desktop entries are parsed, cached, placed and given icons, using files written below
 * the test environment's home. The first tests hand bytes straight to the parser, the cache tests
 * rewrite files and read them again, and the later ones set up entries, pictures and icon themes
 * and compare the colour of a centre pixel. Places, the entry cache, Qt's icon theme and the main
 * thread's wait callback are shared by the whole process, so a test that changes one sets it again
 * at its end. Reading on a worker goes through one helper that waits for the result.
 */
#include "platform/DesktopEntries.h"

#include "platform/MainThreadCheck.h"
#include "platform/Places.h"
#include "platform/Workers.h"
#include "platform/linux/DesktopEntryCache.h"
#include "platform/linux/DesktopIcons.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QThreadPool>
#include <gtest/gtest.h>

using platform::parseDesktopEntry;

namespace {

TEST(DesktopEntries, namesFollowTheLocaleFromMostToLeastSpecific) {
    // With `sr_RS@latin` there is no name for the full locale, so language plus modifier,
    // `sr@latin`, gives Datoteke. `fr_FR.UTF-8` loses its encoding and its country before
    // `Name[fr]` matches. `de_DE` matches no bracketed name and ends at the plain `Name`.
    const QByteArray entry = "# comment\n\n[Desktop Entry]\nType=Application\n"
                             "Name=Files\nName[fr]=Fichiers\nName[fr_CA]=Fichiers CA\n"
                             "Name[sr@latin]=Datoteke\nIcon=org.gnome.Nautilus\n";
    struct Case {
        const char* locale;
        const char* name;
    };
    const Case cases[] = {
        {"fr_CA.UTF-8", "Fichiers CA"},
        {"fr_FR.UTF-8", "Fichiers"},
        {"fr", "Fichiers"},
        {"sr_RS@latin", "Datoteke"},
        {"de_DE", "Files"},
        {"C", "Files"},
        {"", "Files"},
    };
    for (const Case& c : cases) {
        const auto parsed = parseDesktopEntry(entry, QString::fromUtf8(c.locale));
        // Stops the test on a refused entry, since the next lines dereference the result.
        ASSERT_TRUE(parsed) << c.locale;
        EXPECT_EQ(parsed->name, QString::fromUtf8(c.name)) << c.locale;
        EXPECT_EQ(parsed->icon, "org.gnome.Nautilus");
        EXPECT_EQ(parsed->type, "Application");
    }
}

TEST(DesktopEntries, readsOnlyTheMainGroupAndItsEscapes) {
    // The file's text is `Two\sWords\\` followed by a blank: `\s` becomes a space, the doubled
    // backslash becomes one, and the blanks around the equals sign and at the line's end are
    // dropped with the carriage return. The first `Name` wins over `Second`.
    const auto parsed = parseDesktopEntry(
        "[Desktop Entry]\r\nName = Two\\sWords\\\\ \r\nNoDisplay=true\r\nHidden=false\r\n"
        "Name=Second\r\n[Desktop Action new]\r\nName=Action\r\nIcon=other\r\n",
        "C");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, "Two Words\\");
    // The one `Icon` key stands in the action's group, so it must not leak into the main entry.
    EXPECT_TRUE(parsed->icon.isEmpty());
    EXPECT_TRUE(parsed->noDisplay);
    EXPECT_FALSE(parsed->hidden);
}

TEST(DesktopEntries, theCacheGivesBackEveryKeyItRead) {
    // Each key its own value, so a value given back in another key's place shows.
    const QByteArray full = "[Desktop Entry]\nType=Application\nName=Editor\n"
                            "GenericName=Text Editor\nKeywords=text;notes;\nIcon=/i/editor.png\n"
                            "NoDisplay=true\nHidden=true\nMimeType=text/plain;text/x-c;\n"
                            "OnlyShowIn=GNOME;\nNotShowIn=KDE;Xfce;\nCategories=Utility;\n"
                            "Exec=editor %F\nTryExec=editor\nPath=/work\nTerminal=true\n"
                            "StartupWMClass=EditorWin\n";
    // Most keys are absent here, and `Exec` holds a text that could be taken for a flag, so absent
    // keys and texts must both survive the cache unchanged.
    const QByteArray sparse = "[Desktop Entry]\nName=Notes\nExec=true\n";
    const QByteArray listsOnly = "[Desktop Entry]\nName=Viewer\nCategories=Graphics;\n"
                                 "NotShowIn=GNOME;\n";
    const QByteArray otherType = "[Desktop Entry]\nType=Link\nName=Site\nURL=https://a.example\n";
    for (const QByteArray& bytes : {full, sparse, listsOnly, otherType}) {
        const QString path = test::writeFile(QStringLiteral("entries/a.desktop"), bytes);
        // All four contents go to the same path. Clearing first makes the next cached call read
        // the file instead of answering for the previous content.
        platform::xdg::clearDesktopEntryCache();
        // The uncached read is the reference: the whole entry is compared with it, once when the
        // cache is filled and once when it answers again.
        const auto read = platform::readDesktopEntry(path);
        ASSERT_TRUE(read) << bytes.constData();
        EXPECT_EQ(platform::xdg::cachedDesktopEntry(path), read) << "first read";
        EXPECT_EQ(platform::xdg::cachedDesktopEntry(path), read) << "kept";
    }
    // The file changed size: read again, though it may carry the same time.
    const QString path =
        test::writeFile(QStringLiteral("entries/a.desktop"), "[Desktop Entry]\nName=Renamed\n");
    // The cache is deliberately not cleared here, as noticing the change is what is tested. The
    // path last held the 58 bytes of the `Link` entry and now holds 29.
    ASSERT_TRUE(platform::xdg::cachedDesktopEntry(path));
    EXPECT_EQ(platform::xdg::cachedDesktopEntry(path)->name, QStringLiteral("Renamed"));
    test::writeFile(QStringLiteral("entries/a.desktop"), "no entry at all");
    // A file that stops being an entry must give nothing, not the `Renamed` entry kept from the
    // call before.
    EXPECT_EQ(platform::xdg::cachedDesktopEntry(path), std::nullopt);
    platform::xdg::clearDesktopEntryCache();
}

// Entries repeat their program, categories and types: the cache keeps each
// such text once for all of them.
TEST(DesktopEntries, theCacheKeepsRepeatedTextsOnce) {
    const QByteArray common = "Exec=shared-program %U\nCategories=Utility;Office;\n"
                              "MimeType=text/plain;\n";
    const QString first = test::writeFile(QStringLiteral("entries/first.desktop"),
                                          "[Desktop Entry]\nName=First\n" + common);
    const QString second = test::writeFile(QStringLiteral("entries/second.desktop"),
                                           "[Desktop Entry]\nName=Second\n" + common);
    // Both entries must be read afresh within this test, one after the other, for the second to
    // find the texts of the first.
    platform::xdg::clearDesktopEntryCache();
    const auto a = platform::xdg::cachedDesktopEntry(first);
    const auto b = platform::xdg::cachedDesktopEntry(second);
    ASSERT_TRUE(a && b);
    // Equal lists come first: they show that sharing is possible at all, and they keep the index
    // into the second list within its bounds below.
    ASSERT_EQ(a->categories, b->categories);
    ASSERT_EQ(a->mimeTypes, b->mimeTypes);
    // `isSharedWith` compares the buffers behind two strings, not their characters, so two
    // separate copies of the same text would fail here.
    EXPECT_TRUE(a->exec.isSharedWith(b->exec));
    for (qsizetype i = 0; i < a->categories.size(); ++i)
        EXPECT_TRUE(a->categories[i].isSharedWith(b->categories[i])) << i;
    EXPECT_TRUE(a->mimeTypes[0].isSharedWith(b->mimeTypes[0]));
    platform::xdg::clearDesktopEntryCache();
}

TEST(DesktopEntries, refusesWhatIsNoEntry) {
    // In order: nothing at all, a key before any group, a main group that is not the first group,
    // no name, an empty name, and plain garbage. The garbage needs its explicit length because it
    // starts with a null byte, where a C string would end and merely repeat the empty case.
    const QByteArray cases[] = {
        "",
        "Name=Loose\n",
        "[Other Group]\nName=X\n[Desktop Entry]\nName=Y\n",
        "[Desktop Entry]\nIcon=x\n",
        "[Desktop Entry]\nName=\n",
        QByteArray("\x00\xff\xfe garbage", 12),
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(parseDesktopEntry(bytes, "C")) << bytes.toStdString();
}

TEST(DesktopEntries, extensionsAndApplicationPlaces) {
    struct Case {
        const char* path;
        const char* extension;
    };
    // Only a dot inside the last component counts, and not one that starts or ends it: `.profile`
    // and `c.` have no extension, nor does `c` below `a.b`. A closing slash is ignored, so
    // `B.App/` gives `App` with its case kept.
    const Case cases[] = {{"/a/b.desktop", "desktop"},
                          {"/a/B.App/", "App"},
                          {"/a/.profile", ""},
                          {"/a.b/c", ""},
                          {"/a/c.", ""},
                          {"/", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::pathExtension(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.extension))
            << c.path;
}

TEST(DesktopEntries, anApplicationIsAnEntryInsideAnApplicationsFolder) {
    platform::Places places = platform::Places::linuxDesktop();
    // The second folder is spelled with `./` and a closing slash on purpose. It must still match
    // `/usr/share/applications/b.desktop`, so folders need the same cleaning as the paths compared
    // with them.
    places.applicationFolders = {QStringLiteral("/home/u/.local/share/applications"),
                                 QStringLiteral("/usr/share/./applications/")};
    platform::Places::setCurrent(places);
    struct Case {
        const char* path;
        bool application;
    };
    // Dots are resolved before the folder is compared: in `applications/x/../../a.desktop` the
    // first `..` cancels `x` and the second leaves the folder, so it is no application.
    // `..a.desktop` is an ordinary name and stays inside. `applications-old` shares the folder's
    // leading characters but not its whole component, and the extension matches in any case.
    const Case cases[] = {
        {"/home/u/.local/share/applications/a.desktop", true},
        {"/home/u/.local/share/applications/sub/a.desktop", true},
        {"/home/u/.local/share/applications/./a.desktop", true},
        {"/home/u/.local/share/applications//a.desktop", true},
        {"/home/u/.local/share/applications/..a.desktop", true},
        {"/home/u/.local/share/applications/../a.desktop", false},
        {"/home/u/.local/share/applications/x/../../a.desktop", false},
        {"/home/u/.local/share/applications.desktop", false},
        {"/usr/share/applications/b.desktop", true},
        {"/usr/share/applications-old/b.desktop", false},
        {"/usr/share/applications/b.txt", false},
        {"/usr/share/./applications/b.DESKTOP", true},
        {"/usr/share/b.desktop", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::isApplicationPath(QString::fromUtf8(c.path)), c.application) << c.path;
    // The current places outlive the test, so the macOS ones for the test home are put in again.
    platform::Places::setCurrent(platform::Places::macOS(test::env().home));
}

TEST(DesktopEntries, defaultBrowserIsReadFromTheUsersMimeappsList) {
    platform::Places::setCurrent(platform::Places::linuxDesktop());
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    red.save(test::env().home + "/browser.png");
    test::writeFile(".local/share/applications/org-example-browser.desktop",
                    "[Desktop Entry]\nType=Application\nName=Browser\nExec=browser\nIcon=" +
                        test::env().home.toUtf8() + "/browser.png\n");
    // Two traps precede the right answer. The association under `Added Associations` must not
    // count as the default, and `missing.desktop` has no entry file, so the search has to go on to
    // the next name in the list.
    test::writeFile(".config/mimeapps.list", "[Added Associations]\n"
                                             "x-scheme-handler/https=wrong.desktop;\n"
                                             "[Default Applications]\n"
                                             "x-scheme-handler/https=missing.desktop;"
                                             "org-example-browser.desktop;\n");
    const auto found = platform::xdg::defaultBrowserEntry();
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, test::env().home + "/.local/share/applications/org-example-browser.desktop");
    // Website tiles show that browser's own icon.
    platform::xdg::DesktopIcons icons;
    // The picture is plain red, so its centre pixel is enough to tell it from a fallback icon.
    EXPECT_EQ(icons.browserIcon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
    platform::Places::setCurrent(platform::Places::macOS(test::env().home));
}

TEST(DesktopEntries, websiteTilesHaveAPictureWithoutAnyBrowser) {
    platform::Places::setCurrent(platform::Places::linuxDesktop());
    // The only browser named has no entry written for it, so the icon must come from a fallback
    // that still draws something.
    test::writeFile(".config/mimeapps.list",
                    "[Default Applications]\nx-scheme-handler/https=missing.desktop;\n");
    platform::xdg::DesktopIcons icons;
    EXPECT_FALSE(icons.browserIcon().isNull());
    EXPECT_FALSE(icons.browserIcon().pixmap(32, 32).isNull());
    platform::Places::setCurrent(platform::Places::macOS(test::env().home));
}

TEST(DesktopEntries, aPictureFileIconIsReadAtTheSizeDrawnAndSharedByItsEntries) {
    platform::Places::setCurrent(platform::Places::linuxDesktop());
    // Twice as wide as high, so a result that was stretched to a square shows in its size.
    QImage picture(512, 256, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(test::env().home + "/wide.png"));
    // Past the bounds for outside pictures: drawn as nothing, never decoded.
    QImage giant(5000, 8, QImage::Format_ARGB32);
    giant.fill(Qt::green);
    ASSERT_TRUE(giant.save(test::env().home + "/giant.png"));
    // `qstrcmp` gives zero for equal texts, so `one` and `two` name the same wide picture and
    // `giant` alone names the giant one.
    for (const char* name : {"one", "two", "giant"})
        test::writeFile(
            QStringLiteral(".local/share/applications/%1.desktop").arg(name),
            "[Desktop Entry]\nType=Application\nName=A\nExec=a\nIcon=" + test::env().home.toUtf8() +
                (qstrcmp(name, "giant") ? "/wide.png\n" : "/giant.png\n"));
    platform::xdg::DesktopIcons icons;
    const QString apps = test::env().home + "/.local/share/applications/";
    const QIcon one = icons.fileIcon(apps + "one.desktop");
    const QIcon two = icons.fileIcon(apps + "two.desktop");
    // One icon for both entries: a view that keeps one picture per icon and
    // size keeps one for both tiles.
    EXPECT_EQ(one.cacheKey(), two.cacheKey());
    struct Case {
        int side;
        QSize made;
    };
    // The picture is fitted into the square asked for: 64 gives 64x32 and 128 gives 128x64. At
    // 1024 the result stays at the file's own 512x256, as enlarging it would add no detail.
    for (const Case k : {Case{64, {64, 32}}, Case{128, {128, 64}}, Case{1024, {512, 256}}}) {
        SCOPED_TRACE(k.side);
        // The explicit ratio of 1.0 keeps the screen's scale out of it, so the sizes compared are
        // plain pixels.
        const QPixmap drawn = one.pixmap(QSize(k.side, k.side), 1.0);
        EXPECT_EQ(drawn.size(), k.made);
        EXPECT_EQ(drawn.toImage().pixelColor(k.made.width() / 2, k.made.height() / 2),
                  QColor(Qt::blue));
        // The size the icon announces must agree with the pixmap it makes, or a caller laying out
        // by `actualSize` would place the picture wrongly.
        EXPECT_EQ(one.actualSize(QSize(k.side, k.side)), k.made);
    }
    const QIcon giantIcon = icons.fileIcon(apps + "giant.desktop");
    EXPECT_TRUE(giantIcon.pixmap(QSize(64, 64), 1.0).isNull());
    platform::Places::setCurrent(platform::Places::macOS(test::env().home));
}

// What the icon's reader gives on a worker, at `pixels`.
QImage readOnAWorker(const platform::Icons::PixelReader& read, int pixels) {
    // The worker writes to this local through a reference, which holds because `waitForDone`
    // returns only after the task has ended. It also means that the caller may read the image
    // without a lock.
    QImage got;
    platform::workers().start([&got, &read, pixels] { got = read(pixels); });
    platform::workers().waitForDone();
    return got;
}

TEST(DesktopEntries, iconsFromFilesAreReadOffTheMainThreadAndIconsInMemoryAreNot) {
    platform::Places::setCurrent(platform::Places::linuxDesktop());
    const QString home = test::env().home;
    QImage wide(512, 256, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(home + "/wide.png"));
    QImage giant(5000, 8, QImage::Format_ARGB32);
    giant.fill(Qt::green);
    ASSERT_TRUE(giant.save(home + "/giant.png"));
    // A theme of the test's own, as Qt is told of it.
    test::writeFile("icons/Testing/index.theme",
                    "[Icon Theme]\nName=Testing\nDirectories=48x48/apps\n\n"
                    "[48x48/apps]\nSize=48\nType=Fixed\n");
    QImage red(48, 48, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // `QImage::save` does not create folders, so the theme's folder has to exist first.
    QDir().mkpath(home + "/icons/Testing/48x48/apps");
    ASSERT_TRUE(red.save(home + "/icons/Testing/48x48/apps/quillomar-testing.png"));
    // Kept so that Qt's theme settings, which the whole process shares, can be put back after the
    // loop.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({home + "/icons"});
    QIcon::setThemeName(QStringLiteral("Testing"));
    const struct {
        const char* entry;
        QByteArray icon;
        QColor color; // invalid: nothing read
        QSize made;
    } cases[] = {
        {"wide", home.toUtf8() + "/wide.png", Qt::blue, {64, 32}},
        {"giant", home.toUtf8() + "/giant.png", {}, {}}, // past the bounds: never decoded
        {"themed", "quillomar-testing", Qt::red, {64, 64}},
    };
    platform::xdg::DesktopIcons icons;
    const QString apps = home + "/.local/share/applications/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        test::writeFile(QStringLiteral(".local/share/applications/%1.desktop").arg(c.entry),
                        "[Desktop Entry]\nType=Application\nName=A\nExec=a\nIcon=" + c.icon + "\n");
        const auto read = icons.pixelReader(icons.fileIcon(apps + c.entry + ".desktop"));
        // Even the giant picture has a reader: its refusal shows later, as a null image from the
        // worker, and not as an empty reader.
        ASSERT_TRUE(read);
        // Asked for 64 pixels, the wide picture gives 64x32, while the themed icon is scaled up
        // from its 48 pixel file to fill 64x64.
        const QImage image = readOnAWorker(read, 64);
        if (!c.color.isValid()) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        EXPECT_EQ(image.size(), c.made);
        EXPECT_EQ(image.pixelColor(c.made.width() / 2, c.made.height() / 2), c.color);
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(theme);
    // Pixels already in memory need no file read, so `pixelReader` returns an empty function and
    // the caller draws the icon directly.
    QPixmap inMemory(16, 16);
    inMemory.fill(Qt::black);
    EXPECT_FALSE(icons.pixelReader(QIcon(inMemory))) << "drawn as it is";
    platform::Places::setCurrent(platform::Places::macOS(home));
}

// A theme of the test's own holding one colour a name, as Qt is told of it;
// Qt's theme is put back when it ends.
struct ColouredTheme {
    struct Icon {
        const char* name;
        QColor color;
    };
    // These initialisers run before the constructor's body, so they hold the settings from before
    // the theme is changed.
    QStringList searchPaths = QIcon::themeSearchPaths();
    QString theme = QIcon::themeName();

    explicit ColouredTheme(std::initializer_list<Icon> icons) {
        const QString home = test::env().home;
        test::writeFile("icons/Coloured/index.theme",
                        "[Icon Theme]\nName=Coloured\nDirectories=48x48/any\n\n"
                        "[48x48/any]\nSize=48\nType=Fixed\n");
        QDir().mkpath(home + "/icons/Coloured/48x48/any");
        for (const Icon& icon : icons) {
            QImage picture(48, 48, QImage::Format_ARGB32);
            picture.fill(icon.color);
            // `EXPECT_TRUE` rather than `ASSERT_TRUE`, because the latter returns from the
            // function and cannot be used in a constructor.
            EXPECT_TRUE(picture.save(home + "/icons/Coloured/48x48/any/" + icon.name + ".png"));
        }
        QIcon::setThemeSearchPaths({home + "/icons"});
        QIcon::setThemeName(QStringLiteral("Coloured"));
    }
    ~ColouredTheme() {
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(theme);
    }
};

TEST(DesktopEntries, anItemsIconReadOffTheMainThreadIsTheOneItShowsTriedInTheSameOrder) {
    platform::Places::setCurrent(platform::Places::linuxDesktop());
    const QString home = test::env().home;
    // Each name has its own colour, so one centre pixel tells which name the search settled on.
    // The object must live to the end of the test, since its destructor puts back the earlier
    // theme.
    const ColouredTheme theme{
        {"quillomar-testing", Qt::red}, {"application-x-executable", Qt::green},
        {"text-x-generic", Qt::blue},   {"folder", Qt::yellow},
        {"image-png", Qt::cyan},        {"image-x-generic", Qt::magenta}};
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(home + "/picture.png"));
    // Writes an entry and returns its path, so that calling it inside the table below creates each
    // file before the loop runs.
    const auto entry = [](const char* name, const QByteArray& icon) {
        test::writeFile(QStringLiteral(".local/share/applications/%1.desktop").arg(name),
                        "[Desktop Entry]\nType=Application\nName=A\nExec=a\nIcon=" + icon + "\n");
        return test::env().home + "/.local/share/applications/" + name + ".desktop";
    };
    test::writeFile("notes.txt", "words");
    // The content is no picture, and the expected colour is still the one of `image-png`: the icon
    // follows the file's type and not its pixels.
    test::writeFile("photo.png", "not read");
    test::writeFile("photo.jpg", "not read");
    QDir().mkpath(home + "/Stuff");
    // Each row stops at a different step of the search. An entry whose icon is neither in the
    // theme nor on disk falls back to the executable's green. For `photo.jpg` the theme has no
    // `image-jpeg`, so `image-x-generic` gives magenta. A path that does not exist ends at the
    // generic text icon.
    const struct {
        QString path;
        QColor color;
    } cases[] = {
        {entry("themed", "quillomar-testing"), Qt::red},
        {entry("unthemed", "quillomar-nothing-such"), Qt::green}, // the generic application
        {entry("picture", home.toUtf8() + "/picture.png"), Qt::darkBlue},
        {entry("gone", home.toUtf8() + "/gone.png"), Qt::green},
        {home + "/notes.txt", Qt::blue},    // no text-plain: the generic text
        {home + "/photo.png", Qt::cyan},    // its type's own icon first
        {home + "/photo.jpg", Qt::magenta}, // no image-jpeg: the type's generic icon
        {home + "/Stuff", Qt::yellow},
        {home + "/nothing-here", Qt::blue},
    };
    platform::xdg::DesktopIcons icons;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Starts from the path alone, without an icon made first. The same path then goes through
        // `fileIcon`, and both ways must agree on the colour.
        const platform::Icons::PixelReader read = icons.fileIconReader(c.path);
        ASSERT_TRUE(read);
        const QImage image = readOnAWorker(read, 64);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelColor(32, 32), c.color);
        // The pixmap may have another size than the worker's image, so its centre is worked out
        // from its own width and height.
        const QImage shown = icons.fileIcon(c.path).pixmap(QSize(64, 64), 1.0).toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), c.color)
            << "what the icon shows on the main thread";
    }
    platform::Places::setCurrent(platform::Places::macOS(home));
}

TEST(DesktopEntries, makingAnItemsIconAsksQtsThemeNothingAndItsPixelsComeFromTheReader) {
    platform::Places::setCurrent(platform::Places::linuxDesktop());
    const QString home = test::env().home;
    const ColouredTheme theme{{"quillomar-testing", Qt::red}, {"folder", Qt::yellow}};
    test::writeFile(".local/share/applications/themed.desktop",
                    "[Desktop Entry]\nType=Application\nName=A\nExec=a\nIcon=quillomar-testing\n");
    test::writeFile("notes.txt", "words");
    QDir().mkpath(home + "/Stuff");
    const QStringList paths = {home + "/.local/share/applications/themed.desktop", home + "/Stuff",
                               home + "/notes.txt"};
    std::vector<platform::files::Look> looks;
    for (const QString& path : paths)
        looks.push_back(platform::files::look(path));
    // The desktop entry as the rows' looks leave it: in the entries' cache.
    ASSERT_TRUE(platform::xdg::cachedDesktopEntry(paths[0]));
    platform::xdg::DesktopIcons icons; // Qt's own icons, the last resort, are drawn here

    QStringList waits;
    // Collects the name of each reported wait. Both watched moments below write to the same list,
    // which must still be empty after the first.
    platform::mainthread::setOnWait([&waits](const char* what) { waits << what; });
    QList<QIcon> made;
    std::vector<platform::Icons::PixelReader> readers;
    {
        // As a rebuild's: the tiles' icons and the view's readers of them.
        platform::mainthread::Watched moment("rebuild");
        // Only the looks taken earlier and the cached entry are handed in, so making an icon and
        // its reader needs no look-up. The work is put off until the reader runs or the icon is
        // drawn.
        for (size_t i = 0; i < looks.size(); ++i) {
            made << icons.iconFor(paths[int(i)], looks[i]);
            readers.push_back(icons.pixelReader(made.last()));
        }
    }
    EXPECT_TRUE(waits.isEmpty()) << waits.join(u',').toStdString();

    // The theme has no text-x-generic nor unknown: Qt's own file icon, as
    // the icon shows when drawn here.
    const QColor colors[] = {Qt::red, Qt::yellow, {}};
    for (size_t i = 0; i < readers.size(); ++i) {
        SCOPED_TRACE(paths[int(i)].toStdString());
        ASSERT_TRUE(readers[i]);
        const QImage read = readOnAWorker(readers[i], 48);
        ASSERT_EQ(read.size(), QSize(48, 48));
        const QImage shown = made[int(i)].pixmap(QSize(48, 48), 1.0).toImage();
        if (colors[i].isValid()) {
            EXPECT_EQ(read.pixelColor(24, 24), colors[i]);
            EXPECT_EQ(shown.pixelColor(24, 24), colors[i]);
        } else {
            // Both sides are brought to one pixel format first, so that a mere difference in
            // storage does not count as a different picture.
            EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32),
                      shown.convertToFormat(QImage::Format_ARGB32));
        }
    }

    // An icon first drawn on the main thread asks Qt's theme then, and the
    // watch reports it.
    const QIcon browser = icons.browserIcon();
    {
        platform::mainthread::Watched moment("drag");
        EXPECT_FALSE(browser.pixmap(QSize(48, 48), 1.0).isNull());
    }
    // The callback refers to the local list, so it has to be removed before the test returns.
    platform::mainthread::setOnWait({});
    EXPECT_TRUE(waits.contains("icon theme look-up")) << waits.join(u',').toStdString();
    platform::Places::setCurrent(platform::Places::macOS(home));
}

} // namespace
