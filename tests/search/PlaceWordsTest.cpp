/*
 * Checks how typed words become paths: a phrase becomes one place, the end of a text a place
 * clause, and a volume list or mount table a list of drives. The Places tests share a home tree
 * and a fake volume list, set up before each test, with folders named to collide with volumes and
 * with each other. A root's folder names are kept between calls and tied to its modification time,
 * so a test that adds folders has to reckon with that time. The mount table tests send written
 * text through the real reader and put the installed places back afterwards.
 */
#include "search/PlaceWords.h"

#include "platform/linux/MountDrives.h"
#include "search/RootNames.h"
#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the access and modification times the same whole second with no fraction, so two calls
// with one value leave equal times. A failed assertion returns from this helper only; the calling
// test runs on.
void setModified(const QString& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A home holding the five search roots (the cloud folder among them).
struct Places : ::testing::Test {
    const platform::Places& places = test::env().places;
    test::FakeDrives drives;
    QString home = test::env().home;
    QString cloud = test::env().places.cloudFolder;
    void SetUp() override {
        // The names set the rules against each other: Backup is also a folder in the home, and The
        // Archive has the article in its own name. The last two, one outside the drive roots and
        // one without a name, are missing from the drives expected further down.
        drives.volumes = std::vector<platform::Volume>{
            {.path = QStringLiteral("/"), .name = QStringLiteral("Macintosh HD"), .isRootFS = true},
            {.path = QStringLiteral("/Volumes/Backup"), .name = QStringLiteral("Backup")},
            {.path = QStringLiteral("/Volumes/The Archive"), .name = QStringLiteral("The Archive")},
            // Only "/" and mounts under the drive roots are drives.
            {.path = QStringLiteral("/srv/data"), .name = QStringLiteral("Data")},
            {.path = QStringLiteral("/Volumes/Nameless"), .name = QString()}};
        QDir h(home);
        for (const char* folder : {"Desktop", "Documents/Projects", "Downloads", "Music"})
            h.mkpath(QString::fromLatin1(folder));
        h.mkpath(cloud + QStringLiteral("/Shared Notes"));
        // Named like a volume, so "backup" and "the backup" have to give the drive while "my
        // backup" falls through to this folder.
        h.mkpath(QStringLiteral("Backup"));
        // Begins with the name of another folder, Music, so a phrase has to match the whole name
        // and not just its first word.
        h.mkpath(QStringLiteral("Music Stuff"));
        // One name in two roots, a file here and a folder in Documents: only the folder may
        // answer.
        test::writeFile(QStringLiteral("Desktop/projects"), "a file, passed over");
        test::writeFile(QStringLiteral("Desktop/report"), "a file");
        // The capital differs from the typed "report": matching ignores case, while the answer
        // keeps the spelling on disk.
        h.mkpath(QStringLiteral("Documents/Report"));
    }
};

TEST_F(Places, phrasesResolveInTheirOrderOfRules) {
    const QString H = home;
    // UTF-16 literals carry the curly apostrophe and the accents whatever the encoding of narrow
    // strings. An empty optional means that the phrase names no place, which is not the same as an
    // empty path.
    struct Case {
        const char16_t* phrase;
        std::optional<QString> path;
    } cases[] = {
        {u"my mac", QStringLiteral("/")},
        {u"Macintosh HD", QStringLiteral("/")},
        {u"ce Mac", QStringLiteral("/")},
        {u"le disque de mon Mac", QStringLiteral("/")},
        {u"my mac\u2019s drive", QStringLiteral("/")},
        {u"backup", QStringLiteral("/Volumes/Backup")},
        {u"the backup", QStringLiteral("/Volumes/Backup")},
        {u"the archive", QStringLiteral("/Volumes/The Archive")}, // the name as it is
        {u"archive", std::nullopt},                               // "the " is only removed
        {u"my backup", H + QStringLiteral("/Backup")},            // drives before articles
        {u"data", std::nullopt},
        {u"my documents folder", H + QStringLiteral("/Documents")},
        {u"le bureau", H + QStringLiteral("/Desktop")},
        {u"ma musique", H + QStringLiteral("/Music")},
        {u"dossier partagé", QStringLiteral("/Users/Shared")},
        {u"shared", QStringLiteral("/Users/Shared")},
        {u"Desktop.", H + QStringLiteral("/Desktop")},
        {u"\"Downloads\"!", H + QStringLiteral("/Downloads")},
        {u"icloud", cloud},
        {u"apps", QStringLiteral("/Applications")},
        {u"home folder", H},
        {u"maison", H},
        {u"projects", H + QStringLiteral("/Documents/Projects")}, // the Desktop's is a file
        {u"report", H + QStringLiteral("/Documents/Report")},
        {u"shared notes", cloud + QStringLiteral("/Shared Notes")},
        {u"music stuff", H + QStringLiteral("/Music Stuff")},
        {u"nothing here", std::nullopt},
        {u"...", std::nullopt},
        {u"the", std::nullopt},
        {u"my ", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString phrase = QString::fromUtf16(c.phrase);
        // Not an assertion that stops: one wrong phrase is reported by its text and the rest of
        // the table still runs.
        EXPECT_EQ(placewords::placePath(places, drives, phrase), c.path) << phrase.toStdString();
    }
}

// A clause is a connector and the words after it, up to the end of the text. In "notes in projects
// on backup" both connectors have a place behind them; the later one is taken, so "notes in
// projects" stays whole as the name.
TEST_F(Places, theRightmostResolvingClauseWins) {
    // The expected clause holds the name, the path, and the removed text with its leading blank.
    // Name and removed text joined give the input in lower case: "Notes on Desktop" becomes
    // "notes" and " on desktop".
    struct Case {
        const char16_t* text;
        std::optional<PlaceClause> clause;
    } cases[] = {
        {u"Notes on Desktop",
         PlaceClause{QStringLiteral("notes"), home + QStringLiteral("/Desktop"),
                     QStringLiteral(" on desktop")}},
        {u"notes in progress", std::nullopt},
        {u"notes in projects on backup",
         PlaceClause{QStringLiteral("notes in projects"), QStringLiteral("/Volumes/Backup"),
                     QStringLiteral(" on backup")}},
        {u"notes on backup in projects",
         PlaceClause{QStringLiteral("notes on backup"),
                     home + QStringLiteral("/Documents/Projects"), QStringLiteral(" in projects")}},
        // Only the last occurrence of a connector is tried.
        {u"a on desktop b on nowhere", std::nullopt},
        {u" on desktop", std::nullopt}, // no name before it
        {u"rapport dans mes documents",
         PlaceClause{QStringLiteral("rapport"), home + QStringLiteral("/Documents"),
                     QStringLiteral(" dans mes documents")}},
        {u"x \u00e0 l\u2019int\u00e9rieur de t\u00e9l\u00e9chargements",
         PlaceClause{QStringLiteral("x"), home + QStringLiteral("/Downloads"),
                     QStringLiteral(" \u00e0 l\u2019int\u00e9rieur de t\u00e9l\u00e9chargements")}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(placewords::placeClause(places, drives, text), c.clause) << text.toStdString();
    }
}

TEST_F(Places, unlistableRootsArePassedOver) {
    // The Desktop is gone and the Documents root is a file: the next roots answer.
    QDir(home).rename(QStringLiteral("Desktop"), QStringLiteral("Old"));
    // The folder has to go first, since a file cannot be created under the name of an existing
    // folder.
    QDir(home + QStringLiteral("/Documents")).removeRecursively();
    test::writeFile(QStringLiteral("Documents"), "not a folder");
    // With the Desktop renamed and Documents no longer a folder, this is the only Projects folder
    // left directly inside a root.
    QDir(home).mkpath(QStringLiteral("Downloads/Projects"));
    EXPECT_EQ(placewords::placePath(places, drives, QStringLiteral("projects")),
              home + QStringLiteral("/Downloads/Projects"));
    // A name that is not UTF-8 is listed like any other and matches nothing typed.
    const QByteArray odd = QFile::encodeName(home + QStringLiteral("/Downloads/")) + "caf\xe9";
    // Made with the system call because a QString path would be encoded again on its way to disk,
    // and the lone byte E9 would not survive that.
    ASSERT_EQ(::mkdir(odd.constData(), 0700), 0);
    EXPECT_EQ(placewords::placePath(places, drives, QStringLiteral("projects")),
              home + QStringLiteral("/Downloads/Projects"));
    // Typed text encodes é as the two bytes C3 A9, while the folder's name has the single byte E9,
    // so the two must not be taken for the same name.
    EXPECT_FALSE(placewords::placePath(places, drives, QStringLiteral("café")));
    ::rmdir(odd.constData()); // Qt cannot name it to remove it
}

// Three questions about one root: the first fills the kept list, the second must be answered from
// it although a folder was added, and the third must list again because the time has moved.
TEST_F(Places, aRootIsListedAgainOnlyWhenItChanges) {
    const QString downloads = home + QStringLiteral("/Downloads");
    // A fixed time in the past, set before the first question, so the kept list is tied to a value
    // that can be restored exactly.
    setModified(downloads, 1'000'000'000);
    EXPECT_FALSE(placewords::placePath(places, drives, QStringLiteral("later")));
    QDir(downloads).mkdir(QStringLiteral("Later"));
    // Creating Later moved the folder's modification time to the present. Setting it back makes
    // the root look unchanged, which is the only reason the new folder stays unseen.
    setModified(downloads, 1'000'000'000);
    EXPECT_FALSE(placewords::placePath(places, drives, QStringLiteral("later")))
        << "kept list, same time";
    // Sixty seconds later than the kept time: the difference alone makes the list stale, as the
    // folder's contents are the same as in the question before.
    setModified(downloads, 1'000'000'060);
    EXPECT_EQ(placewords::placePath(places, drives, QStringLiteral("later")),
              downloads + QStringLiteral("/Later"));
}

// A root flagged as being on the network is listed in the background. The first question gets no
// answer but starts the listing, and a later one finds the result.
TEST_F(Places, aRootOnTheNetworkIsListedOnlyOnThePool) {
    const QString root = home + QStringLiteral("/Remote");
    QDir(home).mkpath(QStringLiteral("Remote/Songs"));
    // Read before the first question, because the listing may finish at any moment after it and
    // the comparison needs the earlier value.
    const auto before = rootnames::generation();
    EXPECT_FALSE(rootnames::folderNamed(root, QStringLiteral("songs"), true))
        << "the asking thread never lists it: no list yet";
    rootnames::waitForListings();
    // The counter grows when a listing arrives, which lets a caller notice that an unanswered
    // question is worth asking again.
    EXPECT_GT(rootnames::generation(), before);
    EXPECT_EQ(rootnames::folderNamed(root, QStringLiteral("songs"), true), QStringLiteral("Songs"));
    // The second question may have started another listing; waiting here keeps it from running on
    // after the test.
    rootnames::waitForListings();
}

// The root volume appears under the machine's host name, not its volume name "Macintosh HD"; the
// others keep their names and the order of the volume list.
TEST_F(Places, drivesComeFromTheVolumeList) {
    const std::vector<Drive> expected{
        {QSysInfo::machineHostName(), QStringLiteral("/")},
        {QStringLiteral("Backup"), QStringLiteral("/Volumes/Backup")},
        {QStringLiteral("The Archive"), QStringLiteral("/Volumes/The Archive")}};
    EXPECT_EQ(placewords::mountedDrives(places, drives), expected);
    // No volume list at all, as opposed to an empty one: not even "/" is reported then.
    drives.volumes = std::nullopt;
    EXPECT_TRUE(placewords::mountedDrives(places, drives).empty());
}

// Mount tables as the kernel writes them, read by the program's own reader.
struct MountFixtures : ::testing::Test {
    QTemporaryDir dir;
    platform::Places places = platform::Places::linuxDesktop();
    void SetUp() override {
        places.volumeRoots = {QStringLiteral("/media/ann/"), QStringLiteral("/run/media/ann/"),
                              QStringLiteral("/mnt/")};
        // The mount table's reader, a platform service, reads the installed places.
        platform::Places::setCurrent(places);
        // Both folders must exist before use: a link cannot be made in a folder that is not there.
        // The sys folder stays empty.
        QDir(dir.path()).mkpath(QStringLiteral("labels"));
        QDir(dir.path()).mkpath(QStringLiteral("sys"));
        // udev names labels with \x20 for a space; the device node stands
        // for the stick's (any node that exists will do).
        QFile::link(QStringLiteral("/dev/null"),
                    dir.path() + QStringLiteral("/labels/USB\\x20STICK"));
    }
    // The installed places are shared by the whole process, so later tests would otherwise see
    // this fixture's volume roots.
    void TearDown() override { platform::Places::setCurrent(test::env().places); }
    // Writes the table over the previous one and reads it with a new reader, so nothing a reader
    // remembers can pass from one call to the next.
    std::vector<Drive> drivesOf(const QByteArray& table) {
        QFile file(dir.path() + QStringLiteral("/mountinfo"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(table);
        // Closing flushes the buffered text; the reader opens the file by name and could otherwise
        // find it incomplete.
        file.close();
        platform::xdg::MountDrives reader({.mountInfo = file.fileName(),
                                           .sysRoot = dir.path() + QStringLiteral("/sys"),
                                           .labelFolder = dir.path() + QStringLiteral("/labels")});
        return placewords::mountedDrives(places, reader);
    }
};

TEST_F(MountFixtures, drivesFromTheMountTable) {
    const QByteArray table = "25 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                             "26 25 0:5 / /dev rw - devtmpfs udev rw\n"
                             // A label from udev, an escaped blank in the mount point.
                             "30 25 8:17 / /media/ann/disk\\0401 rw,nosuid - vfat /dev/null rw\n"
                             // Two mounts stacked on one point: the last is the one seen.
                             "31 25 8:33 / /mnt/stack rw - ext4 /dev/sdc1 rw\n"
                             "32 31 8:49 / /mnt/stack rw - ext4 /dev/sdd1 rw\n"
                             // A network share.
                             "33 25 0:60 / /media/ann/share rw - nfs4 server:/export rw\n"
                             // A bind mount of a home folder, and a memory file system: no drive.
                             "34 25 8:2 /home/ann/photos /media/ann/photos rw - ext4 /dev/sda2 rw\n"
                             "35 25 0:61 / /media/ann/tmp rw - tmpfs tmpfs rw\n"
                             "garbage line\n";
    const std::vector<Drive> drives = drivesOf(table);
    std::vector<QString> names;
    std::vector<QString> paths;
    for (const Drive& d : drives) {
        names.push_back(d.name);
        paths.push_back(d.path);
    }
    // The stacked pair gives one entry. The bind mount under a volume root is listed, while
    // devtmpfs, tmpfs and the line that does not parse add nothing. In "disk\0401" the escape is
    // the three octal digits 040, a blank, and the 1 after it belongs to the name: "disk 1".
    EXPECT_EQ(paths, (std::vector<QString>{"/", "/media/ann/disk 1", "/mnt/stack",
                                           "/media/ann/share", "/media/ann/photos"}));
    // The stick is named by its label, found because its device is the node the label link points
    // to. The mounts without a label take the last part of their mount point.
    EXPECT_EQ(names, (std::vector<QString>{QSysInfo::machineHostName(), "USB STICK", "stack",
                                           "share", "photos"}));

    // The stick is unplugged between two parses: it is no place any more.
    const QByteArray unplugged = "25 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n";
    const std::vector<Drive> after = drivesOf(unplugged);
    // Stops the test here on a wrong count, since the next line reads the first element.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].path, QStringLiteral("/"));
}

} // namespace
