// The installed-applications catalogue read from made-up XDG folders, its
// default applications, what it refuses, and the program's catalogue kept
// current in the background.
#include "platform/linux/DesktopCatalogue.h"

#include "platform/Memory.h"
#include "platform/Places.h"
#include "platform/linux/DesktopIcons.h"
#include "platform/linux/SessionApplications.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::Catalogue;
using platform::InstalledApp;
using platform::xdg::buildCatalogue;
using platform::xdg::CatalogueSources;
using platform::xdg::DesktopCatalogue;

// Writes desktop entries and default lists into made-up folders and checks the catalogue read from
// them. The Folders tests call buildCatalogue() directly and look at one finished result. The Kept
// tests run a DesktopCatalogue, which builds on another thread: a change on disk is noticed by a
// real file watcher, starts a delay on the test's virtual clock, and leads to a new build once the
// clock is moved past it. The last test fills the catalogue by hand and asks the desktop helper
// functions instead.
QByteArray app(const char* name, const QByteArray& more = {}) {
    return "[Desktop Entry]\nType=Application\nExec=prog %u\nName=" + QByteArray(name) + "\n" +
           more;
}

// The members are initialised in the order they are declared, so home must stay before user and
// system, and those before sources. The user's folder comes first in the list, which gives its
// entries precedence. None of the folders exists until a test writes into it.
struct Folders : ::testing::Test {
    QString home = test::env().home;
    QString user = home + "/user/applications";
    QString system = home + "/system/applications";
    CatalogueSources sources{
        .folders = {user, system},
        .defaultLists = {home + "/config/test-mimeapps.list", home + "/config/mimeapps.list"},
        .desktops = {"Test"},
        .searchPath = {home + "/bin"}};

    // Makes the missing parent folders too, so one call may create several levels that a watcher
    // sees. It returns void because ASSERT_TRUE needs that; a failure ends only this function, not
    // the calling test.
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A template so that it takes both apps() and entries(), whatever containers they return.
    template <class Apps> static QStringList names(const Apps& apps) {
        QStringList out;
        for (const InstalledApp& a : apps)
            out << a.name;
        return out;
    }
    // Reads the folders afresh on each call, so a test can change files and build again.
    Catalogue build() const { return buildCatalogue(sources); }
};

TEST_F(Folders, precedenceSubFoldersFlagsAndOrder) {
    write(system + "/zeta.desktop", app("Zeta"));
    write(system + "/alpha.desktop", app("Alpha"));
    write(system + "/shadowed.desktop", app("System copy"));
    write(user + "/shadowed.desktop", app("User copy"));
    // A user's Hidden entry deletes the system's entry of that id.
    write(system + "/removed.desktop", app("Removed"));
    write(user + "/removed.desktop", app("Removed", "Hidden=true\n"));
    // One sub-folder level names ids; two levels are not read.
    write(system + "/kde/tools.desktop", app("Tools"));
    write(system + "/kde/deeper/buried.desktop", app("Buried"));
    write(system + "/.hidden.desktop", app("Dot"));
    write(system + "/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://x\n");
    write(system + "/menuless.desktop", app("Menuless", "NoDisplay=true\n"));
    write(system + "/other.desktop", app("Other desktop", "OnlyShowIn=KDE;\n"));
    write(system + "/notours.desktop", app("Not here", "NotShowIn=Test;\n"));
    write(system + "/ours.desktop", app("Ours", "OnlyShowIn=Test;\n"));
    write(system + "/missing.desktop", app("Missing", "TryExec=not-installed\n"));
    write(home + "/bin/present", "#!/bin/sh\n");
    // TryExec needs a file that may be executed; without this permission "Present" would be left
    // out like "Missing".
    QFile::setPermissions(home + "/bin/present", QFile::ReadOwner | QFile::ExeOwner);
    write(system + "/present.desktop", app("Present", "TryExec=present\n"));
    write(system + "/readme.txt", "not an entry");

    const Catalogue c = build();
    // The user's folder comes first, then the system's entries by id and not by shown name:
    // "Tools" stands third because its id is kde-tools.desktop.
    EXPECT_EQ(names(c.apps()),
              (QStringList{"User copy", "Alpha", "Tools", "Ours", "Present", "Zeta"}));
    // Kept but not offered: what menus hide or another desktop owns.
    EXPECT_EQ(names(c.entries()),
              (QStringList{"User copy", "Alpha", "Tools", "Menuless", "Not here", "Other desktop",
                           "Ours", "Present", "Zeta"}));
    // The sub-folder's name is joined to the file name with a hyphen to make the id.
    ASSERT_TRUE(c.withId("kde-tools.desktop"));
    EXPECT_EQ(c.withId("kde-tools.desktop")->path, system + "/kde/tools.desktop");
    // The path is tidied before the lookup, so the extra "/./" does not matter.
    EXPECT_EQ(c.atPath(user + "/./shadowed.desktop")->name, "User copy");
    EXPECT_FALSE(c.withId("removed.desktop"));
    // Each entry made by app() runs "prog", so the first in the catalogue's order answers. A full
    // path finds it although Exec has only the bare name.
    EXPECT_EQ(c.withProgram("/usr/bin/prog")->name, "User copy");
}

