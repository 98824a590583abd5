/*
 * Checks where a file-name search looks, in which order it falls back, and which of the paths it
 * is given it lets through. The fixture builds a small tree and an application folder in the test
 * home, and makes an index that stays unready until a test starts it. A test then describes the
 * sources in a CandidateSources and runs the search on a worker thread, mostly through paths(). A
 * fake locator runs a shell snippet in place of the real program, and FakeCatalog replaces the
 * catalog walk for as long as it lives. Tests without a fake catalog call catalogSearch on real
 * folders.
 */
#include "platform/ApplicationCatalogue.h"
#include "search/Catalog.h"
#include "search/Locator.h"
#include "search/SearchPart.h"
#include "support/FakeDrives.h"
#include "support/FakeLocator.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A catalog whose volumes hold the given paths; counts its calls.
struct FakeCatalog final : catalog::Calls {
    // Keyed by volume. A volume that is absent makes the search fail, while one present with an
    // empty list is searched successfully and yields nothing; the tests rely on this difference.
    QHash<QString, QStringList> volumes;
    int calls = 0;
    // The current catalog is one global pointer, and the destructor sets it to null instead of the
    // previous one. So only one fake may live at a time, and a thread that searches must be joined
    // before the fake goes.
    FakeCatalog() { catalog::Calls::setCurrent(this); }
    ~FakeCatalog() override { catalog::Calls::setCurrent(nullptr); }
    QList<std::vector<QByteArray>> asked; // the words of each search begun
    catalog::Batch search(const platform::Places&, const QString& volume,
                          const std::vector<QByteArray>& words, std::shared_ptr<void>& state, int,
                          double, const std::function<bool()>&) override {
        ++calls;
        asked.append(words);
        if (!volumes.contains(volume))
            return {.finished = false, .failed = true, .ids = {}};
        catalog::Batch batch{.finished = true, .failed = false, .ids = {}};
        const QStringList& paths = volumes[volume];
        for (qsizetype i = 0; i < paths.size(); ++i) {
            // Only the last part of the path is compared, in lower case, and one matching word is
            // enough. The fake thus returns candidates: for several words the caller still has to
            // check the others.
            const QByteArray key = paths[i].section(u'/', -1).toLower().toUtf8();
            if (std::any_of(words.begin(), words.end(),
                            [&](const QByteArray& word) { return key.contains(word); }))
                batch.ids.push_back(quint64(i));
        }
        // The ids are positions in this list. The state keeps its own copy, so they stay valid
        // even if a test changes volumes afterwards.
        state = std::make_shared<QStringList>(paths);
        return batch;
    }
    std::optional<QString> pathOf(const std::shared_ptr<void>& state, quint64 id) override {
        // The cast relies on the state being the one search() made. An id outside the list gives
        // an empty string, not nullopt.
        return static_cast<QStringList*>(state.get())->value(qsizetype(id));
    }
};

struct CandidateSearch : ::testing::Test {
    test::FakeDrives drives;
    // The search's places, handed to it; installed too, for the catalogue of
    // applications, which reads the installed ones.
    platform::Places places = test::env().places;
    std::shared_ptr<FileNameIndex> index;
    QString home = test::env().home;
    QString tree = home + QStringLiteral("/tree");
    QString apps = home + QStringLiteral("/apps");

