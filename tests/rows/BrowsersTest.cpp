/*
 * Builds installed browsers out of folders, .desktop files and mimeapps.list files in the test
 * home, then compares what is detected and which one is the default. The first test uses the macOS
 * layout, the second switches to Linux places through LinuxPlaces. In the Linux test the order of
 * steps matters: each default list is written after the previous answer was checked, and takes
 * precedence over what was there before.
 */
#include "FavoritesTestSupport.h"

#include <cstdlib>

using namespace favorites_test;

namespace {

using Kind = FavoritesReading::BrowserKind;

// Gives one line per browser, such as "Arc|company.thebrowser.Browser|-", where r means that its
// data can be read and - that it cannot. The order is kept, so comparing the lists also checks the
// sorting.
QStringList listed() {
    QStringList out;
    for (const auto& b : FavoritesReading::detectedBrowsers(places()))
        out << b.name + u'|' + b.bundleID + u'|' + (b.canRead() ? u'r' : u'-');
    return out;
}

// The smallest entry the tests need. The MIME list is put in as given, and callers pass it both
// with and without the closing semicolon.
QByteArray entry(const char* name, const char* mime) {
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nMimeType=" + mime +
           "\n";
}

// The Linux places of a home whose data folders all lie inside it, for the
// life of the object.
struct LinuxPlaces {
    // saved holds the old values in this same order, and the destructor matches the two by index.
    static constexpr const char* names[] = {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
                                            "XDG_CURRENT_DESKTOP"};
    // Nothing means that the variable was not set at all, which differs from being set to an empty
    // value.
    std::vector<std::optional<QByteArray>> saved;
    LinuxPlaces() {
        for (const char* name : names)
            saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                            : std::nullopt);
        const QByteArray home = test::env().home.toUtf8();
        setenv("XDG_DATA_DIRS", (home + "/usr/share").constData(), 1);
        setenv("XDG_CONFIG_DIRS", (home + "/etc/xdg").constData(), 1);
        // The desktop's name in lower case starts the name of its own defaults file, hence
        // test-mimeapps.list further down.
        setenv("XDG_CURRENT_DESKTOP", "Test", 1);
        // Comes last, so that the places are made with the variables already pointing into the
        // home.
        platform::Places::setCurrent(platform::Places::linuxDesktop());
    }
    ~LinuxPlaces() {
        for (size_t i = 0; i < saved.size(); ++i) {
            // A variable that was unset is removed again, because an empty one would still count
            // as set.
            if (saved[i])
                setenv(names[i], saved[i]->constData(), 1);
            else
                unsetenv(names[i]);
        }
    }
};

} // namespace

TEST(Browsers, macOSCatalogueInItsOrderThenOtherWebApplications) {
    EXPECT_TRUE(FavoritesReading::detectedBrowsers(places()).empty());
    EXPECT_FALSE(FavoritesReading::defaultBrowserID(platform::services::current()));
    for (const char* app : {"Arc.app", "Google Chrome.app", "Safari.app"})
        QDir().mkpath(test::env().home + "/Applications/" + app);
    // The folders were made in alphabetical order, yet Safari comes first: the order is the
    // catalogue's. A bare folder with the right name is enough for an application to be found.
    EXPECT_EQ(listed(), (QStringList{"Safari|com.apple.Safari|r", "Chrome|com.google.Chrome|r",
                                     "Arc|company.thebrowser.Browser|-"}));
    // Chrome is second in the list just checked. Its data folder is given although this test does
    // not create it.
    const auto chrome = FavoritesReading::detectedBrowsers(places()).at(1);
    EXPECT_EQ(
        chrome.kind,
        (Kind{Kind::chromium, {test::env().home + "/Library/Application Support/Google/Chrome"}}));
}