// An entry's path is the one shared copy the stored rows read too, whether
// they read it before the catalogue was built or after.
TEST_F(Folders, anEntrysPathIsTheSharedCopyWhicheverWasReadFirst) {
    write(user + "/early.desktop", app("Early"));
    write(user + "/late.desktop", app("Late"));
    const QString early = platform::sharedCopy(user + "/early.desktop");
    const Catalogue c = build();
    ASSERT_TRUE(c.withId("early.desktop"));
    ASSERT_TRUE(c.withId("late.desktop"));
    // isSharedWith() asks whether two strings use the same memory; an equal text in a buffer of
    // its own would fail.
    EXPECT_TRUE(c.withId("early.desktop")->path.isSharedWith(early));
    EXPECT_TRUE(
        platform::sharedCopy(user + "/late.desktop").isSharedWith(c.withId("late.desktop")->path));
}

TEST_F(Folders, defaultApplicationsFromTheListsThenFromTheEntries) {
    write(system + "/viewer.desktop", app("Viewer", "MimeType=image/png;inode/directory;\n"));
    write(system + "/zfiles.desktop", app("Files", "NoDisplay=true\nMimeType=inode/directory;\n"));
    write(system + "/web.desktop", app("Web", "MimeType=x-scheme-handler/https;\n"));
    write(system + "/other-web.desktop", app("Other Web", "MimeType=x-scheme-handler/https;\n"));

    // Without lists: the first entry that opens the type (the viewer, for
    // folders, is offered where it stands).
    Catalogue c = build();
    // other-web.desktop sorts before web.desktop, so it is the first entry found for the type.
    EXPECT_EQ(c.defaultFor({"x-scheme-handler/https"})->name, "Other Web");
    EXPECT_EQ(names(c.apps()), (QStringList{"Other Web", "Viewer", "Web"}));

    // The desktop's own list first; an id that is not installed is passed
    // over; a malformed list reads what it can.
    write(home + "/config/test-mimeapps.list",
          "[Default Applications]\nx-scheme-handler/https=gone.desktop;web.desktop;\n"
          "garbage line\n=no key\n[Other]\ninode/directory=viewer.desktop\n");
    // For https this list is outvoted by the desktop's own. For folders it decides, because the
    // first list has its inode/directory line under [Other], where it does not count. The broken
    // bytes at the end must not undo the lines before them.
    write(home + "/config/mimeapps.list",
          "[Default Applications]\nx-scheme-handler/https=other-web.desktop\n"
          "inode/directory=zfiles.desktop\n\xff\xfe[Default Applications\n");
    c = build();
    EXPECT_EQ(c.defaultFor({"x-scheme-handler/https"})->name, "Web");
    // No default is known for text/plain, so the next type in the list is tried.
    EXPECT_EQ(c.defaultFor({"text/plain", "inode/directory"})->name, "Files");
    EXPECT_FALSE(c.defaultFor({"text/plain"}));
    // "Files" has NoDisplay=true and was not offered before. Now that a list makes it the default
    // for folders it is offered after all, at the end.
    EXPECT_EQ(names(c.apps()), (QStringList{"Other Web", "Viewer", "Web", "Files"}));
}

