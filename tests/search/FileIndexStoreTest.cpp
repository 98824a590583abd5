/*
 * Exercises fileindex::Store, which holds the names found in a folder tree and answers word
 * searches over them, on real files below the test home. Tests create files with make(), scan them
 * with walked(), and ask with find(), which turns words into keys and cuts the root off the
 * answers. The store does not notice changes by itself: after touching the disk a test calls
 * rescan() or removeTree() and then searches again. Besides the answers, tests look at entry
 * counts, folder slots and bytes used, since replaced listings can linger without showing up in a
 * search.
 */
#include "search/FileIndexStore.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using fileindex::Store;

namespace {

// Tests work below one folder of the test home, so expected paths can be written from the root, as
// in "/docs/Report.txt".
struct FileIndexStore : ::testing::Test {
    QString root = test::env().home + QStringLiteral("/tree");
    void SetUp() override { QDir().mkpath(root); }
    // A trailing slash asks for an empty folder, anything else for a small file. The returned path
    // never ends in a slash.
    QString make(const QString& relative) {
        const QString path = root + u'/' + relative;
        if (relative.endsWith(u'/'))
            QDir().mkpath(path);
        else
            test::writeFile(QStringLiteral("tree/") + relative, "x");
        return path.endsWith(u'/') ? path.chopped(1) : path;
    }
    // The rules of the test's places: ".app" folders are packages.
    static fileindex::WalkRules rules() {
        return fileindex::WalkRules::current(test::env().places);
    }
    // The default limit is far above what these tests create and the stop callback never says
    // stop, so the whole tree is scanned unless a test narrows it.
    Store walked(const QSet<QString>& skip = {}, qint64 limit = 4'000'000) {
        Store store(rules());
        store.scanTree(root, skip, limit, [] { return false; });
        return store;
    }
    // Words are split at spaces, so "menu pdf" asks for names holding both parts. An empty string
    // gives no keys at all, which matches every entry.
    static QStringList find(const Store& store, const QString& words, FindKind kind = FindKind::any,
                            qint64 limit = 1000) {
        std::vector<QByteArray> keys;
        // Stored names are compared with keys in this form; a word handed to search() without it
        // may match nothing.
        for (const QString& w : words.split(u' ', Qt::SkipEmptyParts))
            keys.push_back(fileindex::keyOfWord(w));
        QStringList found = store.search(keys, kind, limit);
        for (QString& path : found)
            path.remove(test::env().home + QStringLiteral("/tree"));
        return found;
    }
};

// Where a folder is not entered, its own name is still an entry if the user can see it: "Tool.app"
// counts as a file, while both spellings of node_modules and the skipped folder count as folders.
// Names below them must not be found.
TEST_F(FileIndexStore, holdsWhatAUserSeesAndNothingHiddenLinkedOrInsidePackages) {
    make("docs/Report.txt");
    make("docs/.secret/inside.txt");
    make(".hidden.txt");
    make("Tool.app/Contents/Info.plist");
    make("proj/node_modules/left/pad.js");
    make("proj/Node_Modules/Other/pad.js");
    make("skipme/inner.txt");
    // The target is relative to the link, so it points at the real docs folder; only the link's
    // own name could give it away.
    ASSERT_EQ(::symlink("docs", QFile::encodeName(root + "/linkdocs").constData()), 0);
    const Store store = walked({root + QStringLiteral("/skipme")});
    struct Case {
        const char* words;
        FindKind kind;
        QStringList expected;
    } cases[] = {
        {"report", FindKind::any, {"/docs/Report.txt"}},
        {"secret", FindKind::any, {}},
        {"inside", FindKind::any, {}},
        {"hidden", FindKind::any, {}},
        {"linkdocs", FindKind::any, {}},
        {"tool", FindKind::files, {"/Tool.app"}},
        {"tool", FindKind::folders, {}},
        {"info", FindKind::any, {}},
        {"node_modules", FindKind::folders, {"/proj/node_modules", "/proj/Node_Modules"}},
        {"pad", FindKind::any, {}},
        {"skipme", FindKind::folders, {"/skipme"}},
        {"inner", FindKind::any, {}},
        {"tree", FindKind::any, {}}, // a walked place is no entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        QStringList got = find(store, QString::fromUtf8(c.words), c.kind);
        QStringList want = c.expected;
        // Both sides are sorted because the order of answers follows the disk's listing, which
        // this test does not fix.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
    }
}

TEST_F(FileIndexStore, matchesLowerCaseNfcWordsInNamesOfAnyCaseOrFormAndKeepsOddNames) {
    make(QStringLiteral("Caf\u00e9 Menu.PDF"));
    make(QStringLiteral("Cafe\u0301 Bis.txt"));
    make(QStringLiteral("ÉTÉ Plan.md"));
    make(QStringLiteral("line\nbreak.txt"));
    // The byte 0xFF never occurs in valid UTF-8. The file is therefore made with the raw system
    // call on bytes, as a QString could not carry this name faithfully.
    const QByteArray bad = QFile::encodeName(root) + "/bad\xff name.txt";
    QFile badFile(QString::fromLocal8Bit(bad));
    ASSERT_EQ(::close(::open(bad.constData(), O_CREAT | O_WRONLY, 0600)), 0);
    const Store store = walked();
    // The undecodable name is counted as the fifth entry, though the "name" row below expects no
    // answer for it.
    EXPECT_EQ(store.count(), 5);
    struct Case {
        QString words;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("caf\u00e9"),
         {QStringLiteral("/Cafe\u0301 Bis.txt"), QStringLiteral("/Caf\u00e9 Menu.PDF")}},
        {QStringLiteral("menu pdf"), {QStringLiteral("/Caf\u00e9 Menu.PDF")}},
        {QStringLiteral("\u00e9t\u00e9"), {QStringLiteral("/ÉTÉ Plan.md")}},
        {QStringLiteral("break"), {QStringLiteral("/line\nbreak.txt")}},
        {QStringLiteral("name"), {}}, // held, never answered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        QStringList got = find(store, c.words);
        got.sort();
        QStringList want = c.expected;
        want.sort();
        EXPECT_EQ(got, want);
    }
    // Callers lower-case the words: a capital in a word matches nothing.
    EXPECT_TRUE(store.search({QByteArray("Menu")}, FindKind::any, 10).isEmpty());
}