    void SetUp() override {
        QDir().mkpath(tree);
        // The test home can lie under /tmp, or under /private/ on macOS. With these two entries
        // left in, the test's own files could be taken for system or useless paths.
        places.systemRoots.removeAll(QStringLiteral("/tmp"));
        places.uselessFragments.removeAll(QStringLiteral("/private/"));
        places.indexedPlaces = {tree};
        places.applicationFolders = {apps};
        places.applicationExtension = QStringLiteral(".desktop");
        places.dataVolume.clear();
        places.volumeRoots = {home + QStringLiteral("/vols/")};
        platform::Places::setCurrent(places);
        // No search below can find this entry by its file name alone: "zebra", "calculator" and
        // "arithmetic" are not in it, and of "desk calc" only the first word is. A hit therefore
        // proves that the name, generic name or keywords were read.
        test::writeFile(QStringLiteral("apps/org.example.zc.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Zebra Calculator\n"
                        "GenericName=Desk Calculator\nKeywords=sums;arithmetic;\nExec=zc\n");
        // Also named Zebra, so it would show up in the exact lists expected for "zebra" if
        // NoDisplay were ignored.
        test::writeFile(QStringLiteral("apps/org.example.hidden.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Zebra Hidden\nNoDisplay=true\n");
        test::writeFile(QStringLiteral("tree/zebra notes.txt"), "x");
        test::writeFile(QStringLiteral("tree/calculator manual.pdf"), "x");
        // Made but not started: isReady() stays false until a test calls start() and waits. It
        // must be made after places is filled in, since it is given them here.
        index = FileNameIndex::make(drives, places);
    }
    void TearDown() override {
        // The index was made with the fixture's drives, so it is stopped and let go while they
        // still exist. In a test that never started it the wait ends at once. The installed places
        // are put back last, from the environment's copy, which SetUp did not touch.
        index->stop();
        test::waitFor([this] { return !index->isReady(); });
        index->settle();
        index.reset();
        platform::Places::setCurrent(test::env().places);
    }
    // Runs one search on its own thread and waits for it, which is why the lambda may hold
    // references to locals. The default token is made anew for each call, so cancelling one search
    // cannot affect the next. The empty fourth argument means no interim lists are asked for.
    static QStringList paths(const QString& text, FindKind kind, const CandidateSources& sources,
                             bool* failed = nullptr,
                             std::shared_ptr<SearchToken> token = SearchToken::make()) {
        QStringList found;
        std::thread worker(
            [&] { found = SearchPart::spotlightPaths(text, kind, token, {}, sources, failed); });
        worker.join();
        return found;
    }
};

TEST(SearchWords, splitAtPlainSpacesWithoutQuotesBackslashesOrStars) {
    struct Case {
        QString text;
        // The words expected, in lower case and in order. A tab does not split, so "a\tb" stays
        // one word; a repeated word stays twice; and a text made of quotes, a backslash and stars
        // leaves only a space, hence no words.
        QStringList words;
    } cases[] = {
        {QStringLiteral("Read Me"), {"read", "me"}},
        {QStringLiteral("  a\tb   c "), {"a\tb", "c"}},
        {QStringLiteral("\"\\*\" **"), {}},
        {QStringLiteral("x x"), {"x", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchPart::searchWords(c.text), c.words) << c.text.toStdString();
    // One condition per word, joined by &&, so all words must occur but in any order. The cd after
    // each pattern makes Spotlight ignore case and diacritics.
    EXPECT_EQ(SearchPart::spotlightQuery({"read", "me"}, FindKind::any),
              QStringLiteral("kMDItemFSName == \"*read*\"cd && kMDItemFSName == \"*me*\"cd"));
    EXPECT_TRUE(SearchPart::spotlightQuery({"x"}, FindKind::folders)
                    .endsWith(QStringLiteral(" && kMDItemContentType == \"public.folder\"")));
}

TEST(Locator, asksForEveryWordLiterallyAndReadsOnlyWholeTextPaths) {
    // Characters with a meaning in patterns are put in brackets to stand for themselves: "a[1]"
    // becomes a[[]1[]]. Such a pattern has to match the whole name, hence the stars around it. The
    // -- keeps a word that starts with a dash from being read as an option.
    EXPECT_EQ(locator::arguments(QStringLiteral("/usr/bin/plocate"), {"a[1]", "b?"}),
              (QStringList{"-i", "-b", "-0", "-l", "20000", "--", "*a[[]1[]]*", "*b[?]*"}));
    // Plain locate accepts a file that matches any one of its patterns; -A makes it require all of
    // them, as plocate does by itself.
    EXPECT_TRUE(locator::arguments(QStringLiteral("/usr/bin/locate"), {"x"}).contains("-A"));
    // The length is given because the text contains zero bytes, at which a constructor without a
    // length would stop. 37 counts up to the t of "/cut" and leaves out the literal's own closing
    // zero, so the last path is unterminated.
    QByteArray output("/a/line\nbreak\0relative\0/bad\xff\0/ok\0/cut", 37);
    // "relative" is dropped for not starting with a slash and "/bad\xff" for not being valid
    // UTF-8. The flag decides about the unterminated end: false keeps "/cut", true drops it as
    // possibly cut off.
    EXPECT_EQ(locator::paths(output, false), (QStringList{"/a/line\nbreak", "/ok", "/cut"}));
    EXPECT_EQ(locator::paths(output, true), (QStringList{"/a/line\nbreak", "/ok"}));
    QByteArray many;
    // The loop includes maxPaths itself, so it writes one path too many: 20001 paths, /p0 to
    // /p20000, of which the last must be left out.
    for (int i = 0; i <= locator::maxPaths; ++i)
        many += "/p" + QByteArray::number(i) + '\0';
    const QStringList capped = locator::paths(many, false);
    EXPECT_EQ(capped.size(), locator::maxPaths);
    EXPECT_EQ(capped.last(), QStringLiteral("/p19999"));
}

TEST_F(CandidateSearch, withoutALocatorTheOwnIndexServesWhateverIsStored) {
    test::env().settings->set(SearchPart::catalogSearchKey, false);
    {
        // Each fake locator has its own scope, so that it is gone before the next one is set up.
        test::FakeLocator none;
        EXPECT_TRUE(SearchPart::searchesWithoutSpotlight(platform::services::current()));
    }
    {
        // A locator that has no database yet knows no file: once looked at,
        // it counts as none.
        test::FakeLocator empty(QByteArray("exit 1"), "plocate", false);
        EXPECT_EQ(locator::lookAgain(), locator::Availability::noDatabase);
        EXPECT_TRUE(SearchPart::searchesWithoutSpotlight(platform::services::current()));
    }
    test::FakeLocator one(QByteArray("exit 0"));
    EXPECT_EQ(locator::lookAgain(), locator::Availability::ready);
    EXPECT_FALSE(SearchPart::searchesWithoutSpotlight(platform::services::current()));
    // The locator is still ready here, so the setting alone turns the answer: with it on, the
    // search does without a locator that would work.
    test::env().settings->set(SearchPart::catalogSearchKey, true);
    EXPECT_TRUE(SearchPart::searchesWithoutSpotlight(platform::services::current()));
}

TEST_F(CandidateSearch, aLocatorWithoutItsDatabaseIsPassedOverForTheIndexThenTheWalk) {
    const QString notes = tree + QStringLiteral("/zebra notes.txt");
    // Asked to search, it would leave a mark.
    test::FakeLocator empty(QByteArray("echo \"$@\" > '") + QFile::encodeName(home) +
                                "/.fake-bin/arguments'\nexit 1",
                            "plocate", false);
    FakeCatalog catalog;
    catalog.volumes[QStringLiteral("/")] = {notes};
    const auto notReady = FileNameIndex::make(drives, places);
    index->start();
    ASSERT_TRUE(test::waitFor([this] { return index->isReady(); }));
    // Both rounds must find the same file, so the result cannot tell which source was used. The
    // number of catalog calls can: zero with the ready index, more than zero without it.
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        catalog.calls = 0;
        const CandidateSources sources{.withoutSpotlight = false,
                                       .hideSystem = true,
                                       .index = ready ? index : notReady,
                                       .drives = &drives,
                                       .places = places};
        // Starts as true so that the check below proves the search wrote false.
        bool failed = true;
        EXPECT_EQ(paths(QStringLiteral("zebra"), FindKind::any, sources, &failed),
                  QStringList{notes});
        EXPECT_FALSE(failed);
        EXPECT_EQ(catalog.calls > 0, !ready) << "the walk only while the index is not ready";
    }
    EXPECT_FALSE(QFile::exists(empty.arguments)) << "the locator is never asked to search";
}

TEST_F(CandidateSearch, theWalkEndsAtTheNextKey) {
    test::writeFile(QStringLiteral("tree/walk/plan one.txt"), "x");
    const auto token = SearchToken::make();
    token->cancel();
    const auto found = SearchPart::catalogSearch(places, tree, QStringLiteral("plan"), token, 100);
    // value_or turns a failed walk into the list "failed", which keeps it apart from the empty but
    // successful answer that a cancelled token must give.
    EXPECT_EQ(found.value_or(QStringList{"failed"}), QStringList{}) << "no folder listed";
    // Several names, one walk.
    test::writeFile(QStringLiteral("tree/walk/Budget.ods"), "x");
    const auto both = SearchPart::catalogSearch(places, tree, {"plan", "budget"},
                                                SearchToken::make(), 100, QDeadlineTimer(10000));
    ASSERT_TRUE(both);
    // A walk meets files in no promised order, so the list is sorted before comparing. The sort
    // respects case, which puts "Budget" before "plan".
    QStringList sorted = *both;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{tree + "/walk/Budget.ods", tree + "/walk/plan one.txt"}));
}

TEST_F(CandidateSearch, severalNamesAreLookedForInOneWalk) {
    const QString notes = tree + QStringLiteral("/zebra notes.txt");
    const QString manual = tree + QStringLiteral("/calculator manual.pdf");
    FakeCatalog catalog;
    catalog.volumes[QStringLiteral("/")] = {notes, manual, tree + QStringLiteral("/other.txt")};
    // Never started, so with the locator switched off below the search has only the catalog left.
    const auto notReady = FileNameIndex::make(drives, places);
    const CandidateSources sources{.withoutSpotlight = true,
                                   .hideSystem = true,
                                   .index = notReady,
                                   .drives = &drives,
                                   .places = places};
    std::vector<QStringList> found;
    std::thread worker([&] {
        found = SearchPart::spotlightPathsForEach({"Zebra", "calculator manual", "nothing", "pdf"},
                                                  FindKind::any, SearchToken::make(), sources);
    });
    worker.join();
    // Results stand at the position of their name. "nothing" matches no file, and "pdf" names only
    // a kind, so it has no word to look for.
    EXPECT_EQ(found, (std::vector<QStringList>{{notes}, {manual}, {}, {}}));
    ASSERT_EQ(catalog.asked.size(), 1) << "one walk for every name";
    // "pdf" is not sent at all, and of "calculator manual" only one word is. The remaining word
    // has to be checked on the paths that come back.
    EXPECT_EQ(catalog.asked[0], (std::vector<QByteArray>{"zebra", "calculator", "nothing"}));
}

// Where a search looks: the locator, the own index when ready, the catalog
// walk while it is not.
enum class Route { locator, index, catalog };

TEST_F(CandidateSearch, applicationsComeFirstByTheirShownNamesOnEveryRoute) {
    const QString entry = apps + QStringLiteral("/org.example.zc.desktop");
    const QString notes = tree + QStringLiteral("/zebra notes.txt");
    const QString manual = tree + QStringLiteral("/calculator manual.pdf");
    // Prints both files whatever it is asked, so each search has to drop the one that does not
    // match.
    test::FakeLocator locator(QByteArray("printf '%s\\0' '") + QFile::encodeName(notes) + "' '" +
                              QFile::encodeName(manual) + "'");
    FakeCatalog catalog;
    catalog.volumes[QStringLiteral("/")] = {notes, manual};
    // From here on this list of applications hides the fixture's folder path of the same name,
    // which is why entry is put together above. It is read after SetUp has written the entries and
    // installed the places.
    const auto apps = platform::ApplicationCatalogue::shared().current();
    const auto notReady = FileNameIndex::make(drives, places);
    index->start();
    ASSERT_TRUE(test::waitFor([this] { return index->isReady(); }));
    for (const Route route : {Route::locator, Route::index, Route::catalog}) {
        SCOPED_TRACE(int(route));
        // Two fields pick the route: withoutSpotlight false leads to the locator; true leads to
        // the index if it is ready and to the catalog walk if not.
        const CandidateSources sources{.withoutSpotlight = route != Route::locator,
                                       .hideSystem = true,
                                       .index = route == Route::index ? index : notReady,
                                       .drives = &drives,
                                       .places = places,
                                       .apps = apps};
        EXPECT_EQ(paths(QStringLiteral("zebra"), FindKind::any, sources),
                  (QStringList{entry, notes}));
        EXPECT_EQ(paths(QStringLiteral("calculator"), FindKind::any, sources),
                  (QStringList{entry, manual}));
        // Both words come from the generic name. "calculator manual.pdf" contains "calc" but not
        // "desk", so it must stay out.
        EXPECT_EQ(paths(QStringLiteral("desk calc"), FindKind::any, sources), QStringList{entry});
        EXPECT_EQ(paths(QStringLiteral("arithmetic"), FindKind::any, sources), QStringList{entry});
        // An application is no folder and neither file is one, so asking for folders leaves
        // nothing on all three routes.
        EXPECT_EQ(paths(QStringLiteral("zebra"), FindKind::folders, sources), QStringList{});
        // The interim lists of the walk hold the application first too.
        QList<QStringList> interim;
        // The lists are gathered during the search and read only after join(), so they need no
        // lock.
        std::thread worker([&] {
            SearchPart::spotlightPaths(
                QStringLiteral("zebra"), FindKind::any, SearchToken::make(),
                [&interim](const QStringList& list) { interim.append(list); }, sources);
        });
        worker.join();
        if (route == Route::catalog) {
            ASSERT_FALSE(interim.isEmpty());
            // value(0) gives an empty string for an empty list, so an interim list without the
            // application fails the check instead of reading past its end.
            for (const QStringList& list : interim)
                EXPECT_EQ(list.value(0), entry);
            EXPECT_EQ(interim.last(), (QStringList{entry, notes}));
        } else {
            EXPECT_TRUE(interim.isEmpty());
        }
    }
}

TEST_F(CandidateSearch, theCatalogueDecidesWhichApplicationsAreOfferedOnEveryRoute) {
    // Must exist before the catalogue is read below, because OnlyShowIn and NotShowIn are compared
    // with this variable. As an object with a destructor it also takes effect when an ASSERT
    // leaves the test early.
    struct Desktop {
        QByteArray was = qgetenv("XDG_CURRENT_DESKTOP");
        Desktop() { qputenv("XDG_CURRENT_DESKTOP", "GNOME"); }
        ~Desktop() { qputenv("XDG_CURRENT_DESKTOP", was); }
    } gnome;
    // Every name starts with "Eye", so the search text matches all of them and the other keys
    // alone decide. KDE;GNOME includes the current desktop and is offered, KDE alone is not, and a
    // TryExec program that does not exist withholds the entry.
    struct Case {
        const char* file;
        QByteArray keys;
        bool offered;
    } cases[] = {
        {"tools/eyes.desktop", "Name=Eye Watcher\n", true},
        {"plasma-only.desktop", "Name=Eye Plasma\nOnlyShowIn=KDE;\n", false},
        {"gnome-too.desktop", "Name=Eye Gnome\nOnlyShowIn=KDE;GNOME;\n", true},
        {"not-here.desktop", "Name=Eye Elsewhere\nNotShowIn=GNOME;\n", false},
        {"missing.desktop", "Name=Eye Missing\nTryExec=/nonexistent/eye-missing\n", false},
        {"quiet.desktop", "Name=Eye Quiet\nNoDisplay=true\n", false},
        {"gone.desktop", "Name=Eye Gone\nHidden=true\n", false},
    };
    // The keys are added after the shared header, since they only count inside the [Desktop Entry]
    // group. One file goes into a subfolder, which must be read too.
    for (const Case& k : cases)
        test::writeFile(QStringLiteral("apps/") + QLatin1String(k.file),
                        "[Desktop Entry]\nType=Application\nExec=true\n" + k.keys);
    test::FakeLocator locator(QByteArray("exit 0"));
    FakeCatalog catalog;
    // An empty list, not an absent volume: the walk succeeds and finds nothing. The locator is
    // silent as well, so neither of them supplies an application's path.
    catalog.volumes[QStringLiteral("/")] = {};
    const auto offered = platform::ApplicationCatalogue::shared().current();
    const auto notReady = FileNameIndex::make(drives, places);
    index->start();
    ASSERT_TRUE(test::waitFor([this] { return index->isReady(); }));
    for (const Route route : {Route::locator, Route::index, Route::catalog}) {
        const CandidateSources sources{.withoutSpotlight = route != Route::locator,
                                       .hideSystem = true,
                                       .index = route == Route::index ? index : notReady,
                                       .drives = &drives,
                                       .places = places,
                                       .apps = offered};
        const QStringList found = paths(QStringLiteral("eye"), FindKind::any, sources);
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << int(route) << " " << k.file);
            EXPECT_EQ(found.contains(apps + u'/' + QLatin1String(k.file)), k.offered);
        }
    }
}

