#pragma once

#include <QString>
#include <QStringList>

namespace platform {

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

    static Places macOS(const QString& home);
    // Linux values from the environment (HOME, XDG_* and USER).
    static Places linuxDesktop();

    // The filling in force; the Linux one unless another was installed.
    static const Places& current();
    static void setCurrent(const Places& places);
};

} // namespace platform
