#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

struct Services;

// Every fact of the platform that the program's rules carry: folders, name
// endings, identifiers. The program's code asks this record and never writes
// such a path as a literal. Two fillings exist: the macOS values (the rules'
// own examples, used by the unit tests) and the Linux values used at run time.
struct Places {
    QString home;                   // the user's home folder, no trailing slash
    QStringList applicationFolders; // folders whose entries count as applications
    QString applicationExtension;   // ".app" on macOS, ".desktop" here
    QStringList volumeRoots;        // mount roots of drives, each ending in "/"
    QString trashFolder;            // the user's Trash
    QString cloudFolder;            // the synced cloud folder; empty when there is none
    QString applicationSupport;     // the program's own data folder
    QString preferencesFolder;      // where other programs' preference files live
    QString settingsDomain;         // the program's settings domain
    QString settingsFile;           // the program's settings file
    // Whether an application entry counts only inside applicationFolders
    // (desktop entries) or wherever it lies (bundles).
    bool applicationsInFoldersOnly = false;
    QString applicationsFolder; // where choosing applications starts
    // The ending that names the cloud folder under any user's home; empty
    // when the cloud folder is only ever the configured one.
    QString cloudFolderSuffix;
    QString cloudFolderName; // its tile's name; empty: the folder's own name
    QString linkIconsFolder; // website icons, one PNG a site
    // The Dock's preferences file; empty where there is no Dock (the
    // desktop's favourite applications stand in).
    QString dockPreferences;
    // The desktop's record of recently used files (freedesktop xbel); empty where none.
    QString recentlyUsedFile;

    QString desktopFolder;   // where a save panel starts
    QString downloadsFolder; // where files from others usually arrive
    // The account's full name (else its login name), as shared rows name their sender.
    QString userFullName;

    // ---- Drags and the applications the panel stays open for ----
    // Type names a drag carrying files or links offers.
    QStringList dragFileTypes;
    QStringList dragLinkTypes;
    // The applications (and "trash") the panel stays open for while the
    // user has stored no list of their own.
    QStringList stayOpenBuiltIn;

    // ---- Web browsers whose favourites the program reads ----
    struct Browser {
        enum class Format { Chromium, Firefox, Safari, Unsupported };
        QString name;     // shown to the user
        QString bundleID; // its identity in the settings and the picker's keys
        Format format = Format::Unsupported;
        // Chromium: folders holding "Bookmarks" and the profile folders.
        // Firefox: folders whose sub-folders are profiles (and profiles.ini).
        QStringList dataFolders;
        // Names in browserAppFolders that show it is installed.
        QStringList appIds;
    };
    QList<Browser> browsers;       // the catalogue, in the order it is offered
    QStringList browserAppFolders; // where installed browsers are looked for
    QString safariBookmarks;       // Safari's bookmarks file; empty where there is none
    QStringList defaultAppsLists;  // mimeapps.list files, most important first
    QString webHandlerType;        // what an application that opens web pages handles
    QString ownAppId;              // the program's own entry, never offered as a browser
    // A folder only this user can enter, for private copies of browser files;
    // empty when there is none (then nothing is copied).
    QString privateTemporary;