TEST_F(CandidateSearch, theLocatorGetsTheWordsAndItsOddOutputIsSifted) {
    // The file inside serves only to create the folder, which has to match "notes" by its own
    // name.
    test::writeFile(QStringLiteral("tree/folder notes/a"), "x");
    test::writeFile(QStringLiteral("tree/line\nnotes.txt"), "x");
    const QByteArray t = QFile::encodeName(tree);
    // The script first notes its arguments, then prints four paths ending in zero bytes: a folder,
    // a file with a line break in its name, a file that does not exist, and a name with the byte
    // 0xFF (\377), which is not valid UTF-8.
    test::FakeLocator locator("echo \"$@\" > '" + QFile::encodeName(home) +
                              "/.fake-bin/arguments'\nprintf '%s\\0' '" + t + "/folder notes' '" +
                              t + "/line\nnotes.txt' '" + t + "/gone notes.txt'\nprintf '" + t +
                              "/bad\\377notes\\0'");
    const CandidateSources sources{
        .withoutSpotlight = false, .hideSystem = true, .drives = &drives, .places = places};
    QStringList files = paths(QStringLiteral("Notes"), FindKind::files, sources);
    // The folder is dropped for its kind, the missing file because it is not on disk, and the last
    // for its invalid byte. The line break does not split a path, as only zero bytes separate
    // them.
    EXPECT_EQ(files, (QStringList{tree + "/line\nnotes.txt"}));
    QFile args(locator.arguments);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The word arrives in lower case and, having no pattern characters, without stars. The script
    // overwrites the file on each run, so it is read before the second search.
    EXPECT_EQ(args.readAll().trimmed(), QByteArray("-i -b -0 -l 20000 -- notes"));
    EXPECT_EQ(paths(QStringLiteral("notes"), FindKind::folders, sources),
              QStringList{tree + "/folder notes"});
}

