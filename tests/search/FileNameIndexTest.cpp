/*
 * Runs a FileNameIndex on a real folder tree and checks that it finds files by words, follows
 * changes on disk and on mounted drives, and can be switched on and off. The usual course is to
 * create files, call start(), wait until the index is ready, change something and wait for the
 * answer to change. The index works in the background, so tests poll with waitFor instead of
 * expecting a result at once. A Gate, called from the index's walk hook, parks a walk half way so
 * that a test can look at the state in between. The pacing test needs no index and checks the
 * arithmetic alone.
 */
#include "search/FileNameIndex.h"

#include "support/FakeDrives.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Holds a walk of changes at a folder (from the walk hook) until the test lets
// it go, at the latest when the test ends.
struct Gate {
    // Guards the open flag; the counter is atomic because the test polls it without taking the
    // lock.
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> held{0};
    // Counts the arrival before waiting, so the test can see that a walk has got here while it is
    // parked. After release() later callers pass straight through, as the gate never closes again.
    void pass() {
        ++held;
        std::unique_lock locked(lock);
        // The condition is checked before sleeping and after each wake-up, so an earlier release
        // or a spurious wake-up does no harm.
        opened.wait(locked, [&] { return open; });
    }
    void release() {
        {
            // Changing the flag under the lock keeps a walk from missing the signal between its
            // check and its sleep. The lock is dropped before notifying, so the woken thread can
            // take it right away.
            std::lock_guard locked(lock);
            open = true;
        }
        opened.notify_all();
    }
    // Opens the gate when the test body is left, also through a failed ASSERT. Locals of the body
    // go before TearDown resets the index, so no walk is still parked by then. Releasing a second
    // time changes nothing.
    struct Release {
        // Shared with the walk hook, which may outlive the test body and still call the gate.
        std::shared_ptr<Gate> gate;
        ~Release() { gate->release(); }
    };
};

// Gives each test an index over its own tree, made but not started, so that files, watch budget
// and hooks can be put in place first.
struct FileNameIndexService : ::testing::Test {
    test::FakeDrives drives;
    QString home = test::env().home;
    QString tree = home + QStringLiteral("/tree");
    std::unique_ptr<FileNameIndex> index;
    // The index's own places; the installed ones (the test's home) stay.
    platform::Places places = test::env().places;

    void SetUp() override {
        QDir().mkpath(tree);
        // The second place is never created, and places() is expected to leave it out.
        places.indexedPlaces = {tree, home + QStringLiteral("/absent")};
        places.indexSkipped = {tree + QStringLiteral("/Library")};
        places.volumeRoots = {home + QStringLiteral("/vols/")};
        remake();
    }
    // The places are declared after the index and would be destroyed before it. Resetting here
    // takes the index down while everything it was made from still exists.
    void TearDown() override { index.reset(); }
    // A test that changes the places has to call this afterwards, and only then set budgets or
    // hooks, since they belong to the index object that is replaced here.
    void remake() {
        index = std::make_unique<FileNameIndex>(drives, places);
        index->setLatency(0.05);
    }
    QString make(const QString& relative) {
        return test::writeFile(QStringLiteral("tree/") + relative, "x");
    }
    // Searches as the file look-up does: from a worker thread.
    QStringList find(const QString& words, FindKind kind = FindKind::any) {
        QStringList found;
        std::thread worker(
            [&] { found = index->search(words.split(u' ', Qt::SkipEmptyParts), kind, 20000); });
        // The join makes it safe to read the result the worker wrote.
        worker.join();
        // Only the tree's own path is cut off; a hit on a mounted drive keeps its full path.
        for (QString& path : found)
            path.remove(tree);
        return found;
    }
    bool becomesReady() {
        return test::waitFor([&] { return index->isReady(); });
    }
};

