/*
 * Checks how the entries of a dock are read from two sources: a preferences file in binary or XML
 * plist form, and the favourites of the GNOME desktop as the gsettings tool gives them. Both end
 * in lists of items with an optional tile type and an optional location. The middle tests take the
 * steps singly, with malformed input: building the lists, turning a location into a local path and
 * parsing a printed string array. The last test runs the real tools on a schema compiled in a
 * temporary folder, and is skipped where they are not installed.
 */
#include "platform/Dock.h"

#include "platform/Places.h"
#include "platform/Process.h"
#include "platform/linux/GnomeFavorites.h"
#include "platform/plist/Plist.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The location lies three levels down, under tile-data, file-data and _CFURLString. The tests for
// wrong shapes below break this chain at different levels.
QVariantMap fileTile(const QString& url, const QString& type = "file-tile") {
    return {{"tile-type", type},
            {"tile-data",
             QVariantMap{{"file-label", "x"},
                         {"file-data",
                          QVariantMap{{"_CFURLString", url}, {"_CFURLStringType", qint64(15)}}}}}};
}

// Has tile-data but no file-data, so the item read from it keeps its type and has no location.
QVariantMap spacer() {
    return {{"tile-type", "small-spacer-tile"}, {"tile-data", QVariantMap{{"file-label", ""}}}};
}

// Turns items into pairs that can be compared as a whole, with "-" for a missing type or location.
std::vector<std::pair<QString, QString>> flat(const std::vector<DockItem>& items) {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& i : items)
        out.emplace_back(i.tileType.value_or("-"), i.location.value_or("-"));
    return out;
}

