#include "recent/RecentFiles.h"

#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "support/FakeRecentDocuments.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace {

// Seconds since the epoch, handed to the gather instead of the real clock. Whole numbers of this
// size are exact in a double, so EXPECT_EQ on dates such as now - 2 * day is sound.
constexpr double now = 1'700'000'000;
constexpr double day = 86'400;

class Gathering : public ::testing::Test {
protected:
    // Tests declare different types for the same editor path, so extensions remembered from one
    // test would give wrong answers in the next. Forgetting on both sides also covers tests
    // outside this fixture.
    void SetUp() override { RecentFiles::forgetExtensions(); }
    void TearDown() override { RecentFiles::forgetExtensions(); }

    // An existing file under the home, dated `daysAgo` by its content.
    QString file(const QString& relative, std::optional<double> daysAgo = std::nullopt) {
        const QString path = test::writeFile(relative, "x");
        if (daysAgo) {
            // Qt sets a file time only on an open file, and ReadWrite keeps the content. With
            // daysAgo = 10 the time becomes 1,700,000,000 - 864,000 = 1,699,136,000. Without
            // daysAgo the file keeps the real time of writing, which has nothing to do with `now`.
            QFile f(path);
            f.open(QIODevice::ReadWrite);
            f.setFileTime(QDateTime::fromSecsSinceEpoch(qint64(now - *daysAgo * day)),
                          QFileDevice::FileModificationTime);
        }
        return path;
    }
    // An invalid QVariant stands for having no log. The default limit is far above what these
    // tests create, so nothing is cut unless a test passes its own.
    std::vector<RecentFiles::Entry> gather(const QVariant& log = {}, int limit = 400) {
        return RecentFiles::gather(places, source, log, now, limit);
    }
    static QStringList paths(const std::vector<RecentFiles::Entry>& entries) {
        QStringList out;
        for (const auto& e : entries)
            out << e.path;
        return out;
    }

    test::FakeRecentDocuments source;
    const platform::Places& places = test::env().places;
    // Must stay above editor and viewer: members are initialised in declaration order, and both
    // paths are built from it.
    const QString home = test::env().home;
    const QString editor = home + "/Applications/Editor.app";
    const QString viewer = home + "/Applications/Viewer.app";
};

TEST_F(Gathering, whatIsWorthShowing) {
    const QString pkg = home + "/Docs/Song.band";
    QDir().mkpath(pkg);
    QDir().mkpath(home + "/Docs/Folder");
    // Song.band and Folder are both real directories. Being listed as a package is what makes the
    // first one count as a document while the second is refused.
    source.packages = {pkg};
    // The extension of session.LOG is refused whatever its case, unlike the folder names further
    // down.
    const std::pair<QString, bool> cases[] = {
        {home + "/Docs/report.txt", true},
        {home + "/Docs/missing.pages", true}, // not there: wanted until the gather checks
        {home + "/.Trash/report.txt", false},
        {home + "/Docs/~$report.docx", false},
        {home + "/Docs/.~lock.report.odt#", false},
        {home + "/Docs/.hidden", false},
        {home + "/Docs/session.LOG", false},
        {home + "/Docs/a.sqlite-wal", false},
        {home + "/Project/build/out/report.txt", false},
        {home + "/Library/Caches/x.txt", false},
        {home + "/Docs/Caches/x.txt", false},
        {home + "/Docs/caches/x.txt", true}, // folder names match exactly
        {home + "/Docs/Folder", false},
        {pkg, true},
        {home + "/Applications/Editor.app", false},
        {QString("/System/Library/x.txt"), false},
    };
    for (const auto& [path, wanted] : cases)
        EXPECT_EQ(RecentFiles::isWanted(places, path, source), wanted) << path.toStdString();
}