TEST_F(FileNameIndexService, walksItsPlacesAndFindsWordsOfAnyCaseAndForm) {
    make(QStringLiteral("Docs/Quarterly Report.TXT"));
    make(QStringLiteral("Docs/report-quarterly.md"));
    make(QStringLiteral("Caf\u00e9.txt"));
    make(QStringLiteral("Library/hidden away.txt"));
    EXPECT_EQ(index->places(), QStringList{tree});
    index->start();
    ASSERT_TRUE(becomesReady());
    QStringList both = find(QStringLiteral("QUARTERLY Report"));
    both.sort();
    // The words may stand in either order and in any case, so both names match.
    EXPECT_EQ(both, (QStringList{"/Docs/Quarterly Report.TXT", "/Docs/report-quarterly.md"}));
    // Overlapping words each hold in the name.
    EXPECT_EQ(find(QStringLiteral("rterly quar")).size(), 2);
    // The query is written as e plus a combining accent, the file name with the single composed
    // letter; both forms must meet.
    EXPECT_EQ(find(QStringLiteral("cafe\u0301")), QStringList{QStringLiteral("/Caf\u00e9.txt")});
    EXPECT_TRUE(find(QStringLiteral("hidden")).isEmpty());
    // The skipped folder is itself an entry of the tree; only its contents are left out.
    EXPECT_EQ(find(QStringLiteral("library"), FindKind::folders), QStringList{"/Library"});
}