TEST_F(CandidateSearch, aSilentLocatorFallsBackToTheCatalogAndAMissingOneWithNothingFails) {
    FakeCatalog catalog;
    catalog.volumes[QStringLiteral("/")] = {tree + QStringLiteral("/zebra notes.txt"),
                                            tree + QStringLiteral("/other.txt")};
    const CandidateSources sources{
        .withoutSpotlight = false, .hideSystem = true, .drives = &drives, .places = places};
    {
        // It succeeds but prints nothing, which is not taken as the final answer: the catalog is
        // searched next.
        test::FakeLocator silent(QByteArray("exit 0"));
        bool failed = true;
        EXPECT_EQ(paths(QStringLiteral("notes"), FindKind::any, sources, &failed),
                  QStringList{tree + "/zebra notes.txt"});
        EXPECT_FALSE(failed);
    }
    {
        // No locator, nothing in the catalog, no drives: the search failed.
        test::FakeLocator none;
        // With no volume listed, FakeCatalog reports failure instead of an empty result.
        catalog.volumes.clear();
        // Starts as false, so that true below can only come from the search.
        bool failed = false;
        EXPECT_TRUE(paths(QStringLiteral("notes"), FindKind::any, sources, &failed).isEmpty());
        EXPECT_TRUE(failed);
        // A drive hit is enough.
        test::writeFile(QStringLiteral("vols/Stick/notes.txt"), "x");
        drives.volumes = std::vector<platform::Volume>{
            {.path = home + QStringLiteral("/vols/Stick"), .name = QStringLiteral("Stick")}};
        // failed is still true from the search before, so the false checked next has been written
        // by this one. Locator and catalog are as useless as before; only the drive has been
        // added.
        EXPECT_EQ(paths(QStringLiteral("notes"), FindKind::any, sources, &failed),
                  QStringList{home + "/vols/Stick/notes.txt"});
        EXPECT_FALSE(failed);
    }
}

