/*
 * Checks how an entry of a row is sorted into kinds. Links, groups and separators are known from
 * the start of the text alone. Trash, cloud folder and backup volumes are known by comparing a
 * path with the platform::Places passed in. Apps, files, folders and drives are tested by path
 * against real files, which the last test creates in the home folder of the test environment.
 */
#include "model/TileKinds.h"

#include "platform/Places.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString cloud() {
    return test::env().home + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs");
}

TEST(TileKinds, entryPrefixesFollowTheirLetterCaseRules) {
    struct Case {
        const char* entry;
        bool web, group, separator;
    };
    const Case cases[] = {
        {"https://example.com", true, false, false},
        {"HTTPS://EXAMPLE.COM/a", true, false, false},
        {"Http://example.com", true, false, false},
        {"ftp://example.com", false, false, false},
        {"httpx://example.com", false, false, false},
        {"http://", true, false, false},
        {"https:/example.com", false, false, false},
        {"http:", false, false, false},
        {"", false, false, false},
        // Only ASCII letters: "ſ" folds to "s" but names no scheme.
        {"httpſ://example.com", false, false, false},
        {"ｈttps://example.com", false, false, false},
        {"launchgroup:eyJ9", false, true, false},
        {"LaunchGroup:eyJ9", false, false, false},
        {"separator:", false, false, true},
        {"separator:ABC", false, false, true},
        {"Separator:ABC", false, false, false},
        {"/Applications/Safari.app", false, false, false},
    };
    for (const Case& c : cases) {
        // Two of the entries contain letters outside ASCII, so the bytes have to be read as UTF-8
        // for those cases to mean anything.
        const QString entry = QString::fromUtf8(c.entry);
        EXPECT_EQ(tiles::isWebLinkEntry(entry), c.web) << c.entry;
        EXPECT_EQ(tiles::isGroupEntry(entry), c.group) << c.entry;
        EXPECT_EQ(tiles::isSeparatorEntry(entry), c.separator) << c.entry;
    }
}