TEST_F(FileNameIndexService, followsChangesOnDisk) {
    make(QStringLiteral("keep/old.txt"));
    make(QStringLiteral("away/moving.txt"));
    index->start();
    ASSERT_TRUE(becomesReady());
    // The tree, keep and away make three watched folders.
    EXPECT_GT(index->watchedCount(), 2);
    // The order matters, as later steps build on earlier ones: "later.txt" goes into the folder
    // made one step before, and "after.txt" into the folder renamed to moved.
    struct Change {
        const char* name;
        std::function<void()> act;
        const char* words;
        QStringList expected;
    } changes[] = {
        {"a new file",
         [&] { make(QStringLiteral("keep/fresh.txt")); },
         "fresh",
         {"/keep/fresh.txt"}},
        {"a new folder with contents",
         [&] { make(QStringLiteral("keep/sub/deeper/nested.txt")); },
         "nested",
         {"/keep/sub/deeper/nested.txt"}},
        {"a file inside the new folder",
         [&] { make(QStringLiteral("keep/sub/deeper/later.txt")); },
         "later",
         {"/keep/sub/deeper/later.txt"}},
        {"a renamed folder",
         [&] { QDir().rename(tree + QStringLiteral("/away"), tree + QStringLiteral("/moved")); },
         "moving",
         {"/moved/moving.txt"}},
        {"a deleted folder",
         [&] { QDir(tree + QStringLiteral("/keep")).removeRecursively(); },
         "old",
         {}},
        {"a file in the renamed folder",
         [&] { make(QStringLiteral("moved/after.txt")); },
         "after",
         {"/moved/after.txt"}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.act();
        // Each change has to show up before the next is made, so a failure belongs to the step
        // named in the trace.
        EXPECT_TRUE(test::waitFor([&] { return find(QString::fromUtf8(c.words)) == c.expected; }))
            << find(QString::fromUtf8(c.words)).join(u',').toStdString();
    }
}

TEST_F(FileNameIndexService, aFolderMovedInStaysWatchedWhenItsParentChangesWhileItIsWalked) {
    // Two watches: the spare place and the tree. Once the spare place is gone,
    // the folder moved in takes the freed one, and the tree's other folder
    // stays unwatched, so that its removal is told by the tree alone.
    const QString spare = home + QStringLiteral("/spare");
    QDir().mkpath(spare);
    QDir().mkpath(tree + QStringLiteral("/gone"));
    test::writeFile(QStringLiteral("outside/arriving/inner/deep.txt"), "x");
    // The spare place comes first, so the budget of two goes to it and the tree, and the folder
    // "gone" gets no watch.
    places.indexedPlaces = {spare, tree};
    remake();
    // Set after remake(), which would otherwise throw the budget away with the old index.
    index->setWatchBudget(2);
    const QString moved = tree + QStringLiteral("/arrived");
    const auto gate = std::make_shared<Gate>();
    const Gate::Release release{gate};
    // Waits at the inner folder, not at the moved one, so that the moved folder itself is already
    // dealt with when the walk stops.
    index->setWalkHook([gate, moved](const QString& folder) {
        if (folder == moved + QStringLiteral("/inner"))
            gate->pass();
    });
    index->start();
    ASSERT_TRUE(becomesReady());
    ASSERT_EQ(index->watchedCount(), 2);
    ASSERT_TRUE(QDir().rmdir(spare));
    // Waits until the spare place's watch is really given back; otherwise the folder moved in next
    // might find the budget used up.
    ASSERT_TRUE(test::waitFor([&] { return index->watchedCount() == 1; }));

    // A rename brings the folder in with its contents already in place, so only a walk can
    // discover deep.txt.
    ASSERT_TRUE(QDir().rename(home + QStringLiteral("/outside/arriving"), moved));
    // The moved folder is watched and listed; its walk waits below it.
    ASSERT_TRUE(test::waitFor([&] { return gate->held > 0; }));
    // Makes the tree's listing change while the walk of the moved folder is still parked. Bringing
    // the tree up to date must not lose the watch just given to that folder.
    ASSERT_TRUE(QDir().rmdir(tree + QStringLiteral("/gone")));
    ASSERT_TRUE(
        test::waitFor([&] { return find(QStringLiteral("gone"), FindKind::folders).isEmpty(); }));
    gate->release();
    ASSERT_TRUE(test::waitFor(
        [&] { return find(QStringLiteral("deep")) == QStringList{"/arrived/inner/deep.txt"}; }));

    // Written directly into the moved folder after everything has settled, to show that changes
    // there are still followed.
    make(QStringLiteral("arrived/after.txt"));
    EXPECT_TRUE(test::waitFor(
        [&] { return find(QStringLiteral("after")) == QStringList{"/arrived/after.txt"}; }));
}

// The index walks and skips what the places it was made with name, never the
// installed ones (which name the whole home here).
TEST_F(FileNameIndexService, walksThePlacesItWasMadeWithNotTheInstalledOnes) {
    // Without this the test would prove little: an index reading the installed places would find
    // outside.txt, because they cover the whole home.
    ASSERT_TRUE(platform::Places::of(platform::services::current()).indexedPlaces.contains(home));
    make(QStringLiteral("inside.txt"));
    make(QStringLiteral("Library/skipped inside.txt"));
    test::writeFile(QStringLiteral("elsewhere/outside.txt"), "x");
    index->start();
    ASSERT_TRUE(becomesReady());
    // The file in Library also has "inside" in its name, so an exact answer checks the skipping as
    // well.
    EXPECT_EQ(find(QStringLiteral("inside")), QStringList{"/inside.txt"});
    EXPECT_TRUE(find(QStringLiteral("outside")).isEmpty());
    EXPECT_TRUE(find(QStringLiteral("skipped inside")).isEmpty()) << "its own skipped folder";
}

// After the exchange both paths exist as before and only the folders behind them differ. An index
// that ties a watch to its old path would report changes under the wrong folder.
TEST_F(FileNameIndexService, foldersThatSwapPlacesAreFollowedAtTheirNewPaths) {
    make(QStringLiteral("left/from left.txt"));
    make(QStringLiteral("right/from right.txt"));
    index->start();
    ASSERT_TRUE(becomesReady());
    const QByteArray left = QFile::encodeName(tree + QStringLiteral("/left"));
    const QByteArray right = QFile::encodeName(tree + QStringLiteral("/right"));
    // One rename exchanges them: each path now names the other folder.
    ASSERT_EQ(::renameat2(AT_FDCWD, left.constData(), AT_FDCWD, right.constData(), RENAME_EXCHANGE),
              0)
        << std::strerror(errno);
    const auto sorted = [](QStringList found) {
        found.sort();
        return found;
    };
    EXPECT_TRUE(test::waitFor([&] {
        return sorted(find(QStringLiteral("from"))) ==
               QStringList{"/left/from right.txt", "/right/from left.txt"};
    })) << find(QStringLiteral("from")).join(u',').toStdString();
    // One at a time: a change told for the wrong folder would list the other.
    for (const char* made : {"left/made here.txt", "right/made there.txt"}) {
        SCOPED_TRACE(made);
        make(QString::fromUtf8(made));
        const QStringList expected{u'/' + QString::fromUtf8(made)};
        EXPECT_TRUE(test::waitFor([&] {
            // The base name drops the folder and the suffix, leaving two search words such as
            // "made" and "here".
            return find(QFileInfo(QString::fromUtf8(made)).completeBaseName()) == expected;
        }));
    }
}

TEST_F(FileNameIndexService, anUnreadableFolderIsListedOnceItBecomesReadable) {
    make(QStringLiteral("locked/inside.txt"));
    const QString locked = tree + QStringLiteral("/locked");
    // Without the read permission the folder cannot be listed, while its parent still shows its
    // name.
    QFile::setPermissions(locked, QFile::WriteOwner);
    // Some accounts, such as root, are not held back by permission bits, and the test would then
    // have nothing to check.
    if (QDir(locked).isReadable()) {
        // Left as it was, so the temporary home can still be removed.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this account reads every folder";
    }
    index->start();
    ASSERT_TRUE(becomesReady());
    // An unreadable folder neither keeps the index from becoming ready nor loses its own entry.
    EXPECT_EQ(find(QStringLiteral("locked")), QStringList{"/locked"});
    EXPECT_TRUE(find(QStringLiteral("inside")).isEmpty());
    // Nothing inside the folder changes here, so the new permissions alone must lead to a fresh
    // listing.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(test::waitFor(
        [&] { return find(QStringLiteral("inside")) == QStringList{"/locked/inside.txt"}; }));
}