TEST(Browsers, linuxEntriesFromEveryPackagingAndTheDefault) {
    const LinuxPlaces linuxPlaces;
    const QString home = test::env().home;
    // Must come after LinuxPlaces has set the current places. The local name hides the function,
    // so the call is written with its namespace.
    const auto& places = favorites_test::places();
    const auto chromium = std::find_if(places.browsers.begin(), places.browsers.end(),
                                       [](const auto& b) { return b.name == "Chromium"; });
    ASSERT_NE(chromium, places.browsers.end());
    // One folder per packaging: the plain one, then Snap, then Flatpak.
    EXPECT_EQ(chromium->dataFolders,
              (QStringList{home + "/.config/chromium", home + "/snap/chromium/common/chromium",
                           home + "/.var/app/org.chromium.Chromium/config/chromium"}));
    for (const auto& b : places.browsers)
        EXPECT_TRUE(b.name != "Safari" && b.name != "Arc");

    // Firefox from Snap, Chromium from Flatpak, Brave as a Debian package (in
    // the user's folder and the system's), two other web applications, this
    // program and an entry that opens no web pages.
    test::writeFile("usr/share/applications/firefox_firefox.desktop",
                    entry("Firefox", "x-scheme-handler/https;"));
    test::writeFile(".local/share/flatpak/exports/share/applications/org.chromium.Chromium.desktop",
                    entry("Chromium", "text/html;x-scheme-handler/https;"));
    test::writeFile("usr/share/applications/brave-browser.desktop",
                    entry("Brave Web Browser", "x-scheme-handler/https"));
    test::writeFile(".local/share/applications/zz-web.desktop",
                    entry("Zed Web", "x-scheme-handler/https"));
    test::writeFile("usr/share/applications/aa-web.desktop",
                    entry("Aye Web", "x-scheme-handler/https"));
    // Has the same file name as the entry in the user's folder, which wins, so "Hidden twin"
    // appears nowhere.
    test::writeFile("usr/share/applications/zz-web.desktop",
                    entry("Hidden twin", "x-scheme-handler/https"));
    test::writeFile("usr/share/applications/com.corvanelabs.quillomar.desktop",
                    entry("Quillomar", "x-scheme-handler/https"));
    test::writeFile("usr/share/applications/editor.desktop", entry("Editor", "text/plain"));
    // Catalogue browsers come first and carry catalogue ids whatever their file is called. The
    // others follow with the file name as id, the user's folder before the system's, which puts
    // Zed before Aye. The replacement at the end makes the last expected id aa-web.desktop.
    EXPECT_EQ(listed(), (QStringList{"Firefox|org.mozilla.firefox|r", "Brave|com.brave.Browser|r",
                                     "Chromium|org.chromium.Chromium|r", "Zed Web|zz-web.desktop|-",
                                     "Aye Web|aye-web.desktop|-"}
                             .replaceInStrings("aye-web", "aa-web")));

    // The default: the first mimeapps.list that names an installed one, as a
    // catalogue id; without any, the first entry that opens web pages.
    EXPECT_EQ(FavoritesReading::defaultBrowserID(platform::services::current()), "zz-web.desktop");
    // A list in the system's folder is enough to replace the fallback to the first entry.
    test::writeFile("usr/share/applications/mimeapps.list",
                    "[Default Applications]\nx-scheme-handler/https=aa-web.desktop\n");
    EXPECT_EQ(FavoritesReading::defaultBrowserID(platform::services::current()), "aa-web.desktop");
    // The list in the user's configuration goes before the system's. Only the https line under
    // Default Applications decides: the added association and the http line are passed over. The
    // empty first item is skipped, and firefox_firefox.desktop is installed, so aa-web is not
    // reached.
    test::writeFile(".config/test-mimeapps.list",
                    "[Added Associations]\nx-scheme-handler/https=editor.desktop\n"
                    "[Default Applications]\nx-scheme-handler/http=brave-browser.desktop\n"
                    "x-scheme-handler/https=;firefox_firefox.desktop;aa-web.desktop\n");
    EXPECT_EQ(FavoritesReading::defaultBrowserID(platform::services::current()),
              "org.mozilla.firefox");
}
