// The running-apps row: hiding and showing its applications, and the
// running dots.
#include "model/RunningAppsKeys.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "tiles/FakeTilesNeeds.h"

#include <gtest/gtest.h>

namespace {

platform::RunningApplication app(qint64 pid, std::optional<QString> name,
                                 std::optional<QString> id = std::nullopt, bool regular = true) {
    return platform::RunningApplication{.pid = pid,
                                        .bundleIdentifier = std::move(id),
                                        .localizedName = std::move(name),
                                        .isRegular = regular};
}

// Each inner list is wrapped in a QVariant before it is appended. Appending the list itself would
// choose the overload that joins two lists, and the pairs would be flattened into one row of
// strings.
QVariantList pairs(std::initializer_list<QVariantList> elements) {
    QVariantList list;
    for (const QVariantList& e : elements)
        list.append(QVariant(e));
    return list;
}

struct RunningApps : ::testing::Test {
    test::FakeTilesNeeds needs;
    TilesPart part{needs, needs, needs, platform::services::current()};
    test::FakeRunningApplications& running = *test::env().runningApplications;
    // The standard store is the one the part reads through the current services, so a value set
    // here is what hiddenRunningApps sees.
    platform::SettingsStore& store = platform::SettingsStore::standard();
};

TEST_F(RunningApps, aMalformedHiddenListReadsAsNone) {
    // Two kinds of damage are told apart. An element of the wrong type spoils the whole list: the
    // pair a, A is well-formed, yet the number beside it brings the count to 0. An element with
    // the wrong number of strings is only skipped, so one of the last three remains.
    const struct {
        const char* name;
        QVariant value;
        size_t count;
    } cases[] = {
        {"not an array", QVariant(QStringLiteral("x")), 0},
        {"an element that is not an array", QVariant(QVariantList{QStringLiteral("a")}), 0},
        {"an element holding a number",
         QVariant(pairs({{QStringLiteral("a"), QStringLiteral("A")}, {QStringLiteral("b"), 2}})),
         0},
        {"elements of one or three strings are skipped",
         QVariant(pairs({{QStringLiteral("a")},
                         {QStringLiteral("b"), QStringLiteral("B")},
                         {QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("x")}})),
         1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        store.set(runningapps::hiddenKey, k.value);
        EXPECT_EQ(TilesPart::hiddenRunningApps(platform::services::current()).size(), k.count);
    }
}

TEST_F(RunningApps, hidingAndShowingKeepOneEntryAnApplicationInHidingOrder) {
    using H = TilesPart::HiddenRunningApp;
    part.hideFromRunningApps(app(1, QStringLiteral("Mail"), QStringLiteral("mail.desktop")));
    // Without an id the name serves as the id too, which gives the pair Notes, Notes.
    part.hideFromRunningApps(app(2, QStringLiteral("Notes")));
    // Hidden again: moved to the end under its current name.
    part.hideFromRunningApps(app(1, QStringLiteral("Mail 2"), QStringLiteral("mail.desktop")));
    // Neither id nor name: nothing to hide it by.
    part.hideFromRunningApps(app(3, std::nullopt));
    // The order went from Mail, Notes to Notes, Mail 2: hiding an id again drops its old entry and
    // appends a new one.
    EXPECT_EQ(TilesPart::hiddenRunningApps(platform::services::current()),
              (std::vector<H>{{"Notes", "Notes"}, {"mail.desktop", "Mail 2"}}));

    // An id that is not hidden leaves the list alone but still rebuilds the rows. It is one of the
    // six rebuilds counted at the end: three hides and three shows.
    part.showInRunningApps(QStringLiteral("nobody"));
    EXPECT_EQ(TilesPart::hiddenRunningApps(platform::services::current()).size(), 2u);
    part.showInRunningApps(QStringLiteral("Notes"));
    EXPECT_EQ(TilesPart::hiddenRunningApps(platform::services::current()),
              (std::vector<H>{{"mail.desktop", "Mail 2"}}));
    // Passing no id empties what is left of the list, here the one entry Mail 2.
    part.showInRunningApps(std::nullopt);
    EXPECT_TRUE(TilesPart::hiddenRunningApps(platform::services::current()).empty());
    // Written well-formed, as an array of pairs.
    EXPECT_EQ(store.array(runningapps::hiddenKey), QVariantList());
    // Each change shows at once; the one with nothing to hide it by changes nothing.
    EXPECT_EQ(needs.count("rebuildRows"), 6);
}

TEST_F(RunningApps, launchesAndQuitsMoveOnlyTheDotsAndOnlyWhileThePanelShows) {
    platform::Places::setCurrent(platform::Places::linuxDesktop());
    const QString entry =
        test::writeFile(QStringLiteral(".local/share/applications/clock.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Clock\nExec=c\n");
    part.watchRunningApps();
    // Every later running.changed() reaches the part through this one watcher; without it the
    // checks for an unchanged tile would pass for the wrong reason.
    ASSERT_EQ(running.watchers.size(), 1u);
    // Builds all three rows anew, so no dot survives from an earlier step. The stored and the
    // recent row pin the same entry.
    const auto lay = [&] {
        SwitcherRow stored(QStringLiteral("Apps"), {SwitcherItem{.pinnedPath = entry}}, 0);
        SwitcherRow runningRow(QStringLiteral("Running Apps"),
                               {SwitcherItem{.name = QStringLiteral("Clock")}});
        SwitcherRow recent(QStringLiteral("Recent"), {SwitcherItem{.pinnedPath = entry}}, 1);
        recent.isRecent = true;
        needs.rows.clear();
        needs.rows.push_back(stored);
        needs.rows.push_back(runningRow);
        needs.rows.push_back(recent);
    };
    running.apps = {app(7, QStringLiteral("Clock"), QStringLiteral("clock.desktop"))};
    // The application gets the very path those two tiles pin, so only the kind of row can decide
    // which of them shows a dot.
    running.apps[0].bundlePath = entry;

    lay();
    running.changed(); // hidden: nothing changes until the next show
    EXPECT_FALSE(needs.rows[0].items[0].isRunning);

    needs.showing = true;
    lay();
    running.changed();
    EXPECT_TRUE(needs.rows[0].items[0].isRunning);
    EXPECT_FALSE(needs.rows[2].items[0].isRunning); // recent-files rows stay as they are
    EXPECT_EQ(needs.rows[1].items.size(), 1u);      // the row itself waits for the next rebuild
    // Two changes have been reported by now, but only the one while showing left a call, and that
    // is a redraw, not a rebuild.
    EXPECT_EQ(needs.calls, QStringList{"redrawRows"});
    running.apps.clear();
    // There is no new lay() here: the same tile still has its dot from the last step, and the
    // change has to take it away.
    running.changed();
    EXPECT_FALSE(needs.rows[0].items[0].isRunning);
}

} // namespace