TEST(Dock, theTwoListsOfAPreferencesFile) {
    const QVariantMap prefs{
        {"persistent-apps", QVariantList{fileTile("file:///Applications/App%20Store.app/"),
                                         spacer(), fileTile("/Applications/Mail.app")}},
        {"persistent-others",
         QVariantList{fileTile("file:///Users/me/Downloads/", "directory-tile")}},
        {"recent-apps", QVariantList{fileTile("file:///Applications/Other.app/")}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("com.apple.dock.plist");
    // Both formats are written to the same path, so the reader has to tell them apart by content.
    // Opening with WriteOnly empties the file first, and nothing of the binary form is left under
    // the XML.
    for (const auto format : {plist::Format::Binary, plist::Format::Xml}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*plist::encode(prefs, format));
        file.close();
        const auto lists = DockPreferencesFile(path).read();
        ASSERT_TRUE(lists);
        using P = std::vector<std::pair<QString, QString>>;
        // Locations stay as they were written: "%20" is not decoded at this stage and a plain path
        // is kept too. The entry under recent-apps must appear in neither list.
        EXPECT_EQ(flat(lists->apps), (P{{"file-tile", "file:///Applications/App%20Store.app/"},
                                        {"small-spacer-tile", "-"},
                                        {"file-tile", "/Applications/Mail.app"}}));
        EXPECT_EQ(flat(lists->others), (P{{"directory-tile", "file:///Users/me/Downloads/"}}));
    }
    // Truncated, empty and missing files are unreadable.
    QFile file(path);
    const QByteArray whole = *plist::encode(prefs, plist::Format::Binary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A binary plist has its trailer at the end, so the first half alone cannot be decoded.
    file.write(whole.left(whole.size() / 2));
    file.close();
    EXPECT_FALSE(DockPreferencesFile(path).read());
    EXPECT_FALSE(DockPreferencesFile(dir.filePath("none")).read());
    // A folder in place of the file gives no lists either.
    EXPECT_FALSE(DockPreferencesFile(dir.path()).read());
}

TEST(Dock, listsOfTheWrongShapeGiveNothing) {
    struct Case {
        const char* what;
        QVariant apps;
        size_t count;
    };
    // count is the number of items expected. One entry that is not a dictionary empties the whole
    // list, even with a good tile before it; a dictionary that lacks a usable location still
    // counts as an item, just without the location.
    const Case cases[] = {
        {"a dictionary for the array", QVariantMap{{"a", fileTile("/A.app")}}, 0},
        {"a string among the items", QVariantList{fileTile("/A.app"), "oops"}, 0},
        {"no tile-data", QVariantList{QVariantMap{{"tile-type", "file-tile"}}}, 1},
        {"a numeric location",
         QVariantList{QVariantMap{
             {"tile-data", QVariantMap{{"file-data", QVariantMap{{"_CFURLString", 5}}}}}}},
         1},
        {"file-data a string",
         QVariantList{QVariantMap{{"tile-data", QVariantMap{{"file-data", "/A.app"}}}}}, 1},
        {"missing", QVariant(), 0},
    };
    for (const Case& c : cases) {
        const auto lists = dock::listsFrom(QVariantMap{{"persistent-apps", c.apps}});
        ASSERT_EQ(lists.apps.size(), c.count) << c.what;
        // The first item may be looked at only when one is expected, since indexing an empty
        // vector is undefined.
        if (c.count) {
            EXPECT_FALSE(lists.apps[0].location) << c.what;
        }
    }
    // The root itself may be of the wrong type; an array there gives empty lists.
    EXPECT_TRUE(dock::listsFrom(QVariantList{}).apps.empty());
}

TEST(Dock, locationsBecomePathsOnlyWhenLocal) {
    struct Case {
        const char* location;
        std::optional<QString> path;
    };
    // A trailing slash is dropped except from the root itself. Percent escapes are decoded, so
    // "Down%2Floads" becomes two path parts, "Down/loads". The scheme may be in any case, and the
    // host must be empty or localhost. Relative paths and a decoded NUL, which no file path can
    // contain, give nothing.
    const Case cases[] = {
        {"/Applications/Mail.app/", "/Applications/Mail.app"},
        {"file:///Applications/App%20Store.app/", "/Applications/App Store.app"},
        {"file://localhost/Users/me/Down%2Floads/", "/Users/me/Down/loads"},
        {"FILE:///x", "/x"},
        {"file:///", "/"},
        {"file://server/share/x", std::nullopt},
        {"https://example.com/x", std::nullopt},
        {"smb://host/x", std::nullopt},
        {"relative/path", std::nullopt},
        {"file:relative", std::nullopt},
        {"file:///a%00b", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dock::locationPath(QString::fromUtf8(c.location)), c.path) << c.location;
}

TEST(Dock, gsettingsStringArrays) {
    struct Case {
        const char* text;
        std::optional<QStringList> strings;
    };
    // An empty array is a valid answer and differs from nullopt, which means the text could not be
    // parsed. The "@as" prefix is accepted before an empty array and refused before a filled one.
    // Escaped quotes and backslashes are resolved, while "\n" within a string is refused, as are a
    // trailing comma and a missing one.
    const Case cases[] = {
        {"@as []\n", QStringList{}},
        {"[]", QStringList{}},
        {"['org.gnome.Nautilus.desktop', 'firefox-esr.desktop']\n",
         QStringList{"org.gnome.Nautilus.desktop", "firefox-esr.desktop"}},
        {"[\"it's.desktop\", 'q\\'s.desktop', 'b\\\\s']",
         QStringList{"it's.desktop", "q's.desktop", "b\\s"}},
        {"['a',]", std::nullopt},
        {"['a' 'b']", std::nullopt},
        {"['a\\n']", std::nullopt},
        {"['unterminated]", std::nullopt},
        {"[1, 2]", std::nullopt},
        {"@as ['a']", std::nullopt},
        {"'a'", std::nullopt},
        {"No such schema “org.gnome.shell”", std::nullopt},
        {"", std::nullopt},
        {"[", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dock::parseStringArray(QByteArray(c.text)), c.strings) << c.text;
}

// gsettings itself, on a schema compiled here and the memory backend.
TEST(Dock, favouritesOfTheDesktopThroughGsettings) {
    const QString compiler = "/usr/bin/glib-compile-schemas";
    if (!QFileInfo("/usr/bin/gsettings").isExecutable() || !QFileInfo(compiler).isExecutable())
        GTEST_SKIP() << "gsettings is not installed";
    QTemporaryDir dir;
    const QString schemas = dir.filePath("schemas");
    QDir().mkpath(schemas);
    QFile schema(schemas + "/org.gnome.shell.gschema.xml");
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
    // Of the four default favourites two can be found: gone.desktop has no file, and
    // ../etc.desktop would lead out of the applications folder.
    schema.write(R"(<schemalist><schema id="org.gnome.shell" path="/org/gnome/shell/">
<key name="favorite-apps" type="as"><default>['mail.desktop', 'gone.desktop',
'kde-editor.desktop', '../etc.desktop']</default></key></schema></schemalist>)");
    schema.close();
    // gsettings reads compiled schemas, not the XML, so this has to succeed before it is asked
    // anything.
    ASSERT_TRUE(runTool(compiler, {schemas}, 10).succeeded());

    Places places = test::env().places;
    // The lookup is confined to the folder filled below, so that applications installed on the
    // machine cannot change the result.
    places.applicationFolders = {dir.filePath("apps")};
    places.dockPreferences.clear();
    Places::setCurrent(places);
    QDir().mkpath(dir.filePath("apps/kde"));
    for (const char* name : {"apps/mail.desktop", "apps/kde/editor.desktop"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=App\nExec=app\n");
    }
    // Only the schema made here: none of the machine's.
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dir.filePath("nothing")));
    // The memory backend starts without stored values, so the schema's defaults are what is read,
    // whatever the user has set.
    qputenv("GSETTINGS_BACKEND", "memory");
    qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(schemas));
    xdg::GnomeFavorites favourites;
    const auto lists = favourites.read();
    qunsetenv("GSETTINGS_SCHEMA_DIR");
    ASSERT_TRUE(lists);
    // The two that were found keep the order of the favourites.
    ASSERT_EQ(lists->apps.size(), 2u);
    EXPECT_EQ(lists->apps[0].location, dir.filePath("apps/mail.desktop"));
    // A hyphen in a desktop file id can stand for a subfolder, so kde-editor.desktop is found as
    // kde/editor.desktop.
    EXPECT_EQ(lists->apps[1].location, dir.filePath("apps/kde/editor.desktop"));
    EXPECT_TRUE(lists->others.empty());

    // Without the schema, or without gsettings, there is nothing to read.
    qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(dir.filePath("nothing")));
    // The same object is asked again and must not answer from its earlier read.
    EXPECT_FALSE(favourites.read());
    qunsetenv("GSETTINGS_SCHEMA_DIR");
    qunsetenv("GSETTINGS_BACKEND");
    qputenv("XDG_DATA_DIRS", dataDirs);
    // The constructor is given a path for the tool at which nothing exists, so it cannot be
    // started.
    EXPECT_FALSE(xdg::GnomeFavorites(dir.filePath("gsettings")).read());
}

} // namespace
