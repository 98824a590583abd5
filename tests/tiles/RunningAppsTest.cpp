// The running-apps row: what it lists, hiding and showing, the workspace's
// copy of its look and the running dots.
#include "controller/QuillomarController.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspaceStore.h"

#include <gtest/gtest.h>

namespace {

platform::RunningApplication app(qint64 pid, std::optional<QString> name,
                                 std::optional<QString> id = std::nullopt, bool regular = true) {
    return platform::RunningApplication{.pid = pid,
                                        .bundleIdentifier = std::move(id),
                                        .localizedName = std::move(name),
                                        .isRegular = regular};
}

QVariantList pairs(std::initializer_list<QVariantList> elements) {
    QVariantList list;
    for (const QVariantList& e : elements)
        list.append(QVariant(e));
    return list;
}

struct RunningApps : ::testing::Test {
    QuillomarController c;
    test::FakeRunningApplications& running = *test::env().runningApplications;
    platform::SettingsStore& store = platform::SettingsStore::standard();

    QStringList rowNames() {
        c.reload();
        QStringList names;
        for (const SwitcherRow& row : c.rows)
            if (!row.isCustom())
                for (const SwitcherItem& tile : row.items)
                    names << tile.name;
        return names;
    }
};

TEST_F(RunningApps, listsRegularApplicationsByPlainNameOrderWithoutHiddenOnesOrItself) {
    running.pid = 4242;
    running.apps = {app(10, QStringLiteral("alpha"), QStringLiteral("alpha.app")),
                    app(11, QStringLiteral("Bravo"), QStringLiteral("bravo.app")),
                    app(4242, QStringLiteral("Me")),
                    app(12, QStringLiteral("Helper"), std::nullopt, false),
                    app(13, QStringLiteral("Installed copy"), QStringLiteral("Quillomar.app")),
                    app(14, QStringLiteral("Hidden"), QStringLiteral("hidden.app")),
                    app(15, QStringLiteral("Nameless twin")),
                    app(16, std::nullopt)};
    store.set(QuillomarController::hiddenRunningKey,
              pairs({{QStringLiteral("hidden.app"), QStringLiteral("Hidden")},
                     {QStringLiteral("Nameless twin"), QStringLiteral("Nameless twin")}}));
    // Upper case before lower case; no name sorts first and shows "Unknown".
    EXPECT_EQ(rowNames(), (QStringList{"Unknown", "Bravo", "alpha"}));

    // Running dots of stored application tiles come from every running
    // application with an entry, this program's too.
    running.apps[0].bundlePath = QStringLiteral("/Applications/./Alpha.app");
    running.apps[2].bundlePath = QStringLiteral("/Applications/Quillomar.app");
    EXPECT_EQ(QuillomarController::runningBundlePaths(),
              (QSet<QString>{"/Applications/Alpha.app", "/Applications/Quillomar.app"}));
}

TEST_F(RunningApps, aMalformedHiddenListReadsAsNone) {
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
        store.set(QuillomarController::hiddenRunningKey, k.value);
        EXPECT_EQ(QuillomarController::hiddenRunningApps().size(), k.count);
    }
}

TEST_F(RunningApps, hidingAndShowingKeepOneEntryAnApplicationInHidingOrder) {
    using H = TilesPart::HiddenRunningApp;
    c.hideFromRunningApps(app(1, QStringLiteral("Mail"), QStringLiteral("mail.desktop")));
    c.hideFromRunningApps(app(2, QStringLiteral("Notes")));
    // Hidden again: moved to the end under its current name.
    c.hideFromRunningApps(app(1, QStringLiteral("Mail 2"), QStringLiteral("mail.desktop")));
    // Neither id nor name: nothing to hide it by.
    c.hideFromRunningApps(app(3, std::nullopt));
    EXPECT_EQ(QuillomarController::hiddenRunningApps(),
              (std::vector<H>{{"Notes", "Notes"}, {"mail.desktop", "Mail 2"}}));

    c.showInRunningApps(QStringLiteral("nobody"));
    EXPECT_EQ(QuillomarController::hiddenRunningApps().size(), 2u);
    c.showInRunningApps(QStringLiteral("Notes"));
    EXPECT_EQ(QuillomarController::hiddenRunningApps(),
              (std::vector<H>{{"mail.desktop", "Mail 2"}}));
    c.showInRunningApps(std::nullopt);
    EXPECT_TRUE(QuillomarController::hiddenRunningApps().empty());
    // Written well-formed, as an array of pairs.
    EXPECT_EQ(store.array(QuillomarController::hiddenRunningKey), QVariantList());
}

TEST_F(RunningApps, theActiveWorkspaceKeepsTheRowsLookAfterTheNextRebuild) {
    Workspace home;
    home.id = QStringLiteral("home");
    home.name = QStringLiteral("Home");
    Workspace other = home;
    other.id = QStringLiteral("other");
    c.workspaces = {home, other};
    c.activeWorkspaceID = QStringLiteral("home");
    c.hideFromRunningApps(app(1, QStringLiteral("Mail"), QStringLiteral("mail.desktop")));
    ASSERT_TRUE(c.workspaces[0].runningApps);
    ASSERT_TRUE(c.workspaces[0].runningApps->hidden);
    EXPECT_EQ(*c.workspaces[0].runningApps->hidden,
              (std::vector<QStringList>{{"mail.desktop", "Mail"}}));
    EXPECT_FALSE(c.workspaces[1].runningApps);
    const auto saved = WorkspaceStore::load();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].runningApps, c.workspaces[0].runningApps);

    // Nothing changed: nothing written.
    store.remove(WorkspaceStore::key);
    c.reload();
    EXPECT_FALSE(store.data(WorkspaceStore::key));
}

TEST_F(RunningApps, launchesAndQuitsMoveOnlyTheDotsAndOnlyWhileThePanelShows) {
    platform::Places::setCurrent(platform::Places::linuxDesktop());
    const QString entry =
        test::writeFile(QStringLiteral(".local/share/applications/clock.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Clock\nExec=c\n");
    c.buildPanel();
    c.watchRunningApps();
    ASSERT_EQ(running.watchers.size(), 1u);
    const auto lay = [&] {
        SwitcherRow stored(QStringLiteral("Apps"), {SwitcherItem{.pinnedPath = entry}}, 0);
        SwitcherRow runningRow(QStringLiteral("Running Apps"),
                               {SwitcherItem{.name = QStringLiteral("Clock")}});
        SwitcherRow recent(QStringLiteral("Recent"), {SwitcherItem{.pinnedPath = entry}}, 1);
        recent.isRecent = true;
        c.rows.clear();
        c.rows.push_back(stored);
        c.rows.push_back(runningRow);
        c.rows.push_back(recent);
    };
    running.apps = {app(7, QStringLiteral("Clock"), QStringLiteral("clock.desktop"))};
    running.apps[0].bundlePath = entry;

    lay();
    running.changed(); // hidden: nothing changes until the next show
    EXPECT_FALSE(c.rows[0].items[0].isRunning);

    c.show();
    lay();
    running.changed();
    EXPECT_TRUE(c.rows[0].items[0].isRunning);
    EXPECT_FALSE(c.rows[2].items[0].isRunning); // recent-files rows stay as they are
    EXPECT_EQ(c.rows[1].items.size(), 1u);      // the row itself waits for the next rebuild
    running.apps.clear();
    running.changed();
    EXPECT_FALSE(c.rows[0].items[0].isRunning);
}

} // namespace
