/*
 * Checks how the panel turns stored custom tabs, settings, search results, recorded uses and
 * running applications into rows and a layout. Most tests put their inputs into the settings store
 * and the controller's parts, call reload() on the panel, then read back rows, lineCount and
 * panelLayout. The inputs have to be in place before that call, because the rows are built during
 * it. The store belongs to the shared test environment while the controller belongs to the
 * fixture, so controllers alive together read the same settings. The network mount tests also hold
 * background work in a queue, to separate what shows at once from what shows after the answers
 * arrive.
 */
#include "app/StartupPart.h"
#include "commands/CommandsPart.h"
#include "commands/ReadingAs.h"
#include "controller/QuillomarController.h"
#include "model/TileKinds.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "search/SearchPart.h"
#include "support/FakeRunningApplications.h"
#include "support/TestEnvironment.h"
#include "tiles/TileFakes.h"
#include "tiles/TilesPart.h"
#include "tiles/UseCounts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <gtest/gtest.h>

namespace {

platform::SettingsStore& rebuildStore() {
    return *test::env().settings;
}

// A stored row of `tiles` website entries (tiles without any file look).
CustomTab tab(const char* name, int tiles = 1, std::optional<QString> pair = std::nullopt) {
    // With zero tiles the paths stay empty, which gives a row with no entries. Without a pair ID
    // the row stands on a line of its own.
    CustomTab t;
    t.name = QString::fromUtf8(name);
    for (int i = 0; i < tiles; ++i)
        t.paths.append(QStringLiteral("https://site%1.example").arg(i));
    t.pairID = std::move(pair);
    return t;
}

// Takes the tab by value, so the change lands on a copy that is then returned. The change is a
// plain function pointer, so only lambdas without captures can be passed.
CustomTab with(CustomTab t, void (*change)(CustomTab&)) {
    change(t);
    return t;
}

// Each row as "name line.half/parts", the running-apps row as "*".
QStringList summary(const std::vector<SwitcherRow>& rows) {
    QStringList out;
    for (const SwitcherRow& r : rows) {
        const QString name = r.isCustom() ? r.name : QStringLiteral("*");
        // Lines count from 0. A row alone on its line reads half 0 of 1 part, while rows sharing a
        // line count their halves from 1, as in "B 0.2/4". Names must hold no percent markers,
        // since the later arg calls would fill them in.
        out.append(QStringLiteral("%1 %2.%3/%4").arg(name).arg(r.line).arg(r.half).arg(r.parts));
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so no test inherits rows or tabs from another
// one's controller. The icons are declared before the controller, so they exist when it is built
// and outlive it.
struct Rebuild : ::testing::Test {
    tiles_test::FakeIcons icons;
    QuillomarController c;
};

TEST_F(Rebuild, rowsLinesAndTheRunningAppsPlace) {
    auto hidden = [](CustomTab& t) { t.hidden = true; };
    auto shrunk = [](CustomTab& t) { t.shrunk = true; };
    auto recent = [](CustomTab& t) { t.recentFiles = true; };
    struct Case {
        const char* what;
        std::vector<CustomTab> tabs;
        int position;
        QVariantMap settings;
        QStringList rows;
    };
    // The position is a place in the stored list, hidden rows included. With H hidden, A and B,
    // position 2 lies just before B, and once H is dropped the running-apps row is second. With
    // nothing hidden, the same position 2 leaves two rows ahead of it.
    const Case cases[] = {
        {"an empty list", {}, 0, {}, {"* 0.0/1"}},
        {"position 0 puts it first",
         {tab("A"), tab("B")},
         0,
         {},
         {"* 0.0/1", "A 1.0/1", "B 2.0/1"}},
        {"a negative position too", {tab("A")}, -3, {}, {"* 0.0/1", "A 1.0/1"}},
        {"a position past the end puts it last",
         {tab("A"), tab("B")},
         9,
         {},
         {"A 0.0/1", "B 1.0/1", "* 2.0/1"}},
        {"hidden rows before it do not count",
         {with(tab("H"), hidden), tab("A"), tab("B")},
         2,
         {},
         {"A 0.0/1", "* 1.0/1", "B 2.0/1"}},
        {"shrunk and recent rows before it count",
         {with(tab("S"), shrunk), with(tab("R"), recent), tab("B")},
         2,
         {},
         {"S 0.0/1", "R 1.0/1", "* 2.0/1", "B 3.0/1"}},
        {"switched off", {tab("A")}, 0, {{"showRunningAppsRow", false}}, {"A 0.0/1"}},
        {"five rows of one pair make lines of 4 and 1",
         {tab("A", 1, "p"), tab("B", 1, "p"), tab("C", 1, "p"), tab("D", 1, "p"), tab("E", 1, "p")},
         0,
         {{"showRunningAppsRow", false}},
         {"A 0.1/4", "B 0.2/4", "C 0.3/4", "D 0.4/4", "E 1.0/1"}},
        {"the running-apps row joins its pair",
         {tab("A", 1, "p"), tab("B", 1, "p")},
         1,
         {{"runningAppsPairID", "p"}},
         {"A 0.1/3", "* 0.2/3", "B 0.3/3"}},
        {"a pair apart is two lines",
         {tab("A", 1, "p"), tab("B"), tab("C", 1, "p")},
         0,
         {{"showRunningAppsRow", false}},
         {"A 0.0/1", "B 1.0/1", "C 2.0/1"}},
        {"the sidebar puts pairs apart",
         {tab("A", 1, "p"), tab("B", 1, "p")},
         5,
         {{"sidebarSide", "Left"}},
         {"A 0.0/1", "B 1.0/1", "* 2.0/1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Replaces the whole store, so a setting from one case, such as the sidebar side, cannot
        // reach the next.
        test::env().settings->replaceAll(k.settings);
        c.startup().customTabs = k.tabs;
        c.startup().runningPosition = k.position;
        // A selection other than -1 is set first, so that the checks below prove reload() cleared
        // it.
        c.panel().selRow = 1;
        c.panel().selCol = 2;
        c.panel().reload();
        EXPECT_EQ(summary(c.panel().rows), k.rows);
        EXPECT_EQ(c.panel().lineCount, k.rows.isEmpty() ? 0 : c.panel().rows.back().line + 1);
        EXPECT_EQ(c.panel().selRow, -1);
        EXPECT_EQ(c.panel().selCol, -1);
        ASSERT_TRUE(c.panel().panelLayout);
    }
}

TEST_F(Rebuild, whatEachKindOfRowHolds) {
    rebuildStore().set("runningAppsColor", "Teal");
    rebuildStore().set("runningAppsShrunk", true);
    rebuildStore().set("runningAppsName", "Open Now");
    c.startup().customTabs = {
        with(tab("Shrunk", 3),
             [](CustomTab& t) {
                 t.shrunk = true;
                 // The separator makes four paths out of three websites, so a count of 3 further
                 // down shows that it was skipped.
                 t.paths.insert(1, tiles::newSeparatorEntry());
             }),
        with(tab("Recent", 2),
             [](CustomTab& t) {
                 t.shrunk = true;
                 t.recentFiles = true;
             }),
        with(tab("Folders", 2),
             [](CustomTab& t) {
                 t.foldersOnly = true;
                 t.color = "Mint";
                 // This path is on no network mount and names no file, so it must vanish from the
                 // row at once, leaving the two websites.
                 t.paths.append(QStringLiteral("/no/such/file"));
             }),
        with(tab("Sites", 0), [](CustomTab& t) { t.websitesOnly = true; }),
    };
    // Position 9 is past the four tabs, which puts the running-apps row last, at index 4.
    c.startup().runningPosition = 9;
    c.panel().reload();
    // An assertion rather than an expectation, because the lines below index rows 0 to 4 and would
    // read out of bounds on a shorter list.
    ASSERT_EQ(c.panel().rows.size(), 5u);
    const SwitcherRow& shrunk = c.panel().rows[0];
    EXPECT_TRUE(shrunk.isShrunk);
    EXPECT_FALSE(shrunk.isRecent);
    EXPECT_EQ(shrunk.shrunkCount, 3); // the separator is not counted
    // A shrunk row builds no tiles; only shrunkCount tells how many entries it stands for.
    EXPECT_TRUE(shrunk.items.empty());
    EXPECT_EQ(shrunk.height,
              PanelMetrics::read(platform::SettingsStore::standard()).shrunkRowHeight());
    const SwitcherRow& recent = c.panel().rows[1];
    EXPECT_TRUE(recent.isShrunk && recent.isRecent);
    EXPECT_EQ(recent.shrunkCount, 2);
    const SwitcherRow& folders = c.panel().rows[2];
    EXPECT_EQ(folders.items.size(), 2u); // the missing file has no tile
    EXPECT_TRUE(folders.isFolder);
    EXPECT_EQ(folders.color, "Mint");
    // The index of the tab in customTabs, which equals the row's index here because nothing is
    // hidden and the running-apps row comes last.
    EXPECT_EQ(folders.customIndex, 2);
    EXPECT_TRUE(folders.hasAddTile());
    EXPECT_TRUE(c.panel().rows[3].isWebsites);
    EXPECT_TRUE(c.panel().rows[3].items.empty());
    const SwitcherRow& running = c.panel().rows[4];
    EXPECT_EQ(running.name, "Open Now");
    EXPECT_EQ(running.color, "Teal");
    EXPECT_TRUE(running.isShrunk);
    EXPECT_FALSE(running.isCustom());
    // The tops follow the heights from the top padding down.
    double top = 14;
    // Adding up every height works because each row here has its own line. Rows of a pair share a
    // line, so their line's height would count only once.
    for (const SwitcherRow& r : c.panel().rows) {
        EXPECT_EQ(r.top, top);
        top += r.height;
    }
}

TEST_F(Rebuild, sidebarRowsGrowByLinesOfTiles) {
    rebuildStore().set("sidebarSide", "Right");
    rebuildStore().set("sidebarIconsAcross", qint64(3));
    c.startup().customTabs = {tab("A", 0), tab("B", 2), tab("C", 3), tab("D", 8)};
    c.startup().runningPosition = 9;
    c.panel().reload();
    // The metrics are read after the sidebar settings are written, so they come from the same
    // store contents that reload() used.
    const double row = PanelMetrics::read(platform::SettingsStore::standard()).rowHeight();
    const double tile = PanelMetrics::read(platform::SettingsStore::standard()).tileHeight();
    // Tiles plus the add tile: 1, 3, 4 and 9 give 1, 1, 2 and 3 lines.
    const double lines[] = {1, 1, 2, 3};
    // The row height already covers the first line of tiles, and each further line adds one tile
    // height. D has 8 tiles plus the add tile, 9 in all, so at 3 across it needs 3 lines: row + 2
    // * tile + 6.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(c.panel().rows[i].height, row + (lines[i] - 1) * tile + 6, 1e-9) << i;
    // The running-apps row has no tiles and no add tile: one line.
    EXPECT_NEAR(c.panel().rows[4].height, row + 6, 1e-9);
    ASSERT_TRUE(c.panel().panelLayout);
    EXPECT_EQ(c.panel().panelLayout->side, "Right");
}

TEST_F(Rebuild, foundRowEndsWithShowAllWhenResultsAreLeftOut) {
    // No exact name matches among 12 results: the row still shows, holding
    // only the Show All tile.
    c.commands().setSearchText("find report");
    // The target and kind given here must equal those in the results below, or the found row does
    // not show.
    test::readAs(c.commands(), TypedCommand{TypedCommand::Verb::find, "report", FindKind::files});
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths.append(QStringLiteral("/docs/r%1.txt").arg(i));
    c.search().spotlightResults =
        SearchPart::SpotlightResults{"report", FindKind::files, paths, false};
    // Starts above zero so that the check after reload() proves the count was lowered to the
    // number of results that really got a tile, here none.
    c.search().foundShown = 30;
    ASSERT_TRUE(c.panel().showsFoundRow());
    c.panel().reload();
    ASSERT_FALSE(c.panel().rows.empty());
    const SwitcherRow& found = c.panel().rows[0];
    EXPECT_TRUE(found.isFound);
    EXPECT_EQ(found.name, "Found on your Mac");
    ASSERT_EQ(found.items.size(), 1u);
    EXPECT_EQ(found.items[0].name, "Show All 12");
    // The Show All tile carries a marker entry in place of a file path, so it can be told apart
    // from a result without looking at its name.
    EXPECT_EQ(found.items[0].pinnedPath, showAllEntry);
    EXPECT_EQ(c.search().foundShown, 0);

    // Results for another kind or target, or no search: no found row.
    struct Case {
        const char* what;
        void (*change)(QuillomarController&);
    };
    // Each case starts from a state that does show the row and breaks one condition. "Report"
    // against "report" shows that the target is compared with case, and the open command keeps the
    // same target and kind so that only the verb differs.
    const Case cases[] = {
        {"another kind",
         [](QuillomarController& q) { q.search().spotlightResults->kind = FindKind::any; }},
        {"another target",
         [](QuillomarController& q) { q.search().spotlightResults->target = "Report"; }},
        {"no paths", [](QuillomarController& q) { q.search().spotlightResults->paths.clear(); }},
        {"an open command",
         [](QuillomarController& q) {
             TypedCommand open = *q.commands().searchReading.typedCommand();
             open.verb = TypedCommand::Verb::open;
             test::readAs(q.commands(), open);
         }},
        {"no search text", [](QuillomarController& q) { q.commands().setSearchText(QString()); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new controller for each case keeps one change from carrying over into the next. It
        // also starts with its own foundShown, which the last check relies on.
        QuillomarController q;
        q.commands().setSearchText(c.commands().searchText());
        test::readAs(q.commands(), *c.commands().searchReading.typedCommand());
        q.search().spotlightResults = c.search().spotlightResults;
        k.change(q);
        EXPECT_FALSE(q.panel().showsFoundRow());
        q.panel().reload();
        // Searches all the rows instead of expecting an empty list, since other rows may still be
        // there.
        EXPECT_TRUE(std::none_of(q.panel().rows.begin(), q.panel().rows.end(),
                                 [](const SwitcherRow& r) { return r.isFound; }));
        // The loop never sets this, so 30 is the starting value, and reload() leaves it alone when
        // there is no found row.
        EXPECT_EQ(q.search().foundShown, 30);
    }
}

TEST_F(Rebuild, recentRowsAreCutToTheirPartOfTheWidth) {
    // Builds a recent row directly, without a tab or files behind it. The separators are indexes
    // into the tiles and must be below the tile count, as the access is unchecked.
    auto recentRow = [](int tiles, int parts, std::vector<int> separators = {}) {
        std::vector<SwitcherItem> items;
        for (int i = 0; i < tiles; ++i)
            items.push_back(SwitcherItem{.name = QStringLiteral("f%1").arg(i)});
        for (int at : separators)
            items[size_t(at)].isSeparator = true;
        SwitcherRow row(QStringLiteral("Recent"), std::move(items), 0);
        row.isRecent = true;
        row.parts = parts;
        return row;
    };
    struct Case {
        const char* what;
        double width;
        double spacing;
        SwitcherRow row;
        size_t left;
    };
    // The counts are not the plain quotient: 700 / 112 is 6.25, yet five tiles stay. Separators
    // take a place while cutting and are dropped from the end afterwards: nine tiles cut to five
    // leave index 4 last, and as a separator it goes, so four remain. With separators at 2, 3 and
    // 4 all five fit, then three go and two remain.
    const Case cases[] = {
        {"alone in a 700-point panel", 700, 112, recentRow(9, 1), 5},
        {"one of 3 parts in a 1000-point panel", 1000, 100, recentRow(9, 3), 3},
        {"never fewer than one", 10, 112, recentRow(4, 4), 1},
        {"a separator left at the end goes", 700, 112, recentRow(9, 1, {4}), 4},
        {"so do several", 700, 112, recentRow(5, 1, {2, 3, 4}), 2},
        {"a short row keeps its tiles", 700, 112, recentRow(2, 1), 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The spacing comes from the store, so it has to be written before the row is fitted.
        rebuildStore().set("iconSpacing", k.spacing);
        // The rows are set by hand and cut in place. A reload() here would replace them with rows
        // built from the tabs.
        c.panel().rows = {k.row};
        c.panel().fitRecentRows(k.width);
        EXPECT_EQ(c.panel().rows[0].items.size(), k.left);
    }
}

TEST_F(Rebuild, theRunningAppsProviderIsAskedOnce) {
    test::FakeRunningApplications& running = *test::env().runningApplications;
    // Three default entries without names. No tabs are set, so the running-apps row is the only
    // one.
    running.apps.resize(3);
    c.panel().reload();
    // One reload() must list the applications exactly once, however many steps of the rebuild need
    // them.
    EXPECT_EQ(running.listed, 1);
    // Applications without a name still get a tile.
    ASSERT_EQ(c.panel().rows.size(), 1u);
    ASSERT_EQ(c.panel().rows[0].items.size(), 3u);
    EXPECT_EQ(c.panel().rows[0].items[0].name, QStringLiteral("Unknown"));
}

TEST_F(Rebuild, manyRowsAndOnePairStayWhole) {
    rebuildStore().set("showRunningAppsRow", false);
    std::vector<CustomTab> tabs(5000, tab("P", 0, QStringLiteral("one")));
    c.startup().customTabs = tabs;
    c.panel().reload();
    ASSERT_EQ(c.panel().rows.size(), 5000u);
    EXPECT_EQ(c.panel().lineCount, 1250);
    EXPECT_EQ(c.panel().rows.back().half, 4);
    EXPECT_DOUBLE_EQ(c.panel().rows.back().top,
                     14 + 1249 *
                              PanelMetrics::read(platform::SettingsStore::standard()).rowHeight());
    ASSERT_TRUE(c.panel().panelLayout);
    // The panel caps at its screen; the rows scroll inside it.
    EXPECT_GE(c.panel().panelLayout->documentViewFrame.height(), c.panel().rows.back().top);
    EXPECT_LE(c.panel().panelLayout->panelFrame.height(),
              c.panel().panelLayout->screenFrame.height());
}

TEST_F(Rebuild, aHundredThousandRowsWriteNothing) {
    int writes = 0;
    QObject::connect(&rebuildStore(), &platform::SettingsStore::changed, [&] { ++writes; });
    c.startup().customTabs.assign(100000, tab("R", 0));
    // Puts 50000 rows before the running-apps row and as many after it, so it must be found at
    // index 50000.
    c.startup().runningPosition = 50000;
    c.panel().reload();
    ASSERT_EQ(c.panel().rows.size(), 100001u);
    EXPECT_FALSE(c.panel().rows[50000].isCustom());
    ASSERT_TRUE(c.panel().panelLayout);
    EXPECT_TRUE(std::isfinite(c.panel().panelLayout->documentViewFrame.height()));
    // A rebuild only reads the settings; a single write would have sent the changed signal and
    // been counted.
    EXPECT_EQ(writes, 0);
}

TEST_F(Rebuild, spacingChangesRebuildAtOnceOrOnceTheMenuHasClosed) {
    rebuildStore().set("showRunningAppsRow", false);
    c.startup().customTabs = {tab("A", 3)};
    // Rebuilds before it returns: no reload() is called here, yet the row and layout are there.
    c.panel().setSpacing(91);
    EXPECT_EQ(rebuildStore().object("iconSpacing"), QVariant(91.0));
    ASSERT_EQ(c.panel().rows.size(), 1u);
    ASSERT_TRUE(c.panel().panelLayout);
    EXPECT_EQ(c.panel().panelLayout->fitWidth, 700);

    // Emptying the rows makes the rebuild visible: they stay empty after the choice and fill again
    // only when the scheduler runs its pending work.
    c.panel().rows.clear();
    c.panel().fitSpacingChosen();
    EXPECT_TRUE(c.panel().rows.empty());
    test::env().scheduler->runPending();
    EXPECT_EQ(rebuildStore().object("iconSpacing"), QVariant(128.0));
    EXPECT_EQ(c.panel().rows.size(), 1u);
}

TEST_F(Rebuild, entriesOnNetworkMountsAreLookedAtElsewhere) {
    rebuildStore().set("showRunningAppsRow", false);
    c.tiles().networkEntries.mountTable = [] {
        // The deepest mount decides: /net/local lies under the network mount but is itself local,
        // so its entry is looked at directly and dropped when missing.
        return platform::mounts::MountTable(
            {{"/", "ext4"}, {"/net", "nfs4"}, {"/net/local", "ext4"}});
    };
    std::vector<std::function<void()>> looks;
    // Stores each look instead of running it, which lets the test decide when the background work
    // happens.
    c.tiles().networkEntries.runner = [&](std::function<void()> look) {
        looks.push_back(std::move(look));
    };
    QStringList looked;
    c.tiles().networkEntries.exists = [&](const QString& path) {
        looked.append(path);
        return path != "/net/gone.txt";
    };
    c.startup().customTabs = {
        CustomTab{.name = "N", .paths = {"/net/a.txt", "/net/gone.txt", "/net/local/x"}}};

    // Both network entries show at once, and nothing is looked at here.
    c.panel().reload();
    ASSERT_EQ(c.panel().rows.size(), 1u);
    ASSERT_EQ(c.panel().rows[0].items.size(), 2u); // the local entry is missing
    EXPECT_EQ(c.panel().rows[0].items[0].name, "a");
    EXPECT_EQ(c.panel().rows[0].items[1].pinnedPath, "/net/gone.txt");
    EXPECT_TRUE(looked.isEmpty());
    ASSERT_EQ(looks.size(), 2u);
    // One look at a time per entry.
    c.panel().reload();
    // The first looks have not run yet, so the second reload() must not queue the same entries
    // again.
    EXPECT_EQ(looks.size(), 2u);

    // The answers come back on the main thread; the one that differs rebuilds.
    for (auto& look : std::exchange(looks, {}))
        look();
    EXPECT_EQ(looked.size(), 2);
    // The looks have run, but their answers are only posted. The rows change once the posted
    // events are delivered on the next line.
    EXPECT_EQ(c.panel().rows[0].items.size(), 2u);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(c.panel().rows[0].items.size(), 1u);
    EXPECT_EQ(c.panel().rows[0].items[0].pinnedPath, "/net/a.txt");

    // The same answers again change nothing; the entry coming back does.
    ASSERT_EQ(looks.size(), 2u);
    // Marks the current row: a rebuild would set the name back to "N", so the mark surviving shows
    // that none took place.
    c.panel().rows[0].name = "unchanged";
    for (auto& look : std::exchange(looks, {}))
        look();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(c.panel().rows[0].name, "unchanged");
    c.tiles().networkEntries.exists = [](const QString&) { return true; };
    // The last answers caused no rebuild and so queued no looks. This reload() asks again, now
    // with every entry reported as present.
    c.panel().reload();
    for (auto& look : std::exchange(looks, {}))
        look();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(c.panel().rows[0].items.size(), 2u);
}

TEST_F(Rebuild, frequentlyUsedEntriesOnNetworkMountsShowAsRowEntriesDo) {
    rebuildStore().set("showRunningAppsRow", false);
    rebuildStore().set("showFrequentRow", true);
    c.tiles().networkEntries.mountTable = [] {
        return platform::mounts::MountTable({{"/", "ext4"}, {"/net", "fuse.sshfs"}});
    };
    std::vector<std::function<void()>> looks;
    c.tiles().networkEntries.runner = [&](std::function<void()> look) {
        looks.push_back(std::move(look));
    };
    QStringList looked;
    c.tiles().networkEntries.exists = [&](const QString& path) {
        looked.append(path);
        return path != "/net/gone.txt";
    };
    // The two flags say whether an entry shows before and after the looks. Only the missing file
    // changes, because an entry on a network mount is shown until an answer says it is gone.
    struct Entry {
        QString path;
        int uses;
        bool shownAtFirst;
        bool shownAfterTheLooks;
    } entries[] = {{"/net/report.odt", 5, true, true},
                   {"/net/gone.txt", 4, true, false},
                   {"/net/sub/plan.txt", 3, true, true}};
    // The uses fall from 5 to 3 down the table, and the expected lists keep the table's order, so
    // the row must put the most used entry first.
    for (const Entry& e : entries)
        for (int i = 0; i < e.uses; ++i)
            useCounts::recordUse(c.services(), e.path);
    const auto frequent = [this] {
        QStringList shown;
        for (const SwitcherRow& row : c.panel().rows)
            if (row.isFrequent)
                for (const SwitcherItem& item : row.items)
                    shown << item.pinnedPath.value_or(QString());
        return shown;
    };
    const auto expected = [&](bool after) {
        QStringList shown;
        for (const Entry& e : entries)
            if (after ? e.shownAfterTheLooks : e.shownAtFirst)
                shown << e.path;
        return shown;
    };
    c.panel().reload();
    EXPECT_EQ(frequent(), expected(false));
    EXPECT_TRUE(looked.isEmpty()) << "nothing of a network mount is read on the main thread";
    ASSERT_EQ(looks.size(), std::size(entries));
    // Swapping the queue for an empty one first matters: a rebuild may queue new looks, which must
    // not be added to the list being walked.
    for (auto& look : std::exchange(looks, {}))
        look();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frequent(), expected(true));
}

} // namespace