TEST_F(FileIndexStore, givesFirstMatchesInSlotAndListingOrderUpToTheLimit) {
    for (int i = 0; i < 5; ++i)
        make(QStringLiteral("m%1.txt").arg(i));
    const Store store = walked();
    const QStringList all = find(store, QStringLiteral("m"));
    ASSERT_EQ(all.size(), 5);
    // Compared with the full answer rather than fixed names, because the listing order depends on
    // the file system.
    EXPECT_EQ(find(store, QStringLiteral("m"), FindKind::any, 3), all.first(3));
    // A limit of zero still yields one match.
    EXPECT_EQ(find(store, QStringLiteral("m"), FindKind::any, 0), all.first(1));
    EXPECT_EQ(find(store, QString(), FindKind::any, 1000).size(), 5);
}

// "/a/bc" starts with the same characters as "/a/b", so removal has to compare whole path
// components and not plain prefixes.
TEST_F(FileIndexStore, removesASubtreeButNotFoldersThatOnlyBeginAlike) {
    make("a/b/c/deep.txt");
    make("a/bc/near.txt");
    Store store = walked();
    store.removeTree(root + QStringLiteral("/a/b"));
    EXPECT_EQ(find(store, QStringLiteral("near")), QStringList{"/a/bc/near.txt"});
    EXPECT_TRUE(find(store, QStringLiteral("deep")).isEmpty());
    EXPECT_TRUE(find(store, QStringLiteral("c")).contains(QStringLiteral("/a/bc")));
    EXPECT_EQ(store.slotOf(root + QStringLiteral("/a/b/c")), Store::none);
    // The entry naming the folder stays until its parent is listed again.
    EXPECT_EQ(find(store, QStringLiteral("b"), FindKind::folders), (QStringList{"/a/b", "/a/bc"}));
}

// A rescan with false lists the named folder again, but a subfolder it had not held before is
// walked as well: that is how keep/sub/inner.txt arrives. The folder's own entry belongs to its
// parent's listing, so the change of "gone" into a file needs the rescan of the root.
TEST_F(FileIndexStore, rescansFollowTheFolderAndLeaveUnheldPlacesAlone) {
    make("keep/old.txt");
    make("gone/x.txt");
    Store store = walked();
    const qint64 before = store.count();
    // Nothing held there: nothing changes.
    make(".hid/new.txt");
    store.rescan(root + QStringLiteral("/.hid"), false, {}, 4'000'000);
    EXPECT_EQ(store.count(), before);

    make("keep/new.txt");
    make("keep/sub/inner.txt");
    make("keep/node_modules/dep.js");
    QDir(root + QStringLiteral("/gone")).removeRecursively();
    make("gone"); // a folder replaced by a file
    store.rescan(root + QStringLiteral("/keep"), false, {}, 4'000'000);
    store.rescan(root, false, {}, 4'000'000);
    EXPECT_EQ(find(store, QStringLiteral("new")), QStringList{"/keep/new.txt"});
    EXPECT_EQ(find(store, QStringLiteral("inner")), QStringList{"/keep/sub/inner.txt"});
    // Generated folders stay unlisted on rescans too.
    EXPECT_TRUE(find(store, QStringLiteral("dep")).isEmpty());
    EXPECT_EQ(find(store, QStringLiteral("gone")), QStringList{"/gone"});
    EXPECT_EQ(find(store, QStringLiteral("gone"), FindKind::files), QStringList{"/gone"});
    // Once "gone" is a file, the listing of the former folder must have been dropped with its
    // contents.
    EXPECT_TRUE(find(store, QStringLiteral("x.txt")).isEmpty());

    QDir(root + QStringLiteral("/keep")).removeRecursively();
    // Rescanning a folder that no longer exists drops it together with the folders held below it.
    store.rescan(root + QStringLiteral("/keep"), false, {}, 4'000'000);
    EXPECT_TRUE(find(store, QStringLiteral("old")).isEmpty());
    EXPECT_EQ(store.slotOf(root + QStringLiteral("/keep/sub")), Store::none);
}

