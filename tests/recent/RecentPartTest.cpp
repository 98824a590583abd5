/*
 * Tests the part behind the recent-files and frequent-files rows against fakes: one object
 * supplies rows, tiles and panel state and counts the calls it gets, another stands for the
 * desktop's record of documents. Nothing runs in the background. A refresh or title search only
 * puts a closure in a queue; the test runs it and then pumps the event loop, which brings the
 * result into the part's entries and may rebuild the rows. Time moves only through the fake
 * scheduler, so the refresh limit and queued steps can be checked exactly. The settings store and
 * some static state are shared between tests, so the tests clear or restore what they change.
 */
#include "recent/RecentPart.h"

#include "base/FeatureKeys.h"
#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "support/FakeRecentDocuments.h"
#include "support/TestEnvironment.h"
#include "tiles/UseCounts.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// The rows and tiles the part is given, without a controller.
struct FakeNeeds final : RecentNeeds, PanelShowing, RowStore {
    // storedRows and rowsToChange hand out this same vector, so a change the part makes shows up
    // here at once, even before storeRows is called.
    std::vector<CustomTab> rows;
    QStringList asked;
    QStringList undo;
    int stored = 0, rebuilt = 0, steppedAside = 0, voiceAsked = 0;
    // The defaults are the state in which a changed list does rebuild: the panel showing and no
    // search typed.
    bool showing = true, searching = false, starts = true, voice = false;
    QStringList network;
    QStringList networkAsked, networkGone; // never read here: asked of the rows' looks
    std::vector<std::pair<QString, QString>> launched;

    // Logs the path and builds a recognisable name from it, so a test can tell that a tile came
    // from here and was not put together by the part itself.
    SwitcherItem tileForPath(const QString& path) override {
        asked << path;
        SwitcherItem item;
        item.name = QStringLiteral("tile of ") + path;
        item.pinnedPath = path;
        return item;
    }
    const std::vector<SwitcherRow>& shownRows() const override {
        // ADD_FAILURE marks the test failed but does not leave the function, so a reference that
        // outlives the call still has to be returned.
        static const std::vector<SwitcherRow> none;
        ADD_FAILURE() << "the part reads the shown rows";
        return none;
    }
    const std::vector<CustomTab>& storedRows() const override { return rows; }
    std::vector<CustomTab>& rowsToChange() override { return rows; }
    void rememberRowEdit(const QString& what) override { undo << what; }
    void storeRows() override { ++stored; }
    void rebuildRows() override { ++rebuilt; }
    void showPanel() override { ADD_FAILURE() << "the part shows the panel"; }
    void putPanelAway() override { ADD_FAILURE() << "the part puts the panel away"; }
    void bringProgramForward() override { ADD_FAILURE() << "the part brings the program forward"; }
    bool panelShowing() const override { return showing; }
    bool searchTyped() const override { return searching; }
    void stepPanelAside() override { ++steppedAside; }
    // The launch is recorded before the outcome is known, so a refused start still appears in
    // launched.
    bool launchWith(const QString& app, const QString& document) override {
        launched.emplace_back(app, document);
        return starts;
    }
    // Three answers: no value for a path outside the listed mounts, true for one taken as present,
    // false for one listed as gone. Only paths under a mount are logged. The match is a plain
    // prefix, so a root should end in a slash; without it "/net" would also claim "/network/x".
    std::optional<bool> showsNetworkEntry(const QString& path) override {
        if (!std::any_of(network.cbegin(), network.cend(),
                         [&](const QString& root) { return path.startsWith(root); }))
            return std::nullopt;
        networkAsked << path;
        return !networkGone.contains(path);
    }
    // Gives one empty list per word, so the result lines up with the words by index while finding
    // nothing.
    CatalogLook catalogLook() override {
        return
            [](const QStringList& words) { return std::vector<QStringList>(size_t(words.size())); };
    }
    bool voiceInUse() const override { return voice; }
    void askVoicePermission(bool) override { ++voiceAsked; }
};

