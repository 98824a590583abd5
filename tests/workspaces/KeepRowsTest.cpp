/*
 * Checks how the live rows are written back into the active workspace, both in the part's own list
 * and in the standard settings store. Each test fills `part.workspaces` directly instead of
 * loading it, calls keepRowsInActiveWorkspace and then compares memory or store with what was
 * there before. No test sets the active id: they rely on a new part treating "default" as active.
 */
#include "FakeWorkspacesNeeds.h"
#include "model/RunningAppsKeys.h"
#include "support/TestEnvironment.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <gtest/gtest.h>

namespace {

// Rows that differ by name alone, so a list of names is enough to tell whose rows a record holds.
std::vector<CustomTab> rowsNamed(std::initializer_list<const char*> tabNames) {
    std::vector<CustomTab> tabs;
    for (const char* n : tabNames)
        tabs.push_back(CustomTab{QString::fromUtf8(n), {}});
    return tabs;
}

QStringList tabNames(const std::vector<CustomTab>& tabs) {
    QStringList l;
    for (const CustomTab& t : tabs)
        l.append(t.name);
    return l;
}

struct KeepRowsFixture : ::testing::Test {
    test::FakeWorkspacesNeeds live;
    // One fake stands in for all three needs. It is declared before the part because members are
    // built in that order and the part is handed the fake.
    WorkspacesPart part{live, live, live, platform::services::current()};
};

// The live rows go into the first record with the active id, with the
// running-apps look in force; its name and colour and the other records stay.
TEST_F(KeepRowsFixture, onlyTheActiveRecordTakesTheRowsAndTheLookNow) {
    // The match sits between a record with another id and a second "default", so updating the
    // first record, the last match or all matches would each fail. Its look starts empty, so the
    // name "Apps" can only come from the settings set below.
    part.workspaces = {
        Workspace{"W1", "Home", rowsNamed({"old"}), 0, QStringLiteral("Red"), std::nullopt},
        Workspace{"default", "Default", rowsNamed({"x"}), 1, QStringLiteral("Blue"),
                  RunningAppsLook{}},
        Workspace{"default", "Shadow", rowsNamed({"y"}), 0, std::nullopt, std::nullopt},
    };
    auto& store = *test::env().settings;
    store.set(runningapps::nameKey, QStringLiteral("Apps"));
    store.set(runningapps::shrunkKey, true);

    EXPECT_TRUE(part.keepRowsInActiveWorkspace(rowsNamed({"A", "B"}), 2));

    const auto saved = WorkspaceStore::load(platform::SettingsStore::standard());
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(tabNames(saved[0].tabs), QStringList{"old"});
    EXPECT_EQ(tabNames(saved[1].tabs), (QStringList{"A", "B"}));
    EXPECT_EQ(saved[1].runningPosition, 2);
    EXPECT_EQ(saved[1].name, "Default");
    EXPECT_EQ(saved[1].color, QStringLiteral("Blue"));
    ASSERT_TRUE(saved[1].runningApps);
    EXPECT_EQ(saved[1].runningApps->name, QStringLiteral("Apps"));
    EXPECT_EQ(saved[1].runningApps->shrunk, std::optional<bool>(true));
    EXPECT_EQ(tabNames(saved[2].tabs), QStringList{"y"});
}

TEST_F(KeepRowsFixture, withoutAnActiveRecordTheListIsLeftAlone) {
    part.workspaces = {Workspace{"W1", "Home", {}, 0, std::nullopt, std::nullopt}};
    // These bytes are no workspace list, so any save would replace them. Finding them unchanged
    // shows that nothing was written, even though the call returns true.
    test::env().settings->set(WorkspaceStore::key, QByteArray("untouched"));
    EXPECT_TRUE(part.keepRowsInActiveWorkspace(rowsNamed({"A"}), 0));
    EXPECT_EQ(test::env().settings->data(WorkspaceStore::key), QByteArray("untouched"));
    EXPECT_TRUE(part.workspaces[0].tabs.empty());
}

TEST_F(KeepRowsFixture, aFailedWriteIsReported) {
    part.workspaces = {Workspace{"default", "Default", {}, 0, std::nullopt, std::nullopt}};
    // A plain file cannot act as a folder, so no settings file can be created beneath this path
    // and the write has to fail.
    const QString blocker = test::writeFile(QStringLiteral("blocker"), "not a folder");
    platform::SettingsStore failing(blocker + QStringLiteral("/settings.plist"));
    platform::SettingsStore::setStandard(&failing);
    // Handed to the store's writer, whose outcome tells the failure.
    EXPECT_TRUE(part.keepRowsInActiveWorkspace(rowsNamed({"A"}), 0));
    EXPECT_FALSE(failing.flush());
    EXPECT_EQ(tabNames(part.workspaces[0].tabs), QStringList{"A"}); // kept in memory
    // `failing` is a local, so the usual store must be back in place before it is destroyed. The
    // checks above are EXPECTs for that reason too: a failed ASSERT would return early and skip
    // this line.
    platform::SettingsStore::setStandard(test::env().settings.get());
}

} // namespace