TEST_F(FileNameIndexService, stopEmptiesItAndTheLastOfQuickCallsWins) {
    make(QStringLiteral("one.txt"));
    index->start();
    index->start(); // a second start while building does nothing more
    ASSERT_TRUE(becomesReady());
    index->stop();
    // Stopping takes effect in the background, so readiness is awaited rather than checked right
    // after the call.
    EXPECT_TRUE(test::waitFor([&] { return !index->isReady(); }));
    EXPECT_TRUE(find(QStringLiteral("one")).isEmpty());

    // Off and on before the stop is done: it ends on, with the files.
    index->start();
    ASSERT_TRUE(becomesReady());
    index->stop();
    index->start();
    EXPECT_TRUE(
        test::waitFor([&] { return index->isReady() && find(QStringLiteral("one")).size() == 1; }));

    // On and off during a build: it ends off.
    index->stop();
    ASSERT_TRUE(test::waitFor([&] { return !index->isReady(); }));
    // The calls follow each other without waiting, so the later ones arrive while earlier work may
    // still be under way; the last one, a stop, decides.
    index->start();
    index->stop();
    index->start();
    index->stop();
    // Once the walks, the queue and what they hand back to this thread are
    // done, it is off.
    index->settle();
    QCoreApplication::processEvents();
    // Handling what was handed back to this thread can give the index new work, hence a second
    // settling before the final checks.
    index->settle();
    EXPECT_FALSE(index->isReady());
    EXPECT_FALSE(index->isWanted());
}

// The drive folders lie in the test home but outside the tree, so their files can only be found
// once the volumes are announced.
TEST_F(FileNameIndexService, mergesMountedLocalDrivesAndDropsThemWhenUnplugged) {
    const QString disk = home + QStringLiteral("/vols/Disk");
    const QString share = home + QStringLiteral("/vols/Share");
    test::writeFile(QStringLiteral("vols/Disk/on disk.txt"), "x");
    test::writeFile(QStringLiteral("vols/Share/on share.txt"), "x");
    index->start();
    ASSERT_TRUE(becomesReady());
    // The list is replaced before the change is announced, so that the index finds the new volumes
    // when it looks. The share differs from the disk in not being local, and that alone must keep
    // it out.
    drives.volumes = std::vector<platform::Volume>{
        {.path = QStringLiteral("/"), .name = QStringLiteral("root"), .isRootFS = true},
        {.path = disk, .name = QStringLiteral("Disk"), .isLocal = true},
        {.path = share, .name = QStringLiteral("Share"), .isLocal = false}};
    drives.announceChange();
    const auto onDisk = [&] {
        QStringList found;
        std::thread worker(
            [&] { found = index->search({QStringLiteral("disk")}, FindKind::any, 9); });
        worker.join();
        return found;
    };
    EXPECT_TRUE(test::waitFor([&] { return onDisk() == QStringList{disk + "/on disk.txt"}; }));
    // Checked only after the disk has been merged; before that, an empty answer would say nothing
    // about the share.
    EXPECT_TRUE(find(QStringLiteral("share")).isEmpty());

    // The file stays where it is and only the volume leaves the list, so the entries must go
    // because of the announcement, not because the file is missing.
    drives.volumes = std::vector<platform::Volume>{
        {.path = QStringLiteral("/"), .name = QStringLiteral("root"), .isRootFS = true}};
    drives.announceChange();
    EXPECT_TRUE(test::waitFor([&] { return onDisk().isEmpty(); }));
}

