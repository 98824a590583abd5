/*
 * Checks how the stored workspace list becomes the part's list and the live rows, including the
 * cases of no list, an unknown active id, older folder rows and a list that cannot be read. Each
 * test seeds the settings first, calls loadWorkspaces and then looks at the part, at what the fake
 * was handed and at what is stored. Some also count the changes to the list's key, to show that a
 * load writes once or not at all.
 */
#include "FakeWorkspacesNeeds.h"
#include "WorkspaceFixture.h"
#include "model/RunningAppsKeys.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <gtest/gtest.h>

namespace {

// The part on a fake of its needs; `live` holds the live rows it is given.
struct LoadWorkspacesFixture : ::testing::Test {
    test::FakeWorkspacesNeeds live;
    WorkspacesPart c{live, live, live, platform::services::current()};
    // Counts changes to the list's key whoever makes them, the test's own saves included. A test
    // that seeds a list must set it back to zero before the load it measures.
    int workspaceWrites = 0;

    void SetUp() override {
        QObject::connect(test::env().settings.get(), &platform::SettingsStore::changed,
                         [this](const QString& key) {
                             // The tests also set the active id and the running-apps name in this
                             // store; without the key check those would count as list writes.
                             if (key == WorkspaceStore::key)
                                 ++workspaceWrites;
                         });
        live.rows = test::numberedRows(2, "live");
        live.position = 1;
    }
};

// The new record takes over the two live rows, their position 1 and the look in force, and is
// saved in a single write. The active id is set in the part only: its key stays absent from the
// store.
TEST_F(LoadWorkspacesFixture, noListMakesTheDefaultWorkspaceFromTheLiveRows) {
    test::env().settings->set(runningapps::nameKey, QStringLiteral("Apps"));
    c.loadWorkspaces();
    ASSERT_EQ(c.workspaces.size(), 1u);
    const Workspace& w = c.workspaces[0];
    EXPECT_EQ(w.id, "default");
    EXPECT_EQ(w.name, "Default");
    EXPECT_EQ(w.tabs.size(), 2u);
    EXPECT_EQ(w.runningPosition, 1);
    EXPECT_FALSE(w.color);
    EXPECT_EQ(w.runningApps->name, QStringLiteral("Apps"));
    EXPECT_EQ(c.activeWorkspaceID, "default");
    EXPECT_EQ(workspaceWrites, 1);
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard()).size(), 1u);
    EXPECT_FALSE(test::env().settings->contains(WorkspaceStore::activeKey));
}

TEST_F(LoadWorkspacesFixture, theStoredActiveWorkspaceBecomesTheLiveRows) {
    struct Case {
        std::optional<QVariant> active;
        QString expected;
        qint64 storedPosition;
    };
    // Only a string that equals a stored id selects that record. An unknown id, no value, a number
    // or the wrong case falls back to the first record, "A". Positions 9 and -4 lie outside B's
    // three rows on purpose.
    const Case cases[] = {
        {QVariant(QStringLiteral("B")), "B", 9},
        {QVariant(QStringLiteral("B")), "B", -4},
        {QVariant(QStringLiteral("gone")), "A", 1},
        {std::nullopt, "A", 1},
        {QVariant(qint64(2)), "A", 1},
        {QVariant(QStringLiteral("b")), "A", 1}, // ids compare case-sensitively
    };
    for (const Case& k : cases) {
        // The rows' first letters tell the records apart: "b" means the first record with id "B"
        // was taken, "s" would mean its duplicate. The row counts 1, 3 and 5 differ as well.
        const std::vector<Workspace> stored = {
            Workspace{"A", "One", test::numberedRows(1, "a"), k.storedPosition, std::nullopt,
                      RunningAppsLook{}},
            Workspace{"B", "Two", test::numberedRows(3, "b"), k.storedPosition, std::nullopt,
                      RunningAppsLook{}},
            Workspace{"B", "Shadow", test::numberedRows(5, "s"), 0, std::nullopt,
                      RunningAppsLook{}},
        };
        WorkspaceStore::save(platform::SettingsStore::standard(), stored);
        // The cases share one store, so a case without an active id has to remove the key, or the
        // id of the case before would still apply.
        if (k.active)
            test::env().settings->set(WorkspaceStore::activeKey, *k.active);
        else
            test::env().settings->remove(WorkspaceStore::activeKey);
        c.loadWorkspaces();
        const QString label = k.active ? k.active->toString() : QStringLiteral("none");
        EXPECT_EQ(c.activeWorkspaceID, k.expected) << label.toStdString();
        EXPECT_EQ(live.rows.front().name.at(0), k.expected.toLower().at(0)) << label.toStdString();
        // The part hands the stored place on; the live rows keep it in range.
        EXPECT_EQ(live.position, k.storedPosition) << label.toStdString();
        EXPECT_EQ(c.workspaces.size(), 3u);
    }
}