TEST_F(Gathering, mergesTheSourcesAndKeepsTheConfirmingApplication) {
    const QString both = file("Docs/both.story");
    const QString logged = file("Docs/logged.story");
    const QString gone = home + "/Docs/gone.story";
    // `gone` is never written to disk. Spotlight and the log both date it, the log even as the
    // newest of all, and the gather still leaves it out.
    source.spotlight = {{both, now - 2 * day}, {gone, now - day}};
    source.lists = {{viewer, {{both, now - 5 * day}, {logged, now - 4 * day}}}};
    source.office = {{editor, {{logged, now - 6 * day}}}};
    source.defaults.insert(logged, editor);
    // The log names `logged` with no application: the earlier sources' stays.
    const QVariantMap log{{logged, QVariantList{now - 3 * day, QString()}},
                          {gone, QVariantList{now, viewer}},
                          {"/bad", QVariantList{QString("soon"), viewer}}};
    const auto entries = gather(log);
    // An ASSERT, because the lines below index the entries and would read past the end of a
    // shorter result.
    ASSERT_EQ(paths(entries), (QStringList{both, logged}));
    EXPECT_EQ(entries[0].date, now - 2 * day); // the later of Spotlight and the list
    EXPECT_EQ(entries[0].openWith, viewer);
    EXPECT_TRUE(entries[0].confirmed);
    EXPECT_EQ(entries[1].date, now - 3 * day);
    EXPECT_EQ(entries[1].openWith, editor); // Office comes after the lists
}

TEST_F(Gathering, whatOnlyTheSearchSawStaysWhenItsApplicationOwnsTheKind) {
    const QString story = file("Docs/a.story");
    const QString txt = file("Docs/a.txt");
    const QString other = file("Docs/a.other");
    const QString noApp = file("Docs/a.none");
    const QString typeless = file("Docs/a.any");
    source.spotlight = {
        {story, now - 1}, {txt, now - 2}, {other, now - 3}, {noApp, now - 4}, {typeless, now - 5}};
    for (const QString& p : {story, txt, other})
        source.defaults.insert(p, editor);
    source.defaults.insert(typeless, viewer);
    // With no list or log to confirm them, the files depend on these declarations. a.story stays:
    // editor owns the kind as an Editor. a.txt goes although editor owns it too, since txt is too
    // common a kind to tell anything. a.other goes because editor is not its owner, and a.none
    // because it has no default application.
    source.types.insert(editor, {{.role = "Editor", .owner = true, .extensions = {"story", "txt"}},
                                 {.role = "Editor", .owner = false, .extensions = {"other"}},
                                 {.role = "Viewer", .owner = true, .extensions = {"seen"}}});
    source.types.insert(viewer, {{.role = "Viewer", .owner = true, .extensions = {"any"}}});
    EXPECT_EQ(paths(gather()), (QStringList{story, typeless}));
    // Of the four extensions declared for editor just one is left: txt is common, other is not
    // owned, and seen is declared with the Viewer role.
    EXPECT_EQ(RecentFiles::documentExtensions(editor, source), (QSet<QString>{"story"}));
}

TEST_F(Gathering, listDatesFallBackToTheFileAndThenToItsPlaceInTheList) {
    // Links to nothing: present, yet with no date of their own.
    const auto dateless = [&](const QString& name) {
        // The folder has to exist before the link can be made. The target is never created, so no
        // modification time can be read through the link.
        const QString path = home + "/Docs/" + name;
        QDir().mkpath(home + "/Docs");
        QFile::link(home + "/nowhere", path);
        return path;
    };
    const QString a = dateless("a.story"), b = file("Docs/b.story", 10), c = dateless("c.story");
    const QString o = dateless("o.story");
    // All three list items come without a date, so each takes the next fallback: a has a last used
    // date, b has a file time, and c has neither and is dated by its place.
    source.lists = {{editor, {{a}, {b}, {c}}}};
    source.office = {{viewer, {{o}}}};
    source.lastUsedDates.insert(a, now - 2 * day);
    const auto entries = gather();
    ASSERT_EQ(paths(entries), (QStringList{a, b, c, o}));
    EXPECT_EQ(entries[0].date, now - 2 * day);  // the search's date
    EXPECT_EQ(entries[1].date, now - 10 * day); // the file's own
    EXPECT_EQ(entries[2].date, now - 90 * day); // third in its list
    // An undated Office item gets no date from its place. It falls more than 365,000 days back,
    // below -29,836,000,000 seconds, and so sorts after everything dated.
    EXPECT_LT(entries[3].date, now - 365 * 1000 * day);
}

