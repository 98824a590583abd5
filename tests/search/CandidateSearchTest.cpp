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
    QHash<QString, QStringList> volumes;
    int calls = 0;
    FakeCatalog() { catalog::Calls::setCurrent(this); }
    ~FakeCatalog() override { catalog::Calls::setCurrent(nullptr); }
    catalog::Batch search(const QString& volume, const QByteArray& word,
                          std::shared_ptr<void>& state, int, double) override {
        ++calls;
        if (!volumes.contains(volume))
            return {.finished = false, .failed = true, .ids = {}};
        catalog::Batch batch{.finished = true, .failed = false, .ids = {}};
        const QStringList& paths = volumes[volume];
        for (qsizetype i = 0; i < paths.size(); ++i) {
            if (paths[i].section(u'/', -1).toLower().toUtf8().contains(word))
                batch.ids.push_back(quint64(i));
        }
        state = std::make_shared<QStringList>(paths);
        return batch;
    }
    std::optional<QString> pathOf(const std::shared_ptr<void>& state, quint64 id) override {
        return static_cast<QStringList*>(state.get())->value(qsizetype(id));
    }
};

struct CandidateSearch : ::testing::Test {
    test::FakeDrives drives;
    std::shared_ptr<FileNameIndex> index;
    QString home = test::env().home;
    QString tree = home + QStringLiteral("/tree");
    QString apps = home + QStringLiteral("/apps");