TEST(TileKinds, newSeparatorsAreFreshUpperCaseUuids) {
    const QString a = tiles::newSeparatorEntry();
    const QString b = tiles::newSeparatorEntry();
    // The pattern is anchored at both ends and leaves out lower-case digits, so braces around the
    // identifier or small letters would fail.
    const QRegularExpression form(
        QStringLiteral("^separator:[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_TRUE(tiles::isSeparatorEntry(a));
}

// Paths are tidied before they are compared: "/./x/../.Trash" comes down to "/.Trash", and slashes
// at the end do not count. Letter case does. The cloud folder is also recognised in another user's
// home by the end of its path, but a folder inside it is not the cloud folder.
TEST(TileKinds, trashAndCloudFolderAreKnownByTheirPlaces) {
    const QString home = test::env().home;
    struct Case {
        QString path;
        bool trash, cloud;
    };
    const Case cases[] = {
        {home + "/.Trash", true, false},
        {home + "/.Trash/", true, false},
        {home + "/./x/../.Trash", true, false},
        {home + "/.trash", false, false},
        {cloud(), false, true},
        {cloud() + "///", false, true},
        {"/Users/other/Library/Mobile Documents/com~apple~CloudDocs", false, true},
        {cloud() + "/Notes", false, false},
        {"", false, false},
        {"/", false, false},
    };
    const platform::Places& places = test::env().places;
    for (const Case& c : cases) {
        EXPECT_EQ(tiles::isTrashFolder(places, c.path), c.trash) << c.path.toStdString();
        EXPECT_EQ(tiles::isICloudDrive(places, c.path), c.cloud) << c.path.toStdString();
    }
}

// The path must lie directly in the folder for volumes and end in " - Data" in any letter case.
// Slashes at the end are ignored, but a further folder such as "Users" rules it out. Nothing is
// needed before the ending, so "/Volumes/ - data" counts.
TEST(TileKinds, backupDataVolumesAreOnlyTheRootsOfSuchVolumes) {
    struct Case {
        const char* path;
        bool backup;
    };
    const Case cases[] = {
        {"/Volumes/Macintosh HD - Data", true},
        {"/Volumes/Macintosh HD - DATA", true},
        {"/Volumes/Macintosh HD - Data/", true},
        {"/Volumes/Macintosh HD - Data//", true},
        {"/Volumes/Macintosh HD - Data/Users", false},
        {"/Volumes/Backup", false},
        {"/Volumes/ - data", true},
        {"/Volumes/", false},
        {"/Macintosh HD - Data", false},
        {"/Other/Volumes/Disk - Data", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tiles::isBackupDataVolume(test::env().places, QString::fromUtf8(c.path)),
                  c.backup)
            << c.path;
}

TEST(TileKinds, placeTestsAskThePlacesTheyAreGiven) {
    // Places unlike those in force: only these may answer.
    platform::Places given;
    given.trashFolder = QStringLiteral("/made/up/bin");
    given.cloudFolder = QStringLiteral("/made/up/Synced");
    given.cloudFolderSuffix = QStringLiteral("/Sync Box");
    // There can be several roots, and each is written with its closing slash. The cases below use
    // a volume from both.
    given.volumeRoots = {QStringLiteral("/drives/"), QStringLiteral("/run/disks/")};
    const QString home = test::env().home;
    struct Case {
        QString path;
        bool trash, cloud, backup;
    };
    // The usual trash, cloud folder and "/Volumes" must all answer no here, because a function
    // that fell back on the places in force would say yes. "/home/someone/Sync Box" is known only
    // by the suffix.
    const Case cases[] = {
        {"/made/up/bin", true, false, false},
        {"/made/up/./bin/", true, false, false},
        {home + "/.Trash", false, false, false},
        {"/made/up/Synced/", false, true, false},
        {"/home/someone/Sync Box", false, true, false},
        {cloud(), false, false, false},
        {"/drives/Old Mac - Data", false, false, true},
        {"/run/disks/Old Mac - DATA/", false, false, true},
        {"/drives/Old Mac - Data/Users", false, false, false},
        {"/Volumes/Macintosh HD - Data", false, false, false},
    };
    for (const Case& c : cases) {
        const std::string path = c.path.toStdString();
        EXPECT_EQ(tiles::isTrashFolder(given, c.path), c.trash) << path;
        EXPECT_EQ(tiles::isICloudDrive(given, c.path), c.cloud) << path;
        EXPECT_EQ(tiles::isBackupDataVolume(given, c.path), c.backup) << path;
    }
}

TEST(TileKinds, pathTestsReadTheFileSystem) {
    const QString home = test::env().home;
    const QString file = test::writeFile("Docs/notes.txt", "hello");
    QDir(home).mkpath("Tools/Thing.app");
    QDir(home).mkpath("Archive.2024");
    const QString link = home + "/dangling";
    // A link can be made to a target that does not exist, which gives a path that is there as a
    // link but leads nowhere.
    ASSERT_TRUE(QFile::link(home + "/nowhere", link));
    const QString fileLink = home + "/notes-link";
    ASSERT_TRUE(QFile::link(file, fileLink));
    struct Case {
        QString path;
        bool app, regular, folder, drive;
    };
    // Links are followed: the one to the notes counts as a regular file and the dangling one as
    // nothing. An app is known by its ending in any letter case and is then not a plain folder,
    // although it is a directory on disk. Another dot in the name, as in "Archive.2024", changes
    // nothing. The root is both a folder and a drive.
    const Case cases[] = {
        {file, false, true, false, false},
        {fileLink, false, true, false, false},
        {link, false, false, false, false},
        {home + "/Tools/Thing.app", true, false, false, false},
        {home + "/Tools/Thing.APP", true, false, false, false}, // need not exist
        {home + "/Archive.2024", false, false, true, false},
        {home + "/missing", false, false, false, false},
        {"/", false, false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tiles::isAppBundle(c.path), c.app) << c.path.toStdString();
        EXPECT_EQ(tiles::isRegularFile(c.path), c.regular) << c.path.toStdString();
        EXPECT_EQ(tiles::isPlainFolder(c.path), c.folder) << c.path.toStdString();
        EXPECT_EQ(tiles::isDrive(c.path), c.drive) << c.path.toStdString();
    }
}

} // namespace