TEST_F(Gathering, theNewestAreCutBeforeTheUnconfirmedAreDropped) {
    std::vector<platform::RecentDocument> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back({file(QString("Docs/f%1.zzz").arg(i)), now - i});
    source.spotlight = seen;
    source.defaults.insert(seen[4].path, editor);
    // Confirms f1 with the date it already had, so the order stays f0 to f4. The limit of 3 keeps
    // f0, f1 and f2, and dropping the unconfirmed then leaves one: a result may be shorter than
    // the limit even when more files were seen.
    source.lists = {{editor, {{seen[1].path, now - 1}}}};
    const auto entries = gather({}, 3);
    // f0 and f2 have no application and go; f4 was cut before its default counted.
    EXPECT_EQ(paths(entries), QStringList{seen[1].path});
}

TEST_F(Gathering, oneApplicationsDocuments) {
    const QString a = file("Docs/a.story"), b = file("Docs/b.txt"), c = file("Docs/c.txt");
    // The application of b is spelled with a detour that resolves to the editor path, so paths
    // must be compared in a normalised form. c is unconfirmed and is still returned for editor.
    const std::vector<RecentFiles::Entry> in{
        {a, 3, viewer, true}, {b, 2, editor + "/../Editor.app", true}, {c, 1, editor, false}};
    source.types.insert(editor, {{.extensions = {"txt"}}}); // only a common kind: none count
    EXPECT_EQ(paths(RecentFiles::files(editor, in, source)), (QStringList{b, c}));
    source.types.insert(viewer, {{.extensions = {"story"}}});
    EXPECT_EQ(paths(RecentFiles::files(viewer, in, source, 1)), QStringList{a});
}

TEST(RecentLog, keepsTheGoodItemsAndTheNewest300) {
    auto& store = platform::SettingsStore::standard();
    const QString home = test::env().home;
    QVariantMap log;
    for (int i = 0; i < 300; ++i)
        log.insert(home + QString("/d%1.txt").arg(i), QVariantList{double(1000 + i), QString()});
    // Two malformed items on top of 300 good ones. They must not take up room: adding new.txt
    // makes 301 good items, so d0 alone is pushed out and d1 stays.
    log.insert(home + "/bad.txt", QString("not an item"));
    log.insert(home + "/odd.txt", QVariantList{QString("x")});
    store.set(RecentFiles::logKey, log);
    RecentFiles::note(platform::services::current(), home + "/new.txt", QString("/apps/e.desktop"));
    // The size would be 300 even if this were recorded, because the cap would hide it. The check
    // that d1 is still there is what would catch it.
    RecentFiles::note(platform::services::current(), home + "/note.log",
                      std::nullopt); // not wanted: nothing
    const QVariantMap after = *store.dictionary(RecentFiles::logKey);
    EXPECT_EQ(after.size(), 300);
    EXPECT_FALSE(after.contains(home + "/d0.txt")); // the earliest went
    EXPECT_TRUE(after.contains(home + "/d1.txt"));
    EXPECT_FALSE(after.contains(home + "/bad.txt"));
    EXPECT_EQ(after.value(home + "/new.txt").toList().value(1), "/apps/e.desktop");
    EXPECT_EQ(RecentFiles::fromLog(after).size(), 300u);
    // A stored value that is not a dictionary reads as an empty log.
    EXPECT_TRUE(RecentFiles::fromLog(QVariant(QString("x"))).empty());
}

TEST(RecentTitles, candidatesOfAWindowTitle) {
    // The expected lists are ordered, the fullest reading first. One trailing part is taken off,
    // not several: "a - b - c" yields "a - b" but not "a". A short prefix such as "Draft:" goes, a
    // longer heading stays. A title that equals the application's name in any case, has a single
    // character, spans lines or is very long gives no candidates.
    const std::tuple<QString, QString, QStringList> cases[] = {
        {"report.txt — Edited", "Editor", {"report.txt — Edited", "report.txt"}},
        {"a - b - c", "X", {"a - b - c", "a - b"}},
        {"Draft: plan.odt - Writer", "Writer", {"plan.odt - Writer", "plan.odt"}},
        {"A long heading: plan.odt", "Writer", {"A long heading: plan.odt"}},
        {"Editor", "editor", {}},
        {"x", "Editor", {}},
        {"two\nlines", "Editor", {}},
        {"  padded.txt\t", "Editor", {"padded.txt"}},
        {QString(5000, u'a'), "Editor", {}},
    };
    for (const auto& [title, app, expected] : cases)
        EXPECT_EQ(RecentFiles::titleCandidates(title, app), expected)
            << title.left(40).toStdString();
}