// Three folders are held: the root, d and d/e. Each deep rescan of d puts d and d/e into new
// slots, so two rounds add four slots, while the replaced ones no longer count as held and their
// entries leave the count.
TEST_F(FileIndexStore, deepRescansLeaveOneLiveCopyAndACountOfLiveEntries) {
    make("d/e/one.txt");
    make("d/two.txt");
    Store store = walked();
    const qint64 count = store.count();
    const std::size_t slotsBefore = store.slotCount();
    store.rescan(root + QStringLiteral("/d"), true, {}, 4'000'000);
    store.rescan(root + QStringLiteral("/d"), true, {}, 4'000'000);
    EXPECT_EQ(store.count(), count);
    EXPECT_EQ(store.slotCount(), slotsBefore + 4);
    EXPECT_EQ(find(store, QStringLiteral("one")), QStringList{"/d/e/one.txt"});
    EXPECT_EQ(store.heldFolders().size(), 3);
    EXPECT_EQ(store.pathOf(store.slotOf(root + QStringLiteral("/d/e"))),
              root + QStringLiteral("/d/e"));
}

TEST_F(FileIndexStore, mergingIntoAnEmptyStoreSearchesAlike) {
    make("x/alpha.txt");
    make("x/y/alpha beta.txt");
    const Store alone = walked();
    Store merged(rules());
    merged.merge(alone);
    EXPECT_EQ(merged.count(), alone.count());
    EXPECT_EQ(find(merged, QStringLiteral("alpha")), find(alone, QStringLiteral("alpha")));
    // Removing a subtree after the merge shows that the parent and child links between folders
    // came across too, not just the names.
    merged.removeTree(root + QStringLiteral("/x/y"));
    EXPECT_EQ(find(merged, QStringLiteral("alpha")), QStringList{"/x/alpha.txt"});
}

// The limit is tested before a folder is listed, not inside a listing. The root brings f0 to f3
// and z.txt, making 5, which is not past 5, so one more folder is listed and the count reaches 6.
TEST_F(FileIndexStore, sharesOneLimitAcrossWalksAndPassesItByOneListingAtMost) {
    for (int i = 0; i < 4; ++i)
        make(QStringLiteral("f%1/a.txt").arg(i));
    make("z.txt");
    Store store(rules());
    store.scanTree(root, {}, 5, [] { return false; });
    // The place (5 entries, not past 5) and one folder (1) were listed; then
    // the limit held.
    EXPECT_EQ(store.count(), 6);
    // The store already holds 6 entries, past the limit of 5, so a second scan into it adds
    // nothing.
    store.scanTree(root + QStringLiteral("/f0"), {}, 5, [] { return false; });
    EXPECT_EQ(store.count(), 6);
    Store stopped(rules());
    // A stop callback that is true from the start ends the scan before the root is listed.
    stopped.scanTree(root, {}, 100, [] { return true; });
    EXPECT_EQ(stopped.count(), 0);
}

TEST_F(FileIndexStore, compactsReplacedListingsWithoutLosingSlotsOrOrder) {
    for (int i = 0; i < 3000; ++i)
        make(QStringLiteral("big/some longer file name %1.txt").arg(i));
    make("other/keep.txt");
    Store store = walked();
    const QStringList before = find(store, QStringLiteral("keep"));
    const qint64 count = store.count();
    const std::size_t fresh = store.bytesUsed();
    // Each listing again leaves ~100 kB behind; kept, 40 rounds would be 4 MB.
    for (int round = 0; round < 40; ++round)
        store.rescan(root + QStringLiteral("/big"), false, {}, 4'000'000);
    // The margin leaves room for some replaced listings to pile up, yet stays well below the 4 MB
    // that would collect if none were ever reclaimed.
    EXPECT_LT(store.bytesUsed(), fresh + std::size_t(2'500'000));
    // Slots and entries of folders that were not rescanned must survive the compaction too.
    EXPECT_EQ(find(store, QStringLiteral("keep")), before);
    EXPECT_EQ(find(store, QStringLiteral("name 2999")).size(), 1);
    EXPECT_EQ(store.count(), count);
}

} // namespace