// Three states in one list: A has no look and gets the current one, B is active and has its old
// look replaced, C is inactive with a look of its own and keeps "Old".
TEST_F(LoadWorkspacesFixture, looksAreFilledInAndTheActiveOneRefreshed) {
    RunningAppsLook old;
    old.name = QStringLiteral("Old");
    WorkspaceStore::save(platform::SettingsStore::standard(),
                         {
                             Workspace{"A", "One", {}, 0, std::nullopt, std::nullopt},
                             Workspace{"B", "Two", {}, 0, std::nullopt, old},
                             Workspace{"C", "Three", {}, 0, std::nullopt, old},
                         });
    test::env().settings->set(WorkspaceStore::activeKey, QStringLiteral("B"));
    test::env().settings->set(runningapps::nameKey, QStringLiteral("Now"));
    // Leaves the seeding save out of the count. Filling in A and refreshing B must then reach the
    // store together, as one write.
    workspaceWrites = 0;
    c.loadWorkspaces();
    const auto saved = WorkspaceStore::load(platform::SettingsStore::standard());
    EXPECT_EQ(saved[0].runningApps->name, QStringLiteral("Now"));
    EXPECT_EQ(saved[1].runningApps->name, QStringLiteral("Now"));
    EXPECT_EQ(saved[2].runningApps->name, QStringLiteral("Old"));
    EXPECT_EQ(workspaceWrites, 1);

    // Nothing differs the second time: nothing is written.
    c.loadWorkspaces();
    EXPECT_EQ(workspaceWrites, 1);
}

// A row with a folderPath gets that path appended to its paths, foldersOnly set to true and
// folderPath cleared. Docs goes from "/x" to "/x" plus its folder; Music, with no paths, ends with
// its folder alone, and its stored false becomes true.
TEST_F(LoadWorkspacesFixture, olderFolderRowsBecomeFolderRowsInEveryWorkspace) {
    test::env().settings->set(WorkspaceStore::key, QByteArray(R"([
        {"id":"A","name":"One","runningPosition":0,"tabs":[
            {"name":"Docs","paths":["/x"],"folderPath":"/Users/me/Docs"}]},
        {"id":"B","name":"Two","runningPosition":0,"tabs":[
            {"name":"Plain","paths":["/y"]},
            {"name":"Music","paths":[],"folderPath":"/Users/me/Music","foldersOnly":false}]}])"));
    // The list is not seeded again between the passes, so the second loads whatever the first left
    // in the store and must reach the same result, with no path added twice.
    for (const QString active : {"A", "B"}) {
        SCOPED_TRACE(active.toStdString());
        test::env().settings->set(WorkspaceStore::activeKey, active);
        c.loadWorkspaces();
        ASSERT_EQ(c.workspaces.size(), 2u);
        const CustomTab& docs = c.workspaces[0].tabs[0];
        const CustomTab& music = c.workspaces[1].tabs[1];
        EXPECT_EQ(docs.paths, (QStringList{"/x", "/Users/me/Docs"}));
        EXPECT_EQ(music.paths, QStringList{"/Users/me/Music"});
        for (const CustomTab* tab : {&docs, &music}) {
            EXPECT_EQ(tab->foldersOnly, std::optional<bool>(true)) << tab->name.toStdString();
            EXPECT_FALSE(tab->folderPath) << tab->name.toStdString();
        }
        // Plain never had a folderPath, so its foldersOnly must stay unset.
        EXPECT_FALSE(c.workspaces[1].tabs[0].foldersOnly);
        // The live rows are the active workspace's, migrated.
        const Workspace& shown = c.workspaces[active == "A" ? 0 : 1];
        ASSERT_EQ(live.rows.size(), shown.tabs.size());
        for (size_t i = 0; i < shown.tabs.size(); ++i) {
            EXPECT_EQ(live.rows[i].paths, shown.tabs[i].paths);
            EXPECT_FALSE(live.rows[i].folderPath);
        }
    }
}

TEST_F(LoadWorkspacesFixture, anUnreadableListIsKeptBeforeTheNewOneReplacesIt) {
    // Well-formed JSON, but runningPosition is a string where the readable list above has a
    // number. That one field makes the whole list unreadable.
    const QByteArray broken = R"([{"id":"W","name":"Mine","tabs":[],"runningPosition":"0"}])";
    test::env().settings->set(WorkspaceStore::key, broken);
    c.loadWorkspaces();
    ASSERT_EQ(live.keptAside.size(), 1u);
    EXPECT_EQ(live.keptAside[0].first, WorkspaceStore::unreadableKey);
    EXPECT_EQ(live.keptAside[0].second.toByteArray(), broken);
    ASSERT_EQ(c.workspaces.size(), 1u);
    EXPECT_EQ(c.workspaces[0].id, "default");
    // The live rows survive the failed read: both are still there after the new default workspace
    // has been made.
    EXPECT_EQ(live.rows.size(), 2u);
    EXPECT_EQ(live.alerts, QStringList{"Your workspaces could not be read."});
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard()).size(), 1u);

    // The replacement reads fine; nothing more is kept or told.
    c.loadWorkspaces();
    EXPECT_EQ(live.keptAside.size(), 1u);
    EXPECT_EQ(live.alerts.size(), 1);
}

} // namespace