TEST_F(Gathering, theFileATitleNamesIsTheNewestOfThoseTheApplicationOpens) {
    const QString older = file("A/plan.story", 5);
    const QString newer = file("B/plan.story", 1);
    const QString notMine = file("C/plan.other", 0);
    const QString dashed = file("D/-rf.story", 0);
    source.types.insert(editor, {{.owner = true, .extensions = {"story"}}});
    source.defaults.insert(notMine, viewer);
    // The search is asked for the name without its extension, and its hits are then sifted.
    // plan.other is the newest but not a kind editor opens, and E/plan.story does not exist; of
    // the remaining two, the one dated 1 day ago beats the one dated 5.
    source.named.insert("plan", {older, newer, notMine, home + "/E/plan.story"});
    EXPECT_EQ(RecentFiles::fileNamed(places, "plan.story — Edited", "Editor", editor, source),
              newer);
    // A name that starts with a dash must reach the search as a name and not be taken for an
    // option.
    source.named.insert("-rf", {dashed});
    EXPECT_EQ(RecentFiles::fileNamed(places, "-rf.story", "Editor", editor, source), dashed);
    EXPECT_EQ(RecentFiles::fileNamed(places, "*.story", "Editor", editor, source), std::nullopt);
    EXPECT_TRUE(source.askedNames.contains("*")); // a literal name, never a pattern of ours
}

TEST_F(Gathering, aTitleTheDesktopDoesNotKnowIsLookedForOnTheDrivesInOrder) {
    const QString fresh = file("F/budget draft.story", 0);
    source.types.insert(editor, {{.owner = true, .extensions = {"story"}}});
    QList<QStringList> walks;
    // The walk may return more than was asked for. The .other file is not a kind editor opens and
    // "budget drafts" is a different name, so `fresh` is the one left. Its lower-case name also
    // matches the title's "Budget Draft".
    std::map<QString, QStringList> onDrives{
        {"budget draft", {fresh, home + "/H/budget draft.other", home + "/I/budget drafts.story"}}};
    const RecentFiles::CatalogLook catalog = [&](const QStringList& words) {
        walks << words;
        // The answer holds one list per word, in the order of the words, with an empty list where
        // nothing was found; skipping a word would shift later hits onto the wrong name.
        std::vector<QStringList> found;
        for (const QString& word : words)
            found.push_back(onDrives.count(word) ? onDrives.at(word) : QStringList());
        return found;
    };
    // Not known to the desktop's file names: found on the drives, in one walk
    // for every name the title may stand for.
    const QString title = QStringLiteral("Budget Draft.story — Edited");
    EXPECT_EQ(RecentFiles::fileNamed(places, title, "Editor", editor, source), std::nullopt);
    EXPECT_EQ(RecentFiles::fileNamed(places, title, "Editor", editor, source, catalog), fresh);
    ASSERT_EQ(walks.size(), 1);
    // Words reach the catalog in lower case. The full title keeps ".story" since its ending is no
    // plain extension, while the shortened one loses it.
    EXPECT_EQ(walks[0], (QStringList{"budget draft.story — edited", "budget draft"}));

    // A later name the desktop knows waits for the earlier names' walk: the
    // order of the names decides, not the source.
    const QString both = file("J/Report - Budget.story", 0);
    const QString report = file("K/Report.story", 0);
    // The lambda holds onDrives by reference, so it sees this addition. The title stands for
    // "Report - Budget" and then "Report": the desktop knows just the second, the drives hold the
    // first, and the first wins.
    onDrives["report - budget"] = {both};
    source.named.insert("Report", {report});
    walks.clear();
    EXPECT_EQ(RecentFiles::fileNamed(places, "Report - Budget", "Editor", editor, source, catalog),
              both);
    ASSERT_EQ(walks.size(), 1);
    EXPECT_EQ(walks[0], QStringList{"report - budget"})
        << "a name the desktop knows is not walked for";

    // The first name known to the desktop: no walk at all.
    walks.clear();
    EXPECT_EQ(RecentFiles::fileNamed(places, "Report.story", "Editor", editor, source, catalog),
              report);
    EXPECT_TRUE(walks.isEmpty());
}

} // namespace