TEST_F(Folders, badEntriesAndFoldersAreLeftOut) {
    write(system + "/a-good.desktop", app("Good"));
    write(system + "/nogroup.desktop", "Type=Application\nName=No group\n");
    write(system + "/noname.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
    write(system + "/badutf.desktop", app("Bad\xff\xfe name"));
    // Starts as a complete entry and is still refused, with 10 MiB of filler behind it.
    write(system + "/huge.desktop", app("Huge") + QByteArray(10 * 1024 * 1024, 'x'));
    // Opening a named pipe for reading normally blocks until someone writes to it, so the build
    // must pass it over without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(system + "/fifo.desktop").constData(), 0600), 0);
    // A link to itself, which can never be opened.
    ASSERT_EQ(::symlink("loop.desktop", QFile::encodeName(system + "/loop.desktop").constData()),
              0);
    // Points back to the folder above, where a walk that followed links without a limit on depth
    // would go round in circles.
    ASSERT_EQ(::symlink("..", QFile::encodeName(system + "/up").constData()), 0);
    QDir().mkpath(system + "/locked");
    write(system + "/locked/inside.desktop", app("Locked"));
    // The file inside has to be written first; after this an ordinary user can neither list nor
    // enter the folder.
    QFile::setPermissions(system + "/locked", QFile::WriteOwner);

    const Catalogue c = build();
    // Given back before the first check, so that a failing one does not leave behind a folder that
    // cannot be cleared.
    QFile::setPermissions(system + "/locked",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Invalid bytes are replaced, as desktops do; the rest is refused (an
    // administrator reads the locked folder all the same).
    const QStringList got = names(c.apps());
    // Must stop the test when it fails, since the next lines index into the list.
    ASSERT_EQ(got.size(), ::geteuid() == 0 ? 3 : 2) << got.join("|").toStdString();
    EXPECT_EQ(got[0], "Good");
    EXPECT_TRUE(got[1].startsWith("Bad"));
}

TEST_F(Folders, tenThousandEntries) {
    QDir().mkpath(system);
    for (int i = 0; i < 10000; ++i) {
        // Padded to five digits so that the order by file name is the order by number: 42 gives
        // app00042.desktop. Unpadded, app10 would come before app2.
        QFile file(system + QString("/app%1.desktop").arg(i, 5, 10, QChar('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(app(QString("App %1").arg(i).toUtf8().constData()));
    }
    const Catalogue c = build();
    ASSERT_EQ(c.apps().size(), 10000u);
    EXPECT_EQ(c.apps().front().name, "App 0");
    EXPECT_EQ(c.withId("app09999.desktop")->name, "App 9999");
}

// The program's catalogue, on the test's virtual clock: built off the main
// thread, replaced whole after the folders settle.
struct Kept : Folders {
    // Atomic because the build thread writes these two while the test thread reads them.
    std::atomic<int> builds{0};
    std::atomic<bool> onMainThread{false};
    // Wraps the real build to count it and note its thread. It holds a pointer to the fixture,
    // which outlives the catalogues, as those are local to the test bodies.
    DesktopCatalogue::Build counted = [this](const CatalogueSources& s) {
        // Once true it stays true, so a single build on the main thread is enough to fail the
        // check at the end of a test.
        onMainThread =
            onMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        ++builds;
        return buildCatalogue(s);
    };
    test::FakeScheduler& clock = *test::env().scheduler;

    // Only waits for a running build and leaves the clock alone, so it suits the first build,
    // which needs no delay.
    static bool settled(DesktopCatalogue& c) {
        return test::waitFor([&] { return !c.isBuilding(); });
    }
    // Lets the watcher report, then the delay pass and the build finish,
    // until the folders have been quiet for a moment.
    static bool reported(DesktopCatalogue& c, test::FakeScheduler& clock) {
        // The watcher reports in real time, and its report shows as a pending timer on the virtual
        // clock. No timer in time means the change was not noticed.
        if (!test::waitFor([&] { return clock.pendingCount() > 0; }))
            return false;
        int quiet = 0;
        return test::waitFor([&] {
            // One change on disk can be reported several times, so any delay started meanwhile is
            // passed too, not just the first.
            if (clock.pendingCount() > 0)
                clock.advance(DesktopCatalogue::settleDelay);
            // Counts the polls in a row that found no build running; a new build sets it back to
            // 0, and eleven quiet ones end the wait.
            quiet = c.isBuilding() ? 0 : quiet + 1;
            return quiet > 10;
        });
    }
    QStringList offered(DesktopCatalogue& c) { return names(c.current()->apps()); }
};

TEST_F(Kept, changesReachTheCatalogueAndTheSessionAfterTheDelay) {
    write(system + "/first.desktop", app("First"));
    write(system + "/kde/inner.desktop", app("Inner"));
    DesktopCatalogue catalogue(sources, counted);
    catalogue.startReading();
    // Lets the session object below answer from this catalogue.
    platform::ApplicationCatalogue::setShared(&catalogue);
    int changed = 0;
    // Connected before the wait, so that the signal of the first build is counted.
    QObject::connect(&catalogue, &platform::ApplicationCatalogue::changed, [&] { ++changed; });
    ASSERT_TRUE(settled(catalogue));
    EXPECT_EQ(offered(catalogue), (QStringList{"First", "Inner"}));
    EXPECT_EQ(changed, 1);

    platform::xdg::SessionApplications session(test::env().windows.get());
    // Added, in a sub-folder, renamed, removed: each seen after the delay.
    write(system + "/second.desktop", app("Second"));
    ASSERT_TRUE(reported(catalogue, clock));
    EXPECT_EQ(offered(catalogue), (QStringList{"First", "Inner", "Second"}));
    EXPECT_TRUE(session.installedEntries().contains(system + "/second.desktop"));

    // Changes a sub-folder that was there from the start, which must be watched as well as the
    // folder above it.
    write(system + "/kde/more.desktop", app("More"));
    ASSERT_TRUE(reported(catalogue, clock));
    EXPECT_EQ(offered(catalogue), (QStringList{"First", "Inner", "More", "Second"}));

    ASSERT_TRUE(QFile::rename(system + "/second.desktop", system + "/third.desktop"));
    ASSERT_TRUE(reported(catalogue, clock));
    // The id follows the file name, while the shown name comes from the unchanged content.
    EXPECT_EQ(catalogue.current()->withId("third.desktop")->name, "Second");
    EXPECT_FALSE(catalogue.current()->withId("second.desktop"));

    ASSERT_TRUE(QFile::remove(system + "/first.desktop"));
    ASSERT_TRUE(reported(catalogue, clock));
    EXPECT_EQ(offered(catalogue), (QStringList{"Inner", "More", "Second"}));
    EXPECT_FALSE(session.installedEntries().contains(system + "/first.desktop"));
    EXPECT_FALSE(onMainThread);
    // The shared pointer must be cleared before the catalogue, a local object, is destroyed.
    platform::ApplicationCatalogue::setShared(nullptr);
}

TEST_F(Kept, aFolderRemovedAndMadeAgainIsWatchedAgain) {
    write(system + "/first.desktop", app("First"));
    DesktopCatalogue catalogue(sources, counted);
    catalogue.startReading();
    ASSERT_TRUE(settled(catalogue));
    // The user's folder does not exist yet: its nearest parent is watched.
    EXPECT_TRUE(catalogue.watchedPaths().contains(home));

    // Creates both "user" and "applications" inside the watched parent. Once they exist, the watch
    // has to move down to the folder itself, as checked below.
    write(user + "/mine.desktop", app("Mine"));
    ASSERT_TRUE(reported(catalogue, clock));
    EXPECT_EQ(offered(catalogue), (QStringList{"Mine", "First"}));
    EXPECT_TRUE(catalogue.watchedPaths().contains(user));

    // Removes the parent as well, so that the watch on the system folder is lost and has to be set
    // up anew when the folder returns.
    ASSERT_TRUE(QDir(home + "/system").removeRecursively());
    ASSERT_TRUE(reported(catalogue, clock));
    EXPECT_EQ(offered(catalogue), QStringList{"Mine"});
    write(system + "/back.desktop", app("Back"));
    ASSERT_TRUE(reported(catalogue, clock));
    EXPECT_EQ(offered(catalogue), (QStringList{"Mine", "Back"}));
    EXPECT_FALSE(onMainThread);
}

TEST_F(Kept, aBurstMakesOneBuildAndChangesDuringABuildAnother) {
    DesktopCatalogue catalogue(sources, counted);
    catalogue.startReading();
    ASSERT_TRUE(settled(catalogue));
    QDir().mkpath(system);
    ASSERT_TRUE(reported(catalogue, clock)); // the folder appearing
    // Taken after the folder's own appearance has been dealt with, so that only the burst is
    // counted.
    const int before = builds;
    for (int i = 0; i < 20; ++i)
        write(system + QString("/burst%1.desktop").arg(i), app("Burst"));
    ASSERT_TRUE(reported(catalogue, clock));
    // The virtual clock stands still while the twenty files are written, so they all fall within
    // one delay.
    EXPECT_EQ(builds, before + 1);
    EXPECT_EQ(catalogue.current()->apps().size(), 20u);
}

TEST_F(Kept, withNothingToWatchAnOldCatalogueIsBuiltAgainInTheBackground) {
    // Empty sources leave no folder to watch, so only age can show that the catalogue needs
    // reading again.
    DesktopCatalogue catalogue(CatalogueSources{}, counted);
    catalogue.startReading();
    ASSERT_TRUE(settled(catalogue));
    EXPECT_EQ(builds, 1);
    // One step short of the lifetime: asking now must not start a build, while one step more must.
    clock.advance(DesktopCatalogue::unwatchedLifetime - 1);
    (void)catalogue.current();
    EXPECT_FALSE(catalogue.isBuilding());
    clock.advance(1);
    // Asking is what starts the new build; the passing of time alone does not. The caller gets an
    // answer without waiting for it.
    const auto answered = catalogue.current(); // at once, the old one
    EXPECT_TRUE(catalogue.isBuilding());
    ASSERT_TRUE(settled(catalogue));
    EXPECT_EQ(builds, 2);
}

// Nothing is read until the program asks, or a catalogue is asked for on the
// main thread (answered at once, empty); either way the first build is one.
TEST_F(Kept, readsNothingUntilAskedThenBuildsOnce) {
    write(system + "/first.desktop", app("First"));
    for (const bool byAsking : {true, false}) {
        // Both rounds share the fixture's counter, while each has a catalogue of its own.
        builds = 0;
        DesktopCatalogue catalogue(sources, counted);
        // Gives anything the constructor might have queued the chance to run before the checks
        // that nothing has started.
        QCoreApplication::processEvents();
        EXPECT_FALSE(catalogue.isBuilding());
        EXPECT_EQ(builds, 0);
        EXPECT_TRUE(catalogue.watchedPaths().isEmpty());
        if (byAsking)
            catalogue.startReading();
        else
            EXPECT_TRUE(offered(catalogue).isEmpty());
        EXPECT_TRUE(catalogue.isBuilding());
        // Called once during the build and once after it, startReading() must not start another,
        // which the count of 1 confirms.
        catalogue.startReading();
        ASSERT_TRUE(settled(catalogue));
        EXPECT_EQ(offered(catalogue), QStringList{"First"});
        catalogue.startReading();
        EXPECT_FALSE(catalogue.isBuilding());
        EXPECT_EQ(builds, 1);
    }
}

TEST(DefaultApplications, theDesktopHelpersAnswerFromTheCatalogue) {
    auto& fake = *test::env().applications;
    // The two defaults come by different ways: the browser from the list given as second argument,
    // the folder opener from the entry's own mimeTypes.
    fake.set(Catalogue({{.name = "Web", .path = "/apps/web.desktop", .id = "web.desktop"},
                        {.name = "Files",
                         .path = "/apps/files.desktop",
                         .id = "files.desktop",
                         .mimeTypes = {"inode/directory"}}},
                       {{"x-scheme-handler/https", {"web.desktop"}}}));
    EXPECT_EQ(platform::xdg::defaultBrowserEntry(), "/apps/web.desktop");
    EXPECT_EQ(platform::xdg::defaultEntryFor({"inode/directory"}), "/apps/files.desktop");
    EXPECT_EQ(platform::xdg::findEntry("files.desktop"), "/apps/files.desktop");
    // An id is matched as a whole and not followed as a path, so the leading "../" finds nothing.
    EXPECT_FALSE(platform::xdg::findEntry("../files.desktop"));
    EXPECT_FALSE(platform::xdg::findEntry("absent.desktop"));
}

} // namespace