    void SetUp() override {
        QDir().mkpath(tree);
        platform::Places places = test::env().places;
        places.systemRoots.removeAll(QStringLiteral("/tmp"));
        places.uselessFragments.removeAll(QStringLiteral("/private/"));
        places.indexedPlaces = {tree};
        places.applicationFolders = {apps};
        places.applicationExtension = QStringLiteral(".desktop");
        places.dataVolume.clear();
        places.volumeRoots = {home + QStringLiteral("/vols/")};
        platform::Places::setCurrent(places);
        test::writeFile(QStringLiteral("apps/org.example.zc.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Zebra Calculator\n"
                        "GenericName=Desk Calculator\nKeywords=sums;arithmetic;\nExec=zc\n");
        test::writeFile(QStringLiteral("apps/org.example.hidden.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Zebra Hidden\nNoDisplay=true\n");
        test::writeFile(QStringLiteral("tree/zebra notes.txt"), "x");
        test::writeFile(QStringLiteral("tree/calculator manual.pdf"), "x");
        index = FileNameIndex::make(drives);
    }
    void TearDown() override {
        index->stop();
        test::waitFor([this] { return !index->isReady(); });
        index->settle();
        index.reset();
        platform::Places::setCurrent(test::env().places);
    }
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
        QStringList words;
    } cases[] = {
        {QStringLiteral("Read Me"), {"read", "me"}},
        {QStringLiteral("  a\tb   c "), {"a\tb", "c"}},
        {QStringLiteral("\"\\*\" **"), {}},
        {QStringLiteral("x x"), {"x", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchPart::searchWords(c.text), c.words) << c.text.toStdString();
    EXPECT_EQ(SearchPart::spotlightQuery({"read", "me"}, FindKind::any),
              QStringLiteral("kMDItemFSName == \"*read*\"cd && kMDItemFSName == \"*me*\"cd"));
    EXPECT_TRUE(SearchPart::spotlightQuery({"x"}, FindKind::folders)
                    .endsWith(QStringLiteral(" && kMDItemContentType == \"public.folder\"")));
}

TEST(Locator, asksForEveryWordLiterallyAndReadsOnlyWholeTextPaths) {
    EXPECT_EQ(locator::arguments(QStringLiteral("/usr/bin/plocate"), {"a[1]", "b?"}),
              (QStringList{"-i", "-b", "-0", "-l", "20000", "--", "*a[[]1[]]*", "*b[?]*"}));
    EXPECT_TRUE(locator::arguments(QStringLiteral("/usr/bin/locate"), {"x"}).contains("-A"));
    QByteArray output("/a/line\nbreak\0relative\0/bad\xff\0/ok\0/cut", 37);
    EXPECT_EQ(locator::paths(output, false), (QStringList{"/a/line\nbreak", "/ok", "/cut"}));
    EXPECT_EQ(locator::paths(output, true), (QStringList{"/a/line\nbreak", "/ok"}));
    QByteArray many;
    for (int i = 0; i <= locator::maxPaths; ++i)
        many += "/p" + QByteArray::number(i) + '\0';
    const QStringList capped = locator::paths(many, false);
    EXPECT_EQ(capped.size(), locator::maxPaths);
    EXPECT_EQ(capped.last(), QStringLiteral("/p19999"));
}

TEST_F(CandidateSearch, withoutALocatorTheOwnIndexServesWhateverIsStored) {
    test::env().settings->set(SearchPart::catalogSearchKey, false);
    {
        test::FakeLocator none;
        EXPECT_TRUE(SearchPart::searchesWithoutSpotlight(platform::services::current()));
    }
    test::FakeLocator one(QByteArray("exit 0"));
    EXPECT_FALSE(SearchPart::searchesWithoutSpotlight(platform::services::current()));
    test::env().settings->set(SearchPart::catalogSearchKey, true);
    EXPECT_TRUE(SearchPart::searchesWithoutSpotlight(platform::services::current()));
}

TEST_F(CandidateSearch, applicationsComeFirstByTheirShownNamesOnBothRoutes) {
    const QString entry = apps + QStringLiteral("/org.example.zc.desktop");
    test::FakeLocator locator(QByteArray("printf '%s\\0' '") + QFile::encodeName(tree) +
                              "/zebra notes.txt' '" + QFile::encodeName(tree) +
                              "/calculator manual.pdf'");
    index->start();
    ASSERT_TRUE(test::waitFor([this] { return index->isReady(); }));
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        const CandidateSources sources{
            .withoutSpotlight = own, .hideSystem = true, .index = index, .drives = &drives};
        const QStringList zebra = paths(QStringLiteral("zebra"), FindKind::any, sources);
        EXPECT_EQ(zebra, (QStringList{entry, tree + "/zebra notes.txt"}));
        const QStringList calculator = paths(QStringLiteral("calculator"), FindKind::any, sources);
        EXPECT_EQ(calculator, (QStringList{entry, tree + "/calculator manual.pdf"}));
        EXPECT_EQ(paths(QStringLiteral("desk calc"), FindKind::any, sources), QStringList{entry});
        EXPECT_EQ(paths(QStringLiteral("arithmetic"), FindKind::any, sources), QStringList{entry});
        EXPECT_EQ(paths(QStringLiteral("zebra"), FindKind::folders, sources), QStringList{});
    }
}

TEST_F(CandidateSearch, theLocatorGetsTheWordsAndItsOddOutputIsSifted) {
    test::writeFile(QStringLiteral("tree/folder notes/a"), "x");
    test::writeFile(QStringLiteral("tree/line\nnotes.txt"), "x");
    const QByteArray t = QFile::encodeName(tree);
    test::FakeLocator locator("echo \"$@\" > '" + QFile::encodeName(home) +
                              "/.fake-bin/arguments'\nprintf '%s\\0' '" + t + "/folder notes' '" +
                              t + "/line\nnotes.txt' '" + t + "/gone notes.txt'\nprintf '" + t +
                              "/bad\\377notes\\0'");
    const CandidateSources sources{
        .withoutSpotlight = false, .hideSystem = true, .drives = &drives};
    QStringList files = paths(QStringLiteral("Notes"), FindKind::files, sources);
    EXPECT_EQ(files, (QStringList{tree + "/line\nnotes.txt"}));
    QFile args(locator.arguments);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll().trimmed(), QByteArray("-i -b -0 -l 20000 -- notes"));
    EXPECT_EQ(paths(QStringLiteral("notes"), FindKind::folders, sources),
              QStringList{tree + "/folder notes"});
}

TEST_F(CandidateSearch, aSilentLocatorFallsBackToTheCatalogAndAMissingOneWithNothingFails) {
    FakeCatalog catalog;
    catalog.volumes[QStringLiteral("/")] = {tree + QStringLiteral("/zebra notes.txt"),
                                            tree + QStringLiteral("/other.txt")};
    const CandidateSources sources{
        .withoutSpotlight = false, .hideSystem = true, .drives = &drives};
    {
        test::FakeLocator silent(QByteArray("exit 0"));
        bool failed = true;
        EXPECT_EQ(paths(QStringLiteral("notes"), FindKind::any, sources, &failed),
                  QStringList{tree + "/zebra notes.txt"});
        EXPECT_FALSE(failed);
    }
    {
        // No locator, nothing in the catalog, no drives: the search failed.
        test::FakeLocator none;
        catalog.volumes.clear();
        bool failed = false;
        EXPECT_TRUE(paths(QStringLiteral("notes"), FindKind::any, sources, &failed).isEmpty());
        EXPECT_TRUE(failed);
        // A drive hit is enough.
        test::writeFile(QStringLiteral("vols/Stick/notes.txt"), "x");
        drives.volumes = std::vector<platform::Volume>{
            {.path = home + QStringLiteral("/vols/Stick"), .name = QStringLiteral("Stick")}};
        EXPECT_EQ(paths(QStringLiteral("notes"), FindKind::any, sources, &failed),
                  QStringList{home + "/vols/Stick/notes.txt"});
        EXPECT_FALSE(failed);
    }
}

TEST_F(CandidateSearch, filtersAndQuotesDecideWhatIsAskedFor) {
    FakeCatalog catalog;
    test::FakeLocator locator(QByteArray("printf '%s\\0' '") + QFile::encodeName(tree) +
                              "/zebra notes.txt'");
    const CandidateSources sources{
        .withoutSpotlight = false, .hideSystem = true, .drives = &drives};
    // A kind alone, no name words: nothing is searched.
    EXPECT_TRUE(paths(QStringLiteral("pdf"), FindKind::any, sources).isEmpty());
    EXPECT_EQ(catalog.calls, 0);
    EXPECT_EQ(paths(QStringLiteral("\"zebra notes\""), FindKind::any, sources),
              QStringList{tree + "/zebra notes.txt"});
    // A cancelled search answers nothing.
    auto token = SearchToken::make();
    token->cancel();
    EXPECT_TRUE(paths(QStringLiteral("zebra"), FindKind::any, sources, nullptr, token).isEmpty());
}

TEST_F(CandidateSearch, theCatalogSearchGoesOnInBatchesUntilDoneOrEnough) {
    struct Batches final : catalog::Calls {
        int calls = 0;
        int rounds = 6;
        Batches() { catalog::Calls::setCurrent(this); }
        ~Batches() override { catalog::Calls::setCurrent(nullptr); }
        catalog::Batch search(const QString&, const QByteArray&, std::shared_ptr<void>& state,
                              int max, double) override {
            EXPECT_EQ(bool(state), calls > 0);
            state = std::make_shared<int>(0);
            ++calls;
            catalog::Batch batch{.finished = calls == rounds, .failed = false, .ids = {}};
            for (int i = 0; i < max; ++i)
                batch.ids.push_back(quint64(calls * max + i));
            return batch;
        }
        std::optional<QString> pathOf(const std::shared_ptr<void>&, quint64 id) override {
            if (id % 2)
                return std::nullopt;
            return QStringLiteral("/x/%1").arg(id);
        }
    } batches;
    const auto token = SearchToken::make();
    EXPECT_EQ(SearchPart::catalogSearch(QStringLiteral("/"), "n", token, 1000000)->size(),
              6 * 2000);
    EXPECT_EQ(batches.calls, 6);
    batches.calls = 0;
    EXPECT_EQ(SearchPart::catalogSearch(QStringLiteral("/"), "n", token, 400)->size(), 2000);
    EXPECT_EQ(batches.calls, 1);
}

TEST_F(CandidateSearch, theCatalogWalkStaysOnItsFileSystemAndOutOfHiddenPlaces) {
    test::writeFile(QStringLiteral("tree/walk/plan one.txt"), "x");
    test::writeFile(QStringLiteral("tree/walk/.hid/plan two.txt"), "x");
    test::writeFile(QStringLiteral("tree/walk/Kit.app/plan three.txt"), "x");
    QFile::link(tree + QStringLiteral("/walk"), tree + QStringLiteral("/walk/plan link"));
    const auto found =
        SearchPart::catalogSearch(tree, QStringLiteral("plan"), SearchToken::make(), 100);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, QStringList{tree + "/walk/plan one.txt"});
    EXPECT_FALSE(SearchPart::catalogSearch(home + QStringLiteral("/none"), QStringLiteral("plan"),
                                           SearchToken::make(), 100)
                     .has_value());
}

