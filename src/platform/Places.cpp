/*
 * Describes where things lie on a Mac as plain data built from the home folder, and hands the
 * filling in use to any thread. macOS() sets the base folders first, derives others from them, and
 * ends with fillSearchFacts, which reads the home and cloud folders already set. setCurrent keeps
 * a copy for the life of the process and publishes its address twice: in the services record,
 * which of() reads, and in an atomic pointer, which current() reads. Both readers fall back to the
 * Linux filling when no places are set.
 */
#include "platform/Places.h"

#include "platform/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <deque>
#include <mutex>

namespace platform {

// Matches the folder anywhere in the path, so "/Users/u/Applications/Quillomar.app" counts as well
// as "/Applications/Quillomar.app". The closing slash is needed: "/Applications" alone does not
// match.
bool Places::isInstalledBundle(const QString& bundlePath) {
    return bundlePath.contains(QStringLiteral("/Applications/"));
}

bool Places::isInstalledExecutable(const QString& path, const QString& home) {
    if (!path.startsWith(u'/'))
        return false;
    // Cleaned before comparing so that ".." cannot fake a root: "/usr/../tmp/quillomar" becomes
    // "/tmp/quillomar" and matches none.
    const QString clean = QDir::cleanPath(path);
    QStringList roots{QStringLiteral("/usr/"), QStringLiteral("/opt/")};
    // An empty home would otherwise add the root "/.local/bin/", which is no user's folder. The
    // roots end in a slash so that "/optional/x" is not taken for something under "/opt/".
    if (!home.isEmpty() && home != QStringLiteral("/"))
        roots << QDir::cleanPath(home) + QStringLiteral("/.local/bin/");
    for (const QString& root : roots)
        if (clean.startsWith(root))
            return true;
    return false;
}

// Expects `home` without a closing slash, since the paths are made by appending to it: "/Users/u"
// gives "/Users/u/.Trash". Later steps read fields set by earlier ones, so the order of the
// assignments matters.
Places Places::macOS(const QString& home) {
    Places p;
    p.home = home;
    p.applicationFolders = {QStringLiteral("/Applications"), QStringLiteral("/System/Applications"),
                            home + QStringLiteral("/Applications")};
    p.applicationExtension = QStringLiteral(".app");
    p.volumeRoots = {QStringLiteral("/Volumes/")};
    p.trashFolder = home + QStringLiteral("/.Trash");
    p.cloudFolder = home + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs");
    p.applicationSupport = home + QStringLiteral("/Library/Application Support/Quillomar");
    p.preferencesFolder = home + QStringLiteral("/Library/Preferences");
    p.settingsDomain = QStringLiteral("com.corvanelabs.quillomar");
    p.settingsFile = p.preferencesFolder + QStringLiteral("/com.corvanelabs.quillomar.plist");
    p.applicationsInFoldersOnly = false;
    p.applicationsFolder = QStringLiteral("/Applications");
    p.cloudFolderSuffix = QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs");
    p.cloudFolderName = QStringLiteral("iCloud Drive");
    // Mobile Documents lies inside the home Library that indexSkipped names next, so it is listed
    // as a place of its own besides the home folder.
    p.indexedPlaces = {home, QStringLiteral("/Applications"), QStringLiteral("/Users/Shared"),
                       home + QStringLiteral("/Library/Mobile Documents")};
    p.indexSkipped = {home + QStringLiteral("/Library")};
    p.dragFileTypes = {QStringLiteral("public.file-url"), QStringLiteral("NSFilenamesPboardType"),
                       QStringLiteral("com.apple.NSFilePromiseItemMetaData")};
    p.dragLinkTypes = {QStringLiteral("public.url"), QStringLiteral("WebURLsWithTitlesPboardType"),
                       QStringLiteral("Apple URL pasteboard type")};
    p.stayOpenBuiltIn = {QStringLiteral("trash"), QStringLiteral("com.apple.systempreferences"),
                         QStringLiteral("com.apple.calculator")};

    using F = Browser::Format;
    const QString support = home + QStringLiteral("/Library/Application Support/");
    const auto chromium = [&](const char* folder) {
        return QStringList{support + QLatin1String(folder)};
    };
    // Firefox-style browsers get the Profiles folder below their own, so "zen" gives "Application
    // Support/zen/Profiles" in the home Library, while the Chromium kind gets the browser's folder
    // itself.
    const auto firefox = [&](const char* folder) {
        return QStringList{support + QLatin1String(folder) + QStringLiteral("/Profiles")};
    };
    // Safari and Arc carry no data folders: Safari's bookmarks file is set by itself in
    // safariBookmarks below, and Arc is marked Unsupported.
    p.browsers = {
        {QStringLiteral("Safari"),
         QStringLiteral("com.apple.Safari"),
         F::Safari,
         {},
         {QStringLiteral("Safari.app")}},
        {QStringLiteral("Chrome"),
         QStringLiteral("com.google.Chrome"),
         F::Chromium,
         chromium("Google/Chrome"),
         {QStringLiteral("Google Chrome.app")}},
        {QStringLiteral("Firefox"),
         QStringLiteral("org.mozilla.firefox"),
         F::Firefox,
         firefox("Firefox"),
         {QStringLiteral("Firefox.app")}},
        {QStringLiteral("Brave"),
         QStringLiteral("com.brave.Browser"),
         F::Chromium,
         chromium("BraveSoftware/Brave-Browser"),
         {QStringLiteral("Brave Browser.app")}},
        {QStringLiteral("Edge"),
         QStringLiteral("com.microsoft.edgemac"),
         F::Chromium,
         chromium("Microsoft Edge"),
         {QStringLiteral("Microsoft Edge.app")}},
        {QStringLiteral("Vivaldi"),
         QStringLiteral("com.vivaldi.Vivaldi"),
         F::Chromium,
         chromium("Vivaldi"),
         {QStringLiteral("Vivaldi.app")}},
        {QStringLiteral("Opera"),
         QStringLiteral("com.operasoftware.Opera"),
         F::Chromium,
         chromium("com.operasoftware.Opera"),
         {QStringLiteral("Opera.app")}},
        {QStringLiteral("Chromium"),
         QStringLiteral("org.chromium.Chromium"),
         F::Chromium,
         chromium("Chromium"),
         {QStringLiteral("Chromium.app")}},
        {QStringLiteral("Zen"),
         QStringLiteral("app.zen-browser.zen"),
         F::Firefox,
         firefox("zen"),
         {QStringLiteral("Zen.app")}},
        {QStringLiteral("Arc"),
         QStringLiteral("company.thebrowser.Browser"),
         F::Unsupported,
         {},
         {QStringLiteral("Arc.app")}},
    };
    p.browserAppFolders = p.applicationFolders;
    p.safariBookmarks = home + QStringLiteral("/Library/Safari/Bookmarks.plist");
    p.ownAppId = QStringLiteral("Quillomar.app");
    p.userFullName = accountFullName();
    p.desktopFolder = home + QStringLiteral("/Desktop");
    p.downloadsFolder = home + QStringLiteral("/Downloads");
    // The per-user temporary folder macOS gives each account.
    p.privateTemporary = home + QStringLiteral("/Library/Caches/TemporaryItems");
    p.linkIconsFolder = p.applicationSupport + QStringLiteral("/Link Icons");
    // The path can be asked only once an application object exists; without one the field keeps
    // the value it was constructed with. The two flags below are worked out from it and must come
    // after. A program run from "/Volumes/Quillomar/Quillomar.app" counts as on a disk image and
    // not as installed.
    if (QCoreApplication::instance())
        p.executablePath = QCoreApplication::applicationFilePath();
    p.installedCopy = isInstalledBundle(p.executablePath);
    p.runningFromDiskImage = p.executablePath.startsWith(QStringLiteral("/Volumes/"));
    p.dockPreferences = p.preferencesFolder + QStringLiteral("/com.apple.dock.plist");
    p.settingsPanes = macOSSettingsPanes();
    p.settingsScheme = QStringLiteral("x-apple.systempreferences");
    p.settingsPanesStarted = false;
    p.focusSettingsAddress =
        QStringLiteral("x-apple.systempreferences:com.apple.Focus-Settings.extension");
    fillSearchFacts(p);
    return p;
}

namespace {
QStringList latin(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}
} // namespace

// Needs `home` and `cloudFolder` filled beforehand. With an empty cloud folder, cloudDesktop would
// come out as "/Desktop".
void Places::fillSearchFacts(Places& p) {
    const QString& h = p.home;
    p.documentsFolder = h + QStringLiteral("/Documents");
    p.musicFolder = h + QStringLiteral("/Music");
    p.picturesFolder = h + QStringLiteral("/Pictures");
    p.moviesFolder = h + QStringLiteral("/Movies");
    p.publicFolder = h + QStringLiteral("/Public");
    p.sharedFolder = QStringLiteral("/Users/Shared");
    p.dataVolume = QStringLiteral("/System/Volumes/Data");
    p.cloudDesktop = p.cloudFolder + QStringLiteral("/Desktop");
    p.cloudDocuments = p.cloudFolder + QStringLiteral("/Documents");
    // The curly and the straight apostrophe are separate entries, as they are different characters
    // to a text comparison.
    p.startupDiskWords =
        latin({"my mac", "this mac", "macintosh hd", "my mac\u2019s drive", "my mac's drive",
               "the mac", "mon mac", "ce mac", "le mac", "le disque de mon mac"});
    p.driveUselessFragments =
        latin({"/.", ".app/", ".bundle/", ".framework/", ".photoslibrary/", "/node_modules/"});
    // The closing slash makes an entry such as ".app/" match what lies inside a bundle, not a path
    // that ends at the bundle itself.
    p.uselessFragments =
        latin({"/Library/", "/.", ".app/", ".bundle/", ".framework/", ".photoslibrary/",
               "/node_modules/", "/private/", "/System/", "/usr/", "/opt/", "/bin/", "/sbin/"});
    // Emptied on purpose, so that a list `p` already carried does not survive the filling.
    p.uselessRoots.clear();
    p.systemApplicationFolders = {QStringLiteral("/System/Applications/")};
    p.cloudMarker = QStringLiteral("/Library/Mobile Documents/");
    // These are all in lower case, even "/deriveddata/" and "/__macosx/", while uselessFragments
    // keeps capitals as in "/Library/". Keep to each list's spelling when adding to it.
    p.packageMarkers = latin(
        {".app/",          ".framework/",     ".bundle/",       ".plugin/",    ".component/",
         ".vst/",          ".vst3/",          ".aaxplugin/",    ".kext/",      ".appex/",
         ".xpc/",          ".photoslibrary/", ".musiclibrary/", ".tvlibrary/", ".imovielibrary/",
         ".fcpbundle/",    ".logicx/",        ".band/",         ".xcodeproj/", ".xcassets/",
         ".lproj/",        ".backupdb/",      ".sparsebundle/", ".pkg/",       ".mpkg/",
         "/node_modules/", "/deriveddata/",   "/__macosx/"});
    // Each of these lies beneath a folder that systemRoots names, so a check against systemRoots
    // alone would take them for system files.
    p.notSystemPrefixes = {h + QStringLiteral("/Library/Mobile Documents/"),
                           QStringLiteral("/Library/Audio/Plug-Ins/"),
                           h + QStringLiteral("/Library/Audio/Plug-Ins/")};
    p.systemRoots = latin({"/System", "/Library", "/private", "/usr", "/bin", "/sbin", "/opt",
                           "/cores", "/dev", "/etc", "/var", "/tmp"});
    p.systemRoots << h + QStringLiteral("/Library");
    // Bare folder names, unlike the absolute paths in systemRoots, so they can be compared with
    // the top level of a drive mounted anywhere.
    p.driveSystemFolders = latin({"System", "Library", "private", "usr", "bin", "sbin", "cores"});
    p.driveHomesFolder = QStringLiteral("Users");
    p.driveHomeLibrary = QStringLiteral("Library");
    p.machineMadeExtensions =
        latin({"plist", "log", "dylib", "kext", "cache", "lock", "pid", "nib", "car", "strings",
               "lproj", "savedstate", "ips", "crash", "spin", "diag"});
}

const Places& Places::of(const Services& record) {
    if (const Places* places = record.places)
        return *places;
    services::missing("places");
    static const Places unset = linuxDesktop();
    return unset;
}

const Places& Places::current() {
    // The acquire pairs with the release in setCurrent: a thread that sees the new pointer also
    // sees the filled Places behind it.
    if (const Places* places = services::publishedPlaces().load(std::memory_order_acquire))
        return *places;
    services::missing("places");
    static const Places unset = linuxDesktop();
    return unset;
}

void Places::setCurrent(const Places& places) {
    // A reader on another thread may still hold the places it was given, so
    // every filling ever set stays alive until the process ends; the program
    // sets one, tests a few.
    static std::mutex mutex;
    // A deque, because adding at its end leaves the existing elements where they are; a vector
    // could move them and break references already given out.
    static std::deque<Places> kept;
    const Places* published = nullptr;
    {
        std::lock_guard lock(mutex);
        // The copy is what gets published, so the caller's object may go away right after the
        // call.
        published = &kept.emplace_back(places);
    }
    services::current().places = published;
    // Stored only once the copy is complete, so current() on another thread gets either the
    // earlier places or the whole new filling.
    services::publishedPlaces().store(published, std::memory_order_release);
}

} // namespace platform
