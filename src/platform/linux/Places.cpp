#include "platform/Places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// A path from the environment; relative XDG paths are invalid and ignored.
QString envPath(const QProcessEnvironment& env, const char* name, const QString& fallback) {
    const QString value = env.value(QString::fromLatin1(name));
    return value.startsWith(u'/') ? QDir::cleanPath(value) : fallback;
}

// The running program's executable, also before the application object exists.
QString ownExecutable() {
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!target.isEmpty())
        return target;
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}
} // namespace

QString Places::accountFullName() {
    const passwd* account = ::getpwuid(::getuid());
    if (!account)
        return QString();
    const QString gecos = QString::fromLocal8Bit(account->pw_gecos ? account->pw_gecos : "");
    const QString full = gecos.section(u',', 0, 0).trimmed();
    return full.isEmpty() ? QString::fromLocal8Bit(account->pw_name) : full;
}

namespace {
QString homeIn(const QProcessEnvironment& env) {
    return QDir::cleanPath(env.value(QStringLiteral("HOME"), QDir::homePath()));
}

QString configHomeIn(const QProcessEnvironment& env, const QString& home) {
    return envPath(env, "XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
}

QString settingsFileIn(const QString& configHome) {
    return configHome + QStringLiteral("/Quillomar/com.corvanelabs.quillomar.plist");
}
} // namespace

QString Places::linuxSettingsFile() {
    const auto env = QProcessEnvironment::systemEnvironment();
    return settingsFileIn(configHomeIn(env, homeIn(env)));
}

Places Places::linuxDesktop() {
    const auto env = QProcessEnvironment::systemEnvironment();
    Places p;
    p.home = homeIn(env);
    const QString dataHome =
        envPath(env, "XDG_DATA_HOME", p.home + QStringLiteral("/.local/share"));
    const QString configHome = configHomeIn(env, p.home);
    const QString cacheHome = envPath(env, "XDG_CACHE_HOME", p.home + QStringLiteral("/.cache"));
    QStringList dataDirs;
    for (const QString& dir :
         env.value(QStringLiteral("XDG_DATA_DIRS")).split(u':', Qt::SkipEmptyParts))
        if (dir.startsWith(u'/'))
            dataDirs << QDir::cleanPath(dir);
    if (dataDirs.isEmpty())
        dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    p.applicationFolders << dataHome + QStringLiteral("/applications");
    for (const QString& dir : dataDirs)
        p.applicationFolders << dir + QStringLiteral("/applications");
    p.applicationExtension = QStringLiteral(".desktop");
    QString user = env.value(QStringLiteral("USER"));
    if (user.isEmpty()) {
        // Services and some sessions start without USER; the account knows its name.
        if (const passwd* account = ::getpwuid(::getuid()))
            user = QString::fromLocal8Bit(account->pw_name);
    }
    if (!user.isEmpty())
        p.volumeRoots << QStringLiteral("/media/") + user + u'/'
                      << QStringLiteral("/run/media/") + user + u'/';
    p.volumeRoots << QStringLiteral("/mnt/");
    p.trashFolder = dataHome + QStringLiteral("/Trash/files");
    p.recentlyUsedFile = dataHome + QStringLiteral("/recently-used.xbel");
    p.applicationSupport = dataHome + QStringLiteral("/Quillomar");
    p.preferencesFolder = configHome;
    p.settingsDomain = QStringLiteral("com.corvanelabs.quillomar");
    p.settingsFile = settingsFileIn(configHome);
    // Only entries in the applications folders are launched; any other
    // desktop file is an ordinary file.
    p.applicationsInFoldersOnly = true;
    const QString systemApps = QStringLiteral("/usr/share/applications");
    p.applicationsFolder =
        p.applicationFolders.contains(systemApps) ? systemApps : p.applicationFolders.value(0);
    // The cloud folder is whatever folder a sync client keeps, set by the user.
    p.cloudFolderSuffix.clear();
    p.cloudFolderName.clear();

    // Browsers: Debian packages, Snap and Flatpak. Safari and Arc do not exist here.
    using F = Browser::Format;
    const QString& h = p.home;
    const auto config = [&](const QString& folder, const QString& flatpakId) {
        return QStringList{configHome + u'/' + folder, h + QStringLiteral("/.var/app/") +
                                                           flatpakId + QStringLiteral("/config/") +
                                                           folder};
    };
    QStringList chromiumFolders =
        config(QStringLiteral("chromium"), QStringLiteral("org.chromium.Chromium"));
    chromiumFolders.insert(1, h + QStringLiteral("/snap/chromium/common/chromium"));
    const auto ids = [](std::initializer_list<const char*> names) {
        QStringList list;
        for (const char* name : names)
            list << QString::fromLatin1(name) + QStringLiteral(".desktop");
        return list;
    };
    p.browsers = {
        {QStringLiteral("Chrome"), QStringLiteral("com.google.Chrome"), F::Chromium,
         config(QStringLiteral("google-chrome"), QStringLiteral("com.google.Chrome")),
         ids({"google-chrome", "com.google.Chrome"})},
        {QStringLiteral("Firefox"),
         QStringLiteral("org.mozilla.firefox"),
         F::Firefox,
         {h + QStringLiteral("/.mozilla/firefox"),
          h + QStringLiteral("/snap/firefox/common/.mozilla/firefox"),
          h + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox")},
         ids({"firefox-esr", "firefox", "firefox_firefox", "org.mozilla.firefox"})},
        {QStringLiteral("Brave"), QStringLiteral("com.brave.Browser"), F::Chromium,
         config(QStringLiteral("BraveSoftware/Brave-Browser"), QStringLiteral("com.brave.Browser")),
         ids({"brave-browser", "brave_brave", "com.brave.Browser"})},
        {QStringLiteral("Edge"), QStringLiteral("com.microsoft.edgemac"), F::Chromium,
         config(QStringLiteral("microsoft-edge"), QStringLiteral("com.microsoft.Edge")),
         ids({"microsoft-edge", "com.microsoft.Edge"})},
        {QStringLiteral("Vivaldi"), QStringLiteral("com.vivaldi.Vivaldi"), F::Chromium,
         config(QStringLiteral("vivaldi"), QStringLiteral("com.vivaldi.Vivaldi")),
         ids({"vivaldi-stable", "com.vivaldi.Vivaldi"})},
        {QStringLiteral("Opera"), QStringLiteral("com.operasoftware.Opera"), F::Chromium,
         config(QStringLiteral("opera"), QStringLiteral("com.opera.Opera")),
         ids({"opera", "opera_opera", "com.opera.Opera"})},
        {QStringLiteral("Chromium"), QStringLiteral("org.chromium.Chromium"), F::Chromium,
         chromiumFolders, ids({"chromium", "chromium_chromium", "org.chromium.Chromium"})},
        {QStringLiteral("Zen"),
         QStringLiteral("app.zen-browser.zen"),
         F::Firefox,
         {h + QStringLiteral("/.zen"), h + QStringLiteral("/.var/app/app.zen_browser.zen/.zen")},
         ids({"zen", "zen-browser", "app.zen_browser.zen"})},
    };
    p.browserAppFolders = p.applicationFolders;
    for (const QString& extra : {dataHome + QStringLiteral("/flatpak/exports/share/applications"),
                                 QStringLiteral("/var/lib/flatpak/exports/share/applications"),
                                 QStringLiteral("/var/lib/snapd/desktop/applications")})
        if (!p.browserAppFolders.contains(extra))
            p.browserAppFolders << extra;
    // The default applications, in the order XDG desktops read them.
    QStringList desktops;
    for (const QString& d :
         env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts))
        desktops << d.toLower();
    QStringList configDirs;
    for (const QString& dir :
         env.value(QStringLiteral("XDG_CONFIG_DIRS")).split(u':', Qt::SkipEmptyParts))
        if (dir.startsWith(u'/'))
            configDirs << QDir::cleanPath(dir);
    if (configDirs.isEmpty())
        configDirs = {QStringLiteral("/etc/xdg")};
    const auto addLists = [&](const QString& folder) {
        for (const QString& d : desktops)
            p.defaultAppsLists << folder + u'/' + d + QStringLiteral("-mimeapps.list");
        p.defaultAppsLists << folder + QStringLiteral("/mimeapps.list");
    };
    addLists(configHome);
    for (const QString& dir : configDirs)
        addLists(dir);
    addLists(dataHome + QStringLiteral("/applications"));
    for (const QString& dir : dataDirs)
        addLists(dir + QStringLiteral("/applications"));
    p.webHandlerType = QStringLiteral("x-scheme-handler/https");
    p.ownAppId = QStringLiteral("com.corvanelabs.quillomar.desktop");
    p.userFullName = accountFullName();
    // The user's own folder names (user-dirs.dirs), else the usual ones.
    p.desktopFolder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    p.downloadsFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The runtime folder is the user's own (0700) and lives in memory.
    p.privateTemporary = envPath(env, "XDG_RUNTIME_DIR", QString());
    // Pictures fetched from the web can be fetched again: they are a cache.
    p.linkIconsFolder = cacheHome + QStringLiteral("/Quillomar/Link Icons");
    p.executablePath = ownExecutable();
    p.installedCopy = isInstalledExecutable(p.executablePath, p.home);
    p.foldersAskConsent = false;
    // An AppImage runs from its own mounted image, as a disk image does.
    p.runningFromDiskImage = !env.value(QStringLiteral("APPIMAGE")).isEmpty();

    // Drags between X programs name their content by MIME type (XDND);
    // the other names stay for programs that offer them too.
    const Places mac = macOS(p.home);
    p.dragFileTypes = mac.dragFileTypes;
    p.dragFileTypes << QStringLiteral("text/uri-list")
                    << QStringLiteral("x-special/gnome-copied-files")
                    << QStringLiteral("application/x-kde4-urilist");
    p.dragLinkTypes = mac.dragLinkTypes;
    p.dragLinkTypes << QStringLiteral("text/x-moz-url") << QStringLiteral("_NETSCAPE_URL")
                    << QStringLiteral("text/uri-list");
    // The Trash, then the first installed settings and calculator programs
    // of the common desktops.
    const auto installed = [&p](std::initializer_list<const char*> ids) -> QString {
        for (const char* id : ids)
            for (const QString& folder : p.applicationFolders)
                if (QFileInfo(folder + u'/' + QLatin1String(id)).isFile())
                    return QLatin1String(id);
        return {};
    };
    p.stayOpenBuiltIn = {QStringLiteral("trash")};
    for (const QString& id :
         {installed({"org.gnome.Settings.desktop", "gnome-control-center.desktop",
                     "systemsettings.desktop", "xfce-settings-manager.desktop",
                     "mate-control-center.desktop", "cinnamon-settings.desktop",
                     "lxqt-config.desktop"}),
          installed({"org.gnome.Calculator.desktop", "gnome-calculator.desktop",
                     "org.kde.kcalc.desktop", "galculator.desktop", "mate-calc.desktop",
                     "qalculate-gtk.desktop", "org.xfce.Calculator.desktop"})})
        if (!id.isEmpty())
            p.stayOpenBuiltIn << id;
    // The desktop's settings program takes the panel as its argument.
    p.settingsPanes =
        desktopSettingsPanes(env.value(QStringLiteral("XDG_CURRENT_DESKTOP")), p.applicationFolders,
                             env.value(QStringLiteral("PATH")), &p.settingsScheme);
    p.settingsPanesStarted = true;

    // File search: the user's own folders, and the system's folders that no
    // search should show.
    p.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    p.musicFolder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    p.picturesFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    p.moviesFolder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    p.publicFolder = QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation);
    // No shared folder, no data volume, no cloud twins of Desktop and Documents.
    p.startupDiskWords = mac.startupDiskWords;
    p.driveUselessFragments = mac.driveUselessFragments;
    p.uselessFragments = {QStringLiteral("/."), QStringLiteral("/node_modules/")};
    const QStringList roots = {
        QStringLiteral("/bin"),   QStringLiteral("/boot"),   QStringLiteral("/dev"),
        QStringLiteral("/etc"),   QStringLiteral("/lib"),    QStringLiteral("/lib32"),
        QStringLiteral("/lib64"), QStringLiteral("/libx32"), QStringLiteral("/lost+found"),
        QStringLiteral("/opt"),   QStringLiteral("/proc"),   QStringLiteral("/run"),
        QStringLiteral("/sbin"),  QStringLiteral("/snap"),   QStringLiteral("/srv"),
        QStringLiteral("/sys"),   QStringLiteral("/usr"),    QStringLiteral("/var")};
    p.uselessRoots = roots;
    // Applications are desktop entries in the system's data folders, which
    // lie under /usr: those entries stay useful and are no system items.
    for (const QString& dir : dataDirs)
        p.systemApplicationFolders << dir + QStringLiteral("/applications/");
    p.packageMarkers = mac.packageMarkers;
    // The home folder holds the user's files; the system's applications are
    // found through their desktop entries, not the index.
    p.indexedPlaces = {p.home};
    p.indexSkipped.clear();
    p.notSystemPrefixes.clear();
    p.systemRoots = roots;
    p.systemRoots << QStringLiteral("/tmp");
    p.driveSystemFolders = mac.driveSystemFolders;
    p.driveSystemFolders << QStringLiteral("lost+found");
    p.driveHomesFolder = mac.driveHomesFolder;
    p.driveHomeLibrary = mac.driveHomeLibrary;
    p.machineMadeExtensions = mac.machineMadeExtensions;
    return p;
}

} // namespace platform