    // ---- System settings panels ----
    // One row a pane the user may ask for by name; the same rows on every
    // platform, each with this platform's panel or none.
    struct SettingsPane {
        QStringList names; // the lower-case English and French words naming it
        QString title;     // its English title
        QString id;        // what follows the scheme in its address; empty: no panel here
    };
    QList<SettingsPane> settingsPanes;
    // The scheme of a pane's address: macOS's settings scheme, or here the
    // settings program of the desktop (empty when there is none).
    QString settingsScheme;
    // Whether an address is opened by starting the scheme's program with the
    // panel as its one argument (here) or handed to the opener (macOS).
    bool settingsPanesStarted = false;
    // Where the system's Focus settings open; empty where the system has no
    // Focus filters (then nothing offers to pair workspaces with one).
    QString focusSettingsAddress;
    // The rows with the macOS panes, and with the panels of the desktop
    // named by XDG_CURRENT_DESKTOP whose settings program lies on `path`;
    // a panel counts only when its entry lies in one of the folders.
    static QList<SettingsPane> macOSSettingsPanes();
    static QList<SettingsPane> desktopSettingsPanes(const QString& currentDesktop,
                                                    const QStringList& applicationFolders,
                                                    const QString& path, QString* program);
    // ---- File search: places the typed words name, and the path rules ----
    QString documentsFolder;
    QString musicFolder;
    QString picturesFolder;
    QString moviesFolder;
    QString publicFolder;
    // The folder every account shares; empty where there is none (then the
    // words that name it are read as a folder's name like any other).
    QString sharedFolder;
    // The mount path of the start-up disk's writable twin, whose paths also
    // name the start-up disk's files; empty where there is none.
    QString dataVolume;
    // The cloud's copies of the Desktop and Documents folders, which count as
    // those folders; empty where the cloud keeps none.
    QString cloudDesktop;
    QString cloudDocuments;
    // Words that name the start-up disk whatever it is called.
    QStringList startupDiskWords;
    // Path fragments that make a found item useless: on a drive, and elsewhere.
    QStringList driveUselessFragments;
    QStringList uselessFragments;
    // Folders whose insides are never useful found items (tested as roots,
    // not fragments); empty where the fragments do it.
    QStringList uselessRoots;
    // Folders of the system's own applications, each ending in "/": their
    // applications are kept, their insides are not.
    QStringList systemApplicationFolders;
    // Where the program's own index of file names walks, in order, and the
    // folders it never enters.
    QStringList indexedPlaces;
    QStringList indexSkipped;
    // The fragment that marks the cloud folder in any path; empty where the
    // cloud folder has no fixed place.
    QString cloudMarker;
    // Package and generated-folder markers, lower case, tested on the
    // lower-cased path: ".app/" ends a folder's name, "/node_modules/" is a
    // whole folder.
    QStringList packageMarkers;
    // Prefixes under which items are never system items, though under a
    // system root.
    QStringList notSystemPrefixes;
    // Folders of the system (an item is under one when it is the folder or
    // inside it).
    QStringList systemRoots;
    // Folders at the top of a drive that belong to a system installed on it,
    // and the folder of homes with the library folder inside each home.
    QStringList driveSystemFolders;
    QString driveHomesFolder;
    QString driveHomeLibrary;
    // Extensions of machine-made files: logs, caches, settings.
    QStringList machineMadeExtensions;

    // ---- The program itself ----
    QString executablePath; // the running program's executable file
    // The system asks the user before a program lists the Desktop, Documents
    // and Downloads folders and external drives; here nothing does.
    bool foldersAskConsent = true;
    bool installedCopy = false;        // it runs as the installed copy
    bool runningFromDiskImage = false; // it runs from a disk image (an AppImage here)
    // The rules behind installedCopy: a bundle anywhere in an Applications
    // folder (a substring test); here an executable under /usr, /opt or
    // ~/.local/bin (a build tree elsewhere in ~/.local is not installed).
    static bool isInstalledBundle(const QString& bundlePath);
    static bool isInstalledExecutable(const QString& path, const QString& home);

    static Places macOS(const QString& home);
    // The file-search facts of the macOS filling (from its home and cloud folder).
    static void fillSearchFacts(Places& places);
    // Linux values from the environment (HOME, XDG_* and USER).
    static Places linuxDesktop();
    // Its settings file alone, from the environment: known before the
    // application object exists.
    static QString linuxSettingsFile();
    // The account's full name (its GECOS field), else its login name.
    static QString accountFullName();

    // The filling of a services record: what a part and the code it owns
    // read (`Places::of(m_services)`). Safe to read from any thread.
    static const Places& of(const Services& record);
    // The filling in force: the installed services' (see Services.h), for
    // the few readers that have no record (start-up before one exists, the
    // platform's own defaults). Safe to read from any thread; the reference
    // stays valid while the record that holds it is installed.
    static const Places& current();
    // Puts a copy of `places` in force (main thread; tests).
    static void setCurrent(const Places& places);
};

} // namespace platform