// Member initialisers build the part before SetUp runs, so the shared source and the background
// hook are put in place on a part that already exists.
class Recent : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RecentDocuments::setShared(&source);
        // Gathers run when the test says, on this thread.
        part.setBackground(
            [this](std::function<void()> work) { waiting.push_back(std::move(work)); });
    }
    void TearDown() override {
        // The source is a member of this fixture and dies with it, so the shared pointer has to be
        // taken back first.
        platform::RecentDocuments::setShared(nullptr);
        RecentFiles::forgetExtensions();
    }
    // Runs the waiting gathers and delivers their results.
    void finishGathers() {
        // The queue is emptied into a local before anything runs. Work that is queued during the
        // loop or during the event pump then lands in waiting and stays for the next call, instead
        // of growing the vector being walked. The clear gives the moved-from vector a known state.
        auto work = std::move(waiting);
        waiting.clear();
        for (auto& w : work)
            w();
        // Results come back through the event loop; without this pump the work would have run but
        // the part would not have its entries yet.
        QCoreApplication::processEvents();
    }
    static RecentFiles::Entry entry(const QString& path, double date,
                                    std::optional<QString> app = std::nullopt) {
        return {path, date, std::move(app), true};
    }
    // Turns tiles into paths with "|" for a separator, so a single comparison checks order,
    // grouping and omissions. A tile without a path shows as "?".
    QStringList shown(const std::vector<SwitcherItem>& items) {
        QStringList out;
        for (const SwitcherItem& item : items)
            out << (item.isSeparator ? QStringLiteral("|") : item.pinnedPath.value_or("?"));
        return out;
    }

    // Declared before the part because the part is built from it; members are destroyed in reverse
    // order, so the part also goes first.
    FakeNeeds needs;
    test::FakeRecentDocuments source;
    // The one fake is passed three times because it fills three separate interfaces.
    RecentPart part{needs, needs, needs, platform::services::current()};
    std::vector<std::function<void()>> waiting;
    test::FakeScheduler& scheduler = *test::env().scheduler;
    platform::SettingsStore& store = platform::SettingsStore::standard();
};