TEST_F(FileNameIndexService, searchesReadTheIndexAsItWasWhileAChangedTreeIsWalked) {
    make(QStringLiteral("keep/old.txt"));
    // The walks of changes wait at the new folder until the test lets them go
    // (at the latest when it ends).
    const auto gate = std::make_shared<Gate>();
    const Gate::Release release{gate};
    const QString big = tree + QStringLiteral("/big");
    // Only the new folder is held up, so the first walk, done before it exists, runs through to
    // ready.
    index->setWalkHook([gate, big](const QString& folder) {
        if (folder == big)
            gate->pass();
    });
    index->start();
    ASSERT_TRUE(becomesReady());
    make(QStringLiteral("big/inner/new.txt"));
    ASSERT_TRUE(test::waitFor([&] { return gate->held > 0; })) << "walked off the index's queue";
    // A search answers at once, from the index as it was.
    auto answer = std::async(std::launch::async, [&] {
        return index->search({QStringLiteral("old")}, FindKind::any, 10);
    });
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(answer.get(), QStringList{tree + "/keep/old.txt"});
    EXPECT_TRUE(find(QStringLiteral("new")).isEmpty()) << "nothing of a walk half done";
    // From here on the walk may finish, and its result has to appear as a whole.
    gate->release();
    EXPECT_TRUE(test::waitFor(
        [&] { return find(QStringLiteral("new")) == QStringList{"/big/inner/new.txt"}; }));
    // Changes within the walked tree are followed once it is in.
    make(QStringLiteral("big/inner/later.txt"));
    EXPECT_TRUE(test::waitFor(
        [&] { return find(QStringLiteral("later")) == QStringList{"/big/inner/later.txt"}; }));
}

// With a single watch nothing reports changes in deep, so the added file, the new subfolder and
// the removal can only be noticed when the folder is listed again at intervals.
TEST_F(FileNameIndexService, foldersBeyondTheWatchBudgetAreListedAgainNowAndThen) {
    make(QStringLiteral("deep/a.txt"));
    index->setWatchBudget(1); // the place itself, not the folder below
    index->setUnwatchedRescan(0.05);
    index->start();
    ASSERT_TRUE(becomesReady());
    EXPECT_EQ(index->watchedCount(), 1);
    make(QStringLiteral("deep/b.txt"));
    QDir().mkpath(tree + QStringLiteral("/deep/sub"));
    make(QStringLiteral("deep/sub/c.txt"));
    QFile::remove(tree + QStringLiteral("/deep/a.txt"));
    // The three changes may be picked up in different rounds, so they are awaited together.
    EXPECT_TRUE(test::waitFor([&] {
        return find(QStringLiteral("b.txt")) == QStringList{"/deep/b.txt"} &&
               find(QStringLiteral("c.txt")) == QStringList{"/deep/sub/c.txt"} &&
               find(QStringLiteral("a.txt")).isEmpty();
    }));
}

// The wait is what remains of the interval since the last listing, and never below zero: one
// second after the last listing it is the interval less one. The threshold itself already counts
// as huge, one entry fewer means no wait, and ten times the size waits no longer.
TEST(FileNameIndexPacing, aHugeFolderIsListedAgainAtMostEveryFewSeconds) {
    const double every = FileNameIndex::hugeFolderSeconds;
    const std::uint32_t huge = FileNameIndex::hugeFolder;
    struct Case {
        std::uint32_t entries;
        double sinceLast;
        double wait;
    } cases[] = {{huge - 1, 0, 0},
                 {huge, 0, every},
                 {huge, 1, every - 1},
                 {huge * 10, every, 0},
                 {huge, every + 1, 0}};
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(FileNameIndex::rescanWait(k.entries, k.sinceLast), k.wait)
            << k.entries << " " << k.sinceLast;
}

} // namespace