TEST_F(CandidateSearch, filtersAndQuotesDecideWhatIsAskedFor) {
    FakeCatalog catalog;
    // Prints this path whatever it is asked, so an empty answer to "zebra" below is the search's
    // own decision.
    test::FakeLocator locator(QByteArray("printf '%s\\0' '") + QFile::encodeName(tree) +
                              "/zebra notes.txt'");
    const CandidateSources sources{
        .withoutSpotlight = false, .hideSystem = true, .drives = &drives, .places = places};
    // A kind alone, no name words: nothing is searched.
    EXPECT_TRUE(paths(QStringLiteral("pdf"), FindKind::any, sources).isEmpty());
    EXPECT_EQ(catalog.calls, 0);
    // The quotes are not part of the name looked for: the file is found although its name has
    // none.
    EXPECT_EQ(paths(QStringLiteral("\"zebra notes\""), FindKind::any, sources),
              QStringList{tree + "/zebra notes.txt"});
    // A cancelled search answers nothing.
    auto token = SearchToken::make();
    token->cancel();
    EXPECT_TRUE(paths(QStringLiteral("zebra"), FindKind::any, sources, nullptr, token).isEmpty());
}

TEST_F(CandidateSearch, theCatalogSearchGoesOnInBatchesUntilDoneOrEnough) {
    // A catalog that always fills a batch to the size asked for and is finished only at the call
    // numbered rounds. This shows whether the caller stops by itself or goes on to the end.
    struct Batches final : catalog::Calls {
        int calls = 0;
        int rounds = 6;
        Batches() { catalog::Calls::setCurrent(this); }
        ~Batches() override { catalog::Calls::setCurrent(nullptr); }
        catalog::Batch search(const platform::Places&, const QString&,
                              const std::vector<QByteArray>&, std::shared_ptr<void>& state, int max,
                              double, const std::function<bool()>&) override {
            // The state must be empty on the first call and on later calls be the one set by the
            // call before; otherwise a batch could not carry on where the last one ended.
            EXPECT_EQ(bool(state), calls > 0);
            state = std::make_shared<int>(0);
            ++calls;
            catalog::Batch batch{.finished = calls == rounds, .failed = false, .ids = {}};
            // calls has already been raised, so batch 1 starts at max and batch 2 at 2 * max: no
            // id comes twice.
            for (int i = 0; i < max; ++i)
                batch.ids.push_back(quint64(calls * max + i));
            return batch;
        }
        std::optional<QString> pathOf(const std::shared_ptr<void>&, quint64 id) override {
            // Odd ids stand for files that can no longer be resolved. They are skipped without
            // ending the search, so half of each batch is left.
            if (id % 2)
                return std::nullopt;
            return QStringLiteral("/x/%1").arg(id);
        }
    } batches;
    const auto token = SearchToken::make();
    // Each batch leaves 2000 paths, half of the 4000 asked for, and the limit is never reached, so
    // all six rounds run. Paths like /x/4000 do not contain "n" and still count: the words are not
    // checked again at this stage.
    EXPECT_EQ(SearchPart::catalogSearch(places, QStringLiteral("/"), "n", token, 1000000)->size(),
              6 * 2000);
    EXPECT_EQ(batches.calls, 6);
    // Back to zero, so that the check in search() expects the new search to begin with an empty
    // state.
    batches.calls = 0;
    // The limit is looked at between batches: the first one already exceeds 400, so no second is
    // asked for, yet its 2000 paths are returned uncut.
    EXPECT_EQ(SearchPart::catalogSearch(places, QStringLiteral("/"), "n", token, 400)->size(),
              2000);
    EXPECT_EQ(batches.calls, 1);
}

