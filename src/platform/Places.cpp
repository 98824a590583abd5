#include "platform/Places.h"

#include <QDir>
#include <QProcessEnvironment>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {
std::optional<Places>& installed() {
    static std::optional<Places> places;
    return places;
}

QString envPath(const QProcessEnvironment& env, const char* name, const QString& fallback) {
    const QString value = env.value(QString::fromLatin1(name));
    // Relative XDG paths are invalid and must be ignored.
    return value.startsWith(u'/') ? QDir::cleanPath(value) : fallback;
}
} // namespace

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
    return p;
}

Places Places::linuxDesktop() {
    const auto env = QProcessEnvironment::systemEnvironment();
    Places p;
    p.home = QDir::cleanPath(env.value(QStringLiteral("HOME"), QDir::homePath()));
    const QString dataHome =
        envPath(env, "XDG_DATA_HOME", p.home + QStringLiteral("/.local/share"));
    const QString configHome = envPath(env, "XDG_CONFIG_HOME", p.home + QStringLiteral("/.config"));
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
    p.applicationSupport = dataHome + QStringLiteral("/Quillomar");
    p.preferencesFolder = configHome;
    p.settingsDomain = QStringLiteral("com.corvanelabs.quillomar");
    p.settingsFile = configHome + QStringLiteral("/Quillomar/com.corvanelabs.quillomar.plist");
    // Only entries in the applications folders are launched; any other
    // desktop file is an ordinary file.
    p.applicationsInFoldersOnly = true;
    const QString systemApps = QStringLiteral("/usr/share/applications");
    p.applicationsFolder =
        p.applicationFolders.contains(systemApps) ? systemApps : p.applicationFolders.value(0);
    // The cloud folder is whatever folder a sync client keeps, set by the user.
    p.cloudFolderSuffix.clear();
    p.cloudFolderName.clear();
    return p;
}

const Places& Places::current() {
    auto& places = installed();
    if (!places)
        places = linuxDesktop();
    return *places;
}

void Places::setCurrent(const Places& places) {
    installed() = places;
}

} // namespace platform