TEST_F(CandidateSearch, externalDrivesAreWalkedBreadthFirstWithoutEnteringWhatIsFound) {
    const QString drive = home + QStringLiteral("/vols/Photos Disk");
    test::writeFile(QStringLiteral("vols/Photos Disk/Photos/2023/photos-old/a.jpg"), "x");
    test::writeFile(QStringLiteral("vols/Photos Disk/Kit.app/photos inside"), "x");
    test::writeFile(QStringLiteral("vols/Net/photos.txt"), "x");
    drives.volumes = std::vector<platform::Volume>{
        {.path = QStringLiteral("/"), .name = QStringLiteral("root"), .isRootFS = true},
        {.path = drive, .name = QStringLiteral("Photos Disk")},
        {.path = home + QStringLiteral("/vols/Net"),
         .name = QStringLiteral("Net"),
         .isLocal = false}};
    const auto token = SearchToken::make();
    EXPECT_EQ(SearchPart::searchExternalDrives(drives, {"photos"}, FindKind::folders, token),
              QStringList{drive + "/Photos"});
    EXPECT_EQ(SearchPart::searchExternalDrives(drives, {"photos"}, FindKind::files, token),
              QStringList{});
    EXPECT_EQ(SearchPart::searchExternalDrives(drives, {"kit"}, FindKind::files, token),
              QStringList{drive + "/Kit.app"});
}

} // namespace