TEST_F(CandidateSearch, theCatalogWalkStaysOnItsFileSystemAndOutOfHiddenPlaces) {
    test::writeFile(QStringLiteral("tree/walk/plan one.txt"), "x");
    // This file and the next match by name but lie in a hidden folder and in an .app folder,
    // neither of which the walk enters.
    test::writeFile(QStringLiteral("tree/walk/.hid/plan two.txt"), "x");
    test::writeFile(QStringLiteral("tree/walk/Kit.app/plan three.txt"), "x");
    // The link points to the folder that contains it, so following it would lead round in a
    // circle. It is not listed either, although its own name contains "plan".
    QFile::link(tree + QStringLiteral("/walk"), tree + QStringLiteral("/walk/plan link"));
    const auto found =
        SearchPart::catalogSearch(places, tree, QStringLiteral("plan"), SearchToken::make(), 100);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, QStringList{tree + "/walk/plan one.txt"});
    // A start folder that does not exist gives nullopt, which callers can tell from a walk that
    // found nothing.
    EXPECT_FALSE(SearchPart::catalogSearch(places, home + QStringLiteral("/none"),
                                           QStringLiteral("plan"), SearchToken::make(), 100)
                     .has_value());
}

TEST_F(CandidateSearch, externalDrivesAreWalkedBreadthFirstWithoutEnteringWhatIsFound) {
    const QString drive = home + QStringLiteral("/vols/Photos Disk");
    // The folder "Photos" matches first and is not entered, so "photos-old" two levels below it
    // must not appear in the result.
    test::writeFile(QStringLiteral("vols/Photos Disk/Photos/2023/photos-old/a.jpg"), "x");
    test::writeFile(QStringLiteral("vols/Photos Disk/Kit.app/photos inside"), "x");
    test::writeFile(QStringLiteral("vols/Net/photos.txt"), "x");
    // Only the second volume may yield hits. The third is not local, and its photos.txt would
    // otherwise turn up in the search for files.
    drives.volumes = std::vector<platform::Volume>{
        {.path = QStringLiteral("/"), .name = QStringLiteral("root"), .isRootFS = true},
        {.path = drive, .name = QStringLiteral("Photos Disk")},
        {.path = home + QStringLiteral("/vols/Net"),
         .name = QStringLiteral("Net"),
         .isLocal = false}};
    const auto token = SearchToken::make();
    EXPECT_EQ(
        SearchPart::searchExternalDrives(places, drives, {"photos"}, FindKind::folders, token),
        QStringList{drive + "/Photos"});
    // Nothing is left for files: a.jpg does not match, and "photos inside" lies in Kit.app, which
    // is not entered.
    EXPECT_EQ(SearchPart::searchExternalDrives(places, drives, {"photos"}, FindKind::files, token),
              QStringList{});
    // Kit.app is a folder on disk but counts as a file here, so it is itself found while its
    // contents stay closed.
    EXPECT_EQ(SearchPart::searchExternalDrives(places, drives, {"kit"}, FindKind::files, token),
              QStringList{drive + "/Kit.app"});
}

} // namespace
