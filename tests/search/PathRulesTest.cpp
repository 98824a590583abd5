/*
 * Checks two verdicts on a file path, whether it is worth showing as a search result and whether
 * it belongs to the system, against tables of paths with the expected answer. The rules take a set
 * of places (home, drive roots, application folders) as an argument, so one fixture describes a
 * Mac and another a Linux desktop, and both can be judged on one machine. Each table test walks
 * its rows and hands the fixture's places and the row's path to the rule. The last two tests use
 * the test environment's home or places instead, for place words and for malformed paths.
 */
#include "search/PathRules.h"

#include "search/PlaceWords.h"
#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// What `expected` means depends on the table: in the `usefulResults` tests true keeps the path as
// a result, in the `systemItems` tests true marks it as the system's. So /usr/local/bin/tool is
// false in the first Mac table and true in the second.
struct Case {
    QString path;
    bool expected;
};

// The Mac filling with its usual home (the test's own lies in /tmp, one of
// the system's folders there).
struct MacFilling : ::testing::Test {
    // Must stay declared before `places`: members are initialised in declaration order, and
    // `places` is built from this value.
    QString H = QStringLiteral("/Users/ann");
    const platform::Places places = platform::Places::macOS(H);
};

TEST_F(MacFilling, usefulResults) {
    // This folder lies inside the home's Library, where the Preferences row is rejected, yet a
    // plain file in it is expected to be useful. The other rules still hold inside it: .DS_Store
    // and the contents of an .app are turned away.
    const QString cloud = H + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs");
    const Case cases[] = {
        {QStringLiteral("/Applications/Safari.app"), true},
        {QStringLiteral("/Applications/Safari.app/Contents/Info.plist"), false},
        {QStringLiteral("/System/Applications/Utilities/Terminal.app"), true},
        {QStringLiteral("/System/Applications/Notes.app/Contents/MacOS/Notes"), false},
        {QStringLiteral("/System/Library/CoreServices/Finder.app"), false},
        {QStringLiteral("/Volumes/Disk/Library/x.txt"), true}, // no "/Library/" rule on drives
        {QStringLiteral("/Volumes/Disk/.Trashes/x.txt"), false},
        {QStringLiteral("/Volumes/Disk/web/node_modules/x.js"), false},
        {H + QStringLiteral("/Library/Preferences/a.plist"), false},
        {cloud + QStringLiteral("/Notes.txt"), true},
        {cloud + QStringLiteral("/.DS_Store"), false},
        {cloud + QStringLiteral("/Tool.app/Contents/x"), false},
        {H + QStringLiteral("/Documents/report.pdf"), true},
        {H + QStringLiteral("/Documents/.git/config"), false},
        {QStringLiteral("/usr/local/bin/tool"), false},
        {QStringLiteral("/private/var/log/x"), false},
        {QStringLiteral("/tmp/x.txt"), true},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // path tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(pathrules::isUsefulSpotlightResult(places, c.path), c.expected)
            << c.path.toStdString();
}

TEST_F(MacFilling, systemItems) {
    // Many rows come in pairs that fix a boundary. A .logicx project or a .component plug-in is
    // the user's, while what lies inside it is the system's. Names count as whole path parts, so
    // /usrdata is not /usr and My_node_modules is not node_modules. Only the last extension
    // counts, so a.plist.txt is not taken for a .plist.
    const Case cases[] = {
        {H + QStringLiteral("/Documents/.hidden/notes.txt"), true},            // step 1
        {H + QStringLiteral("/Music/Logic/Song.logicx/Alternatives/x"), true}, // step 2
        {H + QStringLiteral("/Music/Logic/Song.LOGICX/Alternatives/x"), true}, // case-blind
        {H + QStringLiteral("/Music/Logic/Song.logicx"), false},               // the project itself
        {QStringLiteral("/System/Applications/Notes.app"), false},             // step 3
        {H + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs/a.txt"), false},
        {QStringLiteral("/Library/Audio/Plug-Ins/Components/Synth.component"), false}, // step 5
        {QStringLiteral("/Library/Audio/Plug-Ins/Components/Synth.component/Contents/x"), true},
        {H + QStringLiteral("/Library/Audio/Plug-Ins/VST3/Verb.vst3"), false},
        {QStringLiteral("/usr/local/bin/tool"), true},
        {QStringLiteral("/usr"), true},
        {QStringLiteral("/usrdata/file"), false}, // not under "/usr"
        {H + QStringLiteral("/Library/Caches/x.db"), true},
        {QStringLiteral("/Volumes/Disk/System/x"), true},
        {QStringLiteral("/Volumes/Disk/System"), true},
        {QStringLiteral("/Volumes/Disk/Users/ann/Library/x"), true},
        {QStringLiteral("/Volumes/Disk/Users/ann/Documents/x"), false},
        {QStringLiteral("/Volumes/Disk/Music/System"), false}, // only at the drive's top
        {H + QStringLiteral("/Documents/server.LOG"), true},   // extension lower-cased
        {H + QStringLiteral("/Documents/report.pdf"), false},
        {H + QStringLiteral("/Documents/a.plist.txt"), false},
        {H + QStringLiteral("/Projects/node_modules/x/index.js"), true},
        {H + QStringLiteral("/Projects/My_node_modules/x.js"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathrules::isSystemItem(places, c.path), c.expected) << c.path.toStdString();
}

// The Linux filling: drives under /media/$USER, /run/media/$USER and /mnt,
// the system's own folders as roots, no shared folder.
struct LinuxFilling : ::testing::Test {
    // Not const, unlike the Mac one: `SetUp` replaces some fields with fixed paths, and one test
    // moves the home again. GoogleTest builds a new fixture for each test, so such a change
    // doesn't reach the others.
    platform::Places places = platform::Places::linuxDesktop();
    QString H;
    void SetUp() override {
        // Set together so that paths built from `H` lie under the home the rules are given.
        places.home = H = QStringLiteral("/home/ann");
        // Each root ends in a slash and the part after it names the drive: in
        // /media/ann/USB/photos/a.jpg the drive is USB.
        places.volumeRoots = {QStringLiteral("/media/ann/"), QStringLiteral("/run/media/ann/"),
                              QStringLiteral("/mnt/")};
        // This folder is inside /usr, yet launchers in it are expected to be useful and not system
        // items, while /usr/share/doc and /usr/share/icons get the opposite answers.
        places.systemApplicationFolders = {QStringLiteral("/usr/share/applications/")};
    }
};

TEST_F(LinuxFilling, usefulResults) {
    // System folders are matched from the root and by whole name: /lib64 is rejected but
    // /libraries is not, and a bin folder in the home is the user's own.
    const Case cases[] = {
        {QStringLiteral("/usr/share/applications/org.gnome.Maps.desktop"), true},
        {QStringLiteral("/usr/share/doc/readme.txt"), false},
        {QStringLiteral("/etc/fstab"), false},
        {QStringLiteral("/proc/1/status"), false},
        {QStringLiteral("/var/log/syslog"), false},
        {QStringLiteral("/snap/firefox/current/x"), false},
        {QStringLiteral("/lib64/ld.so"), false},
        {QStringLiteral("/lost+found/x"), false},
        {QStringLiteral("/libraries/x.txt"), true}, // not under /lib
        {H + QStringLiteral("/Documents/Library/x.txt"), true},
        {H + QStringLiteral("/.config/app.conf"), false},
        {H + QStringLiteral("/code/node_modules/a.js"), false},
        {H + QStringLiteral("/bin/tool.sh"), true}, // a user's own bin folder
        {QStringLiteral("/media/ann/USB/Library/x.txt"), true},
        {QStringLiteral("/media/ann/USB/.Trash-1000/x.txt"), false},
        {QStringLiteral("/mnt/disk/work/a.txt"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathrules::isUsefulSpotlightResult(places, c.path), c.expected)
            << c.path.toStdString();
}

TEST_F(LinuxFilling, systemItems) {
    // The lost+found rows pin the depth: directly under the drive /mnt/disk it is the system's,
    // one folder further down, in photos, it is not.
    const Case cases[] = {
        {QStringLiteral("/usr/share/applications/org.gnome.Maps.desktop"), false},
        {QStringLiteral("/usr/share/icons/x.png"), true},
        {QStringLiteral("/boot/vmlinuz"), true},
        {QStringLiteral("/run/user/1000/x"), true},
        {QStringLiteral("/srv/www/index.html"), true},
        {QStringLiteral("/sys/class/x"), true},
        {QStringLiteral("/lib/x.so"), true},
        {QStringLiteral("/tmp/x.txt"), true},
        {QStringLiteral("/media/ann/USB/lost+found/x"), true},
        {QStringLiteral("/run/media/ann/USB/System/x"), true},
        {QStringLiteral("/mnt/disk/Users/ann/Library/x"), true},
        {QStringLiteral("/mnt/disk/lost+found"), true},
        {QStringLiteral("/mnt/disk/photos/lost+found"), false},
        {QStringLiteral("/media/ann/USB/photos/a.jpg"), false},
        {H + QStringLiteral("/Documents/report.pdf"), false},
        {H + QStringLiteral("/Documents/run.log"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathrules::isSystemItem(places, c.path), c.expected) << c.path.toStdString();
}

TEST_F(LinuxFilling, aHomeInsideASystemFolderHoldsTheUsersFiles) {
    // /var is a system folder, so the home has to win over it. The annex row guards the
    // comparison: "/var/home/annex" begins with the same characters as "/var/home/ann", and a bare
    // prefix test would take it for the home.
    places.home = H = QStringLiteral("/var/home/ann");
    struct Both {
        QString path;
        bool system;
        bool useful;
    };
    const Both cases[] = {
        {H + QStringLiteral("/Documents/report.pdf"), false, true},
        {H, false, true},
        {H + QStringLiteral("/Documents/run.log"), true, true}, // its other rules still hold
        {H + QStringLiteral("/.config/app.conf"), true, false},
        {QStringLiteral("/var/log/syslog"), true, false},
        {QStringLiteral("/var/home/bob/Documents/x.txt"), true, false}, // another home
        {QStringLiteral("/var/home/annex/x.txt"), true, false},         // only the home itself
        {QStringLiteral("/usr/share/icons/x.png"), true, false},
    };
    // Both verdicts are checked per row because neither is the negation of the other: run.log is a
    // system item by its extension and still a useful result.
    for (const Both& c : cases) {
        EXPECT_EQ(pathrules::isSystemItem(places, c.path), c.system) << c.path.toStdString();
        EXPECT_EQ(pathrules::isUsefulSpotlightResult(places, c.path), c.useful)
            << c.path.toStdString();
    }
}

TEST_F(LinuxFilling, sharedAndCloudWordsAreFolderNames) {
    // No shared folder and no cloud folder here: the words name a folder
    // like any other word.
    test::FakeDrives noDrives;
    // Fresh places rather than the fixture's, whose home is the made-up /home/ann; the folder
    // below is created on disk under the test environment's home.
    const platform::Places here = platform::Places::linuxDesktop();
    QDir(test::env().home).mkpath(QStringLiteral("Partagé"));
    EXPECT_TRUE(here.sharedFolder.isEmpty());
    EXPECT_EQ(placewords::placePath(here, noDrives, QStringLiteral("dossier partagé")),
              test::env().home + QStringLiteral("/Partagé"));
    // No folder is made for these two words, so the lookup has to come back empty instead of
    // offering a shared or cloud place.
    EXPECT_FALSE(placewords::placePath(here, noDrives, QStringLiteral("shared")));
    EXPECT_FALSE(placewords::placePath(here, noDrives, QStringLiteral("icloud")));
}

TEST(PathRules, oddPathsAreJudgedWithoutFailing) {
    const platform::Places& places = test::env().places;
    // Grows in steps of 7 characters from 8, so it ends at 4005 after 571 rounds, and at 4011 with
    // the file name added.
    QString longPath = QStringLiteral("/Users/a");
    while (longPath.size() < 4000)
        longPath += QStringLiteral("/folder");
    // Besides the long path and the line break: a null string, the bare root, a path with no
    // leading slash, and the Mac drive root with no drive name, with and without its slash.
    const QString cases[] = {
        longPath + QStringLiteral("/x.txt"),
        QStringLiteral("/Users/a/line\nbreak.txt"),
        QString(),
        QStringLiteral("/"),
        QStringLiteral("relative/path"),
        QStringLiteral("/Volumes/"),
        QStringLiteral("/Volumes"),
    };
    // The verdicts are thrown away, as the point here is that both calls return for every input.
    // The trace keeps 60 characters so the long path doesn't flood a failure message.
    for (const QString& path : cases) {
        SCOPED_TRACE(path.left(60).toStdString());
        (void)pathrules::isUsefulSpotlightResult(places, path);
        (void)pathrules::isSystemItem(places, path);
    }
    // Only these two inputs have a fixed answer: length alone must not disqualify a path, and a
    // line break in a name must not make it the system's.
    EXPECT_TRUE(pathrules::isUsefulSpotlightResult(places, longPath + QStringLiteral("/x.txt")));
    EXPECT_FALSE(pathrules::isSystemItem(places, QStringLiteral("/Users/a/line\nbreak.txt")));
}

} // namespace