// An unset option and a row that does not exist read alike except for grouping: an existing row is
// grouped unless it says otherwise, while a missing row is not grouped.
TEST_F(Recent, readTheStoredRowAndReadOutsideRowsAsUnset) {
    CustomTab set;
    set.name = QStringLiteral("Recent");
    set.recentOnlyApp = QStringLiteral("/apps/editor.desktop");
    set.recentRowAppsOnly = true;
    set.recentIconSize = QStringLiteral("Large");
    set.recentUngrouped = true;
    CustomTab unset;
    unset.name = QStringLiteral("Plain");
    needs.rows = {set, unset};

    struct Case {
        int row;
        std::optional<QString> onlyApp;
        bool appsOnly;
        QString iconSize;
        bool grouped;
    };
    // Two rows are stored, so 2 is the first index past the end and -1 lies before the start. Row
    // 0 has recentUngrouped set, which reads back as grouped false.
    const Case cases[] = {
        {0, QStringLiteral("/apps/editor.desktop"), true, QStringLiteral("Large"), false},
        {1, std::nullopt, false, QStringLiteral("Medium"), true},
        {2, std::nullopt, false, QStringLiteral("Medium"), false},
        {-1, std::nullopt, false, QStringLiteral("Medium"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(part.recentOnlyApp(c.row), c.onlyApp);
        EXPECT_EQ(part.isRecentRowAppsOnly(c.row), c.appsOnly);
        EXPECT_EQ(part.recentIconSize(c.row), c.iconSize);
        EXPECT_EQ(part.isRecentGrouped(c.row), c.grouped);
    }
}

// The path is also in the list given as second argument, yet the tile is not marked as running,
// because a text file is not an application.
TEST_F(Recent, aPathsTileComesFromTheTilesAndOnlyApplicationsRun) {
    const QString file = QStringLiteral("/home/notes.txt");
    const SwitcherItem item = part.pathItem(file, {file});
    EXPECT_EQ(needs.asked, QStringList{file});
    EXPECT_EQ(item.name, QStringLiteral("tile of /home/notes.txt"));
    EXPECT_FALSE(item.isRunning);
}

TEST_F(Recent, aRowsTilesFollowItsOptions) {
    const QString a = "/Applications/A.app", b = "/Applications/B.app";
    // The entries run from newest to oldest. /d/3 names application A with a trailing slash and
    // must still join A's group; /d/4 has no application and forms a group of its own. Grouped, A
    // leads with its date 50, B follows with 40, and the entry without an application comes last
    // with 20.
    part.recentEntries = {entry("/d/1", 50, a), entry("/d/2", 40, b), entry("/d/3", 30, a + "/"),
                          entry("/d/4", 20), entry("/d/5", 10, b)};
    // The others are the rows stored ahead of the tested one, from which the applications of "my
    // rows" are taken. In the last case B is such an application, so its documents /d/2 and /d/5
    // show. The path /d/4 in that row is a document, and listing it does not bring in the entry of
    // the same path.
    struct Case {
        const char* what;
        CustomTab tab;
        std::vector<CustomTab> others;
        QStringList expected;
    } const cases[] = {
        {"grouped by application, newest group first",
         {.name = "R"},
         {},
         {"/d/1", "/d/3", "|", "/d/2", "/d/5", "|", "/d/4"}},
        {"ungrouped",
         {.name = "R", .recentUngrouped = true},
         {},
         {"/d/1", "/d/2", "/d/3", "/d/4", "/d/5"}},
        {"one application, no separators",
         {.name = "R", .recentOnlyApp = a + "/."},
         {},
         {"/d/1", "/d/3"}},
        // Only documents used strictly after the clearing show: /d/4 (at it) and /d/5 go.
        {"hidden and cleared",
         {.name = "R", .recentHidden = QStringList{"/d/2"}, .recentClearedAt = 20.0},
         {},
         {"/d/1", "/d/3"}},
        {"applications of my rows: none", {.name = "R", .recentRowAppsOnly = true}, {}, {}},
        {"applications of my rows: B",
         {.name = "R", .recentRowAppsOnly = true, .recentUngrouped = true},
         {{.name = "Apps", .paths = {b, "/d/4"}}},
         {"/d/2", "/d/5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning replaces all rows, so those of the previous case cannot leak into this one.
        needs.rows = c.others;
        needs.rows.push_back(c.tab);
        EXPECT_EQ(shown(part.recentItems(c.tab)), c.expected);
    }
}

TEST_F(Recent, tilesCarryTheirApplicationAndSizeAndStopAt120) {
    // The dates fall from 1000 to 871, already newest first, and all entries share one
    // application. No separator is needed, so the 120 tiles are exactly /d/0 to /d/119.
    for (int i = 0; i < 130; ++i)
        part.recentEntries.push_back(
            entry(QString("/d/%1").arg(i), 1000 - i, "/Applications/A.app"));
    // A size name that is not known, here "Huge", gets the same scale as a row with no size set.
    const std::pair<std::optional<QString>, double> sizes[] = {
        {std::nullopt, 0.8}, {"Small", 0.6}, {"Large", 1.0}, {"Huge", 0.8}};
    for (const auto& [size, scale] : sizes) {
        const auto items = part.recentItems({.name = "R", .recentIconSize = size});
        // An ASSERT, because back() and items[0] below need a list that is not empty.
        ASSERT_EQ(items.size(), 120u);
        EXPECT_EQ(items.back().pinnedPath, "/d/119");
        EXPECT_EQ(items[0].iconScale, scale);
        EXPECT_EQ(items[0].ownerApp, "/Applications/A.app");
        EXPECT_TRUE(items[0].cornerIcon);
    }
}

// The argument true asks for a gather regardless of the time limit, but not while another is under
// way.
TEST_F(Recent, refreshesAtMostEvery15SecondsAndOneAtATime) {
    const QString doc = test::writeFile("Docs/a.txt", "a");
    source.lists = {{"/Applications/A.app", {{doc, 100}}}};
    needs.rows = {{.name = "R", .recentFiles = true}};

    part.refreshRecentFiles(true);
    part.refreshRecentFiles(true); // under way: dropped
    EXPECT_EQ(waiting.size(), 1u);
    finishGathers();
    ASSERT_EQ(part.recentEntries.size(), 1u);
    EXPECT_EQ(needs.rebuilt, 1);

    // The limit has to be exceeded, not just reached: at exactly 15 seconds the request is
    // dropped, and a thousandth of a second later it goes through.
    scheduler.advance(15);
    part.refreshRecentFiles();
    EXPECT_TRUE(waiting.empty());
    scheduler.advance(0.001);
    part.refreshRecentFiles();
    ASSERT_EQ(waiting.size(), 1u);
    // The same paths with a newer date: kept, not rebuilt.
    source.lists = {{"/Applications/A.app", {{doc, 200}}}};
    finishGathers();
    // The new entries are taken over although no rebuild follows; only a change in the paths is
    // worth rebuilding the rows for.
    EXPECT_EQ(part.recentEntries[0].date, 200);
    EXPECT_EQ(needs.rebuilt, 1);

    // A changed list rebuilds only a showing panel that is not searching.
    const QString other = test::writeFile("Docs/b.txt", "b");
    // Each triple holds showing, searching and the rebuilds expected. Only the last one, a showing
    // panel without a search, may rebuild.
    for (auto [showing, searching, rebuilds] :
         {std::tuple{false, false, 0}, {true, true, 0}, {true, false, 1}}) {
        source.lists[0].documents.push_back({other, 50.0 + needs.rebuilt});
        needs.showing = showing;
        needs.searching = searching;
        // Emptying the entries makes the coming result differ from what the part holds. Otherwise
        // later rounds would bring the same paths again and not rebuild for that reason alone.
        part.recentEntries.clear();
        const int before = needs.rebuilt;
        // Forced, because the clock stands still between the rounds and the 15 second limit would
        // drop the request.
        part.refreshRecentFiles(true);
        finishGathers();
        EXPECT_EQ(needs.rebuilt - before, rebuilds);
    }
}

// A gather reads the places the part's record had when it was asked, not
// those installed when it runs: here the installed ones change in between,
// so that the document's folder would then count as the Trash.
TEST_F(Recent, aGatherReadsThePlacesAsTheyWereWhenItWasAsked) {
    const QString doc = test::writeFile("Docs/a.txt", "a");
    source.lists = {{"/Applications/A.app", {{doc, 100}}}};
    part.refreshRecentFiles(true);
    ASSERT_EQ(waiting.size(), 1u);
    platform::Places later = test::env().places;
    // The Docs folder that holds the document becomes the Trash folder of the new places, so a
    // gather reading them late would leave the document out.
    later.trashFolder = test::env().home + QStringLiteral("/Docs");
    platform::Places::setCurrent(later);
    finishGathers();
    // Restored before the ASSERT, which leaves the test on failure and would otherwise leave the
    // changed places installed for the tests that follow.
    platform::Places::setCurrent(test::env().places);
    ASSERT_EQ(part.recentEntries.size(), 1u);
    EXPECT_EQ(part.recentEntries[0].path, doc);
}

TEST_F(Recent, aResultForAPartThatIsGoneIsDropped) {
    // Kept outside the inner block so that the queued work outlives the part that asked for it.
    std::vector<std::function<void()>> held;
    {
        RecentPart gone(needs, needs, needs, platform::services::current());
        gone.setBackground([&](std::function<void()> work) { held.push_back(std::move(work)); });
        gone.refreshRecentFiles(true);
    }
    ASSERT_EQ(held.size(), 1u);
    // Runs after the part was destroyed: the work must not need the part, and its result must find
    // nobody to go to. No rebuild may reach needs, which is still alive.
    held[0]();
    QCoreApplication::processEvents();
    EXPECT_EQ(needs.rebuilt, 0);
}

// Every command on an existing row stores and rebuilds once, but only hiding and clearing leave an
// undo step; the four option setters do not.
TEST_F(Recent, rowCommandsChangeOnlyTheirRowAndOnlyHidingCanBeUndone) {
    needs.rows = {{.name = "R", .recentFiles = true}};
    part.hideRecentFile("/d/1", 0);
    // Hiding the same path again is not filtered: it is listed twice and makes a second undo step.
    part.hideRecentFile("/d/1", 0);
    EXPECT_EQ(needs.rows[0].recentHidden, (QStringList{"/d/1", "/d/1"}));
    part.clearRecentFiles(0);
    EXPECT_EQ(needs.rows[0].recentClearedAt, scheduler.wallClock());
    // Clearing also drops the hidden list, since the time of clearing now decides what shows.
    EXPECT_FALSE(needs.rows[0].recentHidden);
    part.setRecentIconSize("Small", 0);
    part.setRecentOnlyApp(QString("/Applications/A.app"), 0);
    part.setRecentGrouped(false, 0);
    part.setRecentRowAppsOnly(false, 0);
    EXPECT_EQ(needs.rows[0].recentIconSize, "Small");
    EXPECT_EQ(needs.rows[0].recentOnlyApp, "/Applications/A.app");
    EXPECT_EQ(needs.rows[0].recentUngrouped, true);
    EXPECT_EQ(needs.rows[0].recentRowAppsOnly, false);
    // Passing no application takes the restriction away again.
    part.setRecentOnlyApp(std::nullopt, 0);
    part.setRecentGrouped(true, 0);
    EXPECT_FALSE(needs.rows[0].recentOnlyApp);
    EXPECT_FALSE(needs.rows[0].recentUngrouped);
    EXPECT_EQ(needs.undo, (QStringList{"Remove from Recent Files", "Remove from Recent Files",
                                       "Clear Recent Files"}));
    // Two hides, one clear, four setters and the two resets make nine.
    EXPECT_EQ(needs.stored, 9);
    EXPECT_EQ(needs.rebuilt, 9);
    // With a single row, -1 and 1 both lie outside the list, and the commands must return without
    // storing anything.
    for (int bad : {-1, 1}) {
        part.hideRecentFile("/d/2", bad);
        part.clearRecentFiles(bad);
        part.setRecentIconSize("Large", bad);
        part.setRecentRowAppsOnly(true, bad);
    }
    EXPECT_EQ(needs.stored, 9);
}

TEST_F(Recent, openingARecentDocumentNotesItOnlyWhenItsApplicationStarted) {
    const QString doc = test::env().home + "/Docs/a.odt";
    part.openRecent(doc, "/Applications/W.app");
    // From here the fake refuses to start the application. The panel steps aside and the launch is
    // tried just the same, but nothing is logged for the second document.
    needs.starts = false;
    part.openRecent(doc + "x", "/Applications/W.app");
    EXPECT_EQ(needs.steppedAside, 2);
    ASSERT_EQ(needs.launched.size(), 2u);
    // The log is a map from the document's path to a list, whose second element is the application
    // that opened it.
    const auto log = store.dictionary(RecentFiles::logKey).value_or(QVariantMap());
    EXPECT_EQ(log.keys(), QStringList{doc});
    EXPECT_EQ(log.value(doc).toList().value(1), "/Applications/W.app");
}

TEST_F(Recent, theFrequentRowShowsTheMostOpenedThatExist) {
    const QString a = test::writeFile("a.txt", "a"), b = test::writeFile("b.txt", "b");
    const QString c = test::writeFile("c.txt", "c");
    // Entries of a network mount show as the rows' own do: never read here,
    // present unless a look elsewhere found them gone.
    const QString remote = test::env().home + "/net/d.txt";
    const QString shared = test::env().home + "/net/e.txt";
    needs.network = {test::env().home + "/net/"};
    needs.networkGone = {remote};
    // The most used entries are the ones that must not show: the web address, the mount entry
    // found gone and the file that does not exist have 9 uses each. What remains is shared with 4,
    // a with 3, and b and c with 2 each, b coming first.
    for (const auto& [path, times] :
         std::vector<std::pair<QString, int>>{{b, 2},
                                              {a, 3},
                                              {c, 2},
                                              {"https://example.com", 9},
                                              {remote, 9},
                                              {shared, 4},
                                              {test::env().home + "/gone.txt", 9}})
        for (int i = 0; i < times; ++i)
            useCounts::recordUse(platform::services::current(), path);
    EXPECT_EQ(part.frequentPaths(), (QStringList{shared, a, b, c}));
    // Only the two paths under the mount are asked about, the more used one first. This is checked
    // before frequentPaths runs again, because the list keeps growing.
    EXPECT_EQ(needs.networkAsked, (QStringList{remote, shared}));
    part.forgetFrequent(b);
    part.forgetFrequent(shared);
    // Having no path to forget is harmless and does not rebuild, so the three calls give two
    // rebuilds.
    part.forgetFrequent(std::nullopt);
    EXPECT_EQ(part.frequentPaths(), (QStringList{a, c}));
    EXPECT_EQ(needs.rebuilt, 2);
    part.clearFrequent();
    EXPECT_TRUE(part.frequentPaths().isEmpty());
    EXPECT_EQ(needs.rebuilt, 3);

    EXPECT_FALSE(RecentPart::showsFrequentRow(platform::services::current()));
    part.toggleFrequentRow();
    EXPECT_TRUE(RecentPart::showsFrequentRow(platform::services::current()));
    EXPECT_EQ(needs.rebuilt, 3); // queued
    // The setting changes at once, while the rebuild waits for the scheduler.
    scheduler.runPending();
    EXPECT_EQ(needs.rebuilt, 4);
}

// With no voice setting stored, voice reads as on if a smart setting is stored, whatever its
// value, and as off if neither is. The switch writes that reading down before it changes the smart
// setting, so voice does not flip along with it. A stored voice value stays as it is, even an odd
// one such as "x".
TEST_F(Recent, theSmartSwitchKeepsTheVoiceSettingItReadAs) {
    struct Case {
        std::optional<QVariant> voice, smart;
        QVariant voiceAfter;
        bool smartAfter;
    } const cases[] = {
        {std::nullopt, std::nullopt, false, false},
        {std::nullopt, true, true, false},
        {std::nullopt, false, true, true},
        {false, std::nullopt, false, false},
        {QString("x"), std::nullopt, QString("x"), false},
    };
    for (const Case& c : cases) {
        // The store is shared and the previous case has written both keys, so unset has to be made
        // unset again.
        store.remove(featurekeys::voice);
        store.remove(featurekeys::smartFeatures);
        if (c.voice)
            store.set(featurekeys::voice, *c.voice);
        if (c.smart)
            store.set(featurekeys::smartFeatures, *c.smart);
        part.toggleSmartFeatures();
        EXPECT_EQ(store.object(featurekeys::voice), c.voiceAfter);
        EXPECT_EQ(featurekeys::smartFeaturesOn(store), c.smartAfter);
        // Each switch's queued step reads the voice state when it runs.
        scheduler.runPending();
    }
    // Voice was not in use during the cases above, so none of their queued steps asked for
    // permission.
    EXPECT_EQ(needs.voiceAsked, 0);
    needs.voice = true;
    const int before = needs.rebuilt;
    // The last case left the smart setting off, so this switch turns it on; with voice in use, the
    // queued step also asks for permission once.
    part.toggleSmartFeatures();
    scheduler.runPending();
    EXPECT_GT(needs.rebuilt, before);
    EXPECT_EQ(needs.voiceAsked, 1);
}

TEST_F(Recent, theObserversKeepTheFrontApplications) {
    auto& running = *test::env().runningApplications;
    part.watchFrontDocuments();
    ASSERT_EQ(running.activationWatchers.size(), 1u);
    platform::RunningApplication editor{.pid = 10, .bundlePath = QString("/Applications/E.app")};
    platform::RunningApplication viewer{.pid = 11, .bundlePath = QString("/Applications/V.app")};
    // Carries the process id the fake reports as our own, which is what marks it as this program.
    platform::RunningApplication own{.pid = running.pid,
                                     .bundlePath = QString("/Applications/Q.app")};
    platform::RunningApplication helper{
        .pid = 12, .bundlePath = QString("/Applications/H.app"), .isRegular = false};
    // The editor comes to the front, our own program and the non-regular helper are passed over,
    // then the viewer takes the front and the editor becomes the previous one. The repeated
    // activation of the viewer must change nothing, or the viewer would end up as its own
    // predecessor.
    running.activate(editor);
    running.activate(own);
    running.activate(helper);
    running.activate(viewer);
    running.activate(viewer);
    EXPECT_EQ(part.frontAppPath, "/Applications/V.app");
    EXPECT_EQ(part.previousFrontAppPath, "/Applications/E.app");
    running.launch(viewer); // records nothing, whatever the switch says
    EXPECT_EQ(part.frontAppPath, "/Applications/V.app");

    // A change of the desktop's record gathers again while a recent-files row shows.
    ASSERT_TRUE(source.changed);
    needs.rows = {{.name = "Plain"}};
    source.changed();
    EXPECT_TRUE(waiting.empty());
    needs.rows.push_back({.name = "R", .recentFiles = true});
    source.changed();
    EXPECT_EQ(waiting.size(), 1u);
    // A change during that gather is looked at again once its result is in.
    source.changed();
    EXPECT_EQ(waiting.size(), 1u);
    // Delivering the first result starts the follow-up gather, which lands in waiting. The second
    // call runs that one, and as no change came in meanwhile, nothing follows it.
    finishGathers();
    EXPECT_EQ(waiting.size(), 1u);
    finishGathers();
    EXPECT_TRUE(waiting.empty());
    // A hidden panel gathers at its next show, even within 15 s.
    needs.showing = false;
    source.changed();
    EXPECT_TRUE(waiting.empty());
    // The clock has not moved since the last gather, so this unforced request gets through only
    // because the change was remembered while the panel was hidden.
    part.refreshRecentFiles();
    EXPECT_EQ(waiting.size(), 1u);
}

TEST_F(Recent, theFrontDocumentIsAnOpenFileTheTitleNames) {
    auto& running = *test::env().runningApplications;
    auto& windows = *test::env().windows;
    const QString home = test::env().home;
    const QString report = test::writeFile("Docs/report.txt", "r");
    const QString longer = test::writeFile("Docs/my report.txt", "r");
    const QString log = test::writeFile("Docs/report.log", "r");
    running.apps = {{.pid = 20, .bundlePath = QString("/Applications/E.app")}};
    running.front = 20;
    // The title contains the names of three of the four open files, as "report.txt" is also the
    // end of "my report.txt". The longest name is the one that must be logged.
    windows.addWindow(77, {.pid = 20, .title = "my report.txt — report.log"});
    windows.active = 77;
    source.open.insert(20, {report, longer, log, home + "/Docs/unrelated.txt"});
    part.noteFrontDocument();
    const auto logged = store.dictionary(RecentFiles::logKey).value_or(QVariantMap());
    EXPECT_EQ(logged.keys(), QStringList{longer});
    EXPECT_TRUE(waiting.empty()); // no title search was needed

    // Our own window is never looked at.
    store.remove(RecentFiles::logKey);
    running.front = running.pid;
    part.noteFrontDocument();
    EXPECT_FALSE(store.object(RecentFiles::logKey));
}

TEST_F(Recent, aTitleIsSearchedOnceAndOneSearchRunsAtATime) {
    auto& running = *test::env().runningApplications;
    auto& windows = *test::env().windows;
    const QString plan = test::writeFile("Docs/plan.story", "p");
    running.apps = {{.pid = 30,
                     .bundlePath = QString("/Applications/E.app"),
                     .localizedName = QString("Editor")},
                    {.pid = 31,
                     .bundleIdentifier = QString("org.web"),
                     .bundlePath = QString("/Applications/Web.app")}};
    // No open files are given for this application, so the title is all there is to go on. The
    // application declares the extension "story", and the fake finds the file under "plan", its
    // name without the extension.
    source.types.insert("/Applications/E.app", {{.owner = true, .extensions = {"story"}}});
    source.named.insert("plan", {plan});
    source.appCategories.insert("/Applications/Web.app", {"Network", "WebBrowser"});
    running.front = 30;
    windows.addWindow(78, {.pid = 30, .title = "plan.story - Editor"});
    windows.active = 78;
    part.noteFrontDocument();
    part.noteFrontDocument(); // one under way
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_TRUE(part.titleSearchRunning);
    // The flag is cleared and the found document logged only when the result is delivered, not
    // when the search is queued.
    finishGathers();
    EXPECT_FALSE(part.titleSearchRunning);
    EXPECT_TRUE(store.dictionary(RecentFiles::logKey)->contains(plan));
    part.noteFrontDocument(); // the same title: not again
    EXPECT_TRUE(waiting.empty());
    running.front = 31; // a browser's titles are never searched
    part.noteFrontDocument();
    EXPECT_TRUE(waiting.empty());
}

} // namespace
