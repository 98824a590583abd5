#include "platform/Places.h"

#include "platform/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <deque>
#include <mutex>

namespace platform {

bool Places::isInstalledBundle(const QString& bundlePath) {
    return bundlePath.contains(QStringLiteral("/Applications/"));
}

bool Places::isInstalledExecutable(const QString& path, const QString& home) {
    if (!path.startsWith(u'/'))
        return false;
    const QString clean = QDir::cleanPath(path);
    QStringList roots{QStringLiteral("/usr/"), QStringLiteral("/opt/")};
    if (!home.isEmpty() && home != QStringLiteral("/"))
        roots << QDir::cleanPath(home) + QStringLiteral("/.local/bin/");
    for (const QString& root : roots)
        if (clean.startsWith(root))
            return true;
    return false;
}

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
    const auto firefox = [&](const char* folder) {
        return QStringList{support + QLatin1String(folder) + QStringLiteral("/Profiles")};
    };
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
    if (QCoreApplication::instance())
        p.executablePath = QCoreApplication::applicationFilePath();
    p.installedCopy = isInstalledBundle(p.executablePath);
    p.runningFromDiskImage = p.executablePath.startsWith(QStringLiteral("/Volumes/"));
    p.dockPreferences = p.preferencesFolder + QStringLiteral("/com.apple.dock.plist");
    p.settingsPanes = macOSSettingsPanes();
    p.settingsScheme = QStringLiteral("x-apple.systempreferences");
    p.settingsPanesStarted = false;
    return p;
}

const Places& Places::current() {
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
    static std::deque<Places> kept;
    const Places* published = nullptr;
    {
        std::lock_guard lock(mutex);
        published = &kept.emplace_back(places);
    }
    services::current().places = published;
    services::publishedPlaces().store(published, std::memory_order_release);
}

} // namespace platform
