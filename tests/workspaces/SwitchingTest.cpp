// Switching workspaces: the live rows, the stored ids, the undo history, the
// layouts' remembered workspaces, the number keys and the Focus notification.
#include "model/RunningAppsKeys.h"
#include "support/FakePasteboard.h"
#include "workspaces/WorkspaceFixture.h"
#include "workspaces/WorkspacesPart.h"

namespace {

using test::env;
using test::names;
using Fixture = test::WorkspaceFixture;

platform::SettingsStore& settings() {
    return *env().settings;
}

TEST_F(Fixture, switchingKeepsTheOldRowsAndShowsTheNewOnes) {
    live.rows.push_back(CustomTab{QStringLiteral("a3"), {}});
    part.switchWorkspace(QStringLiteral("B"));

    EXPECT_EQ(part.activeWorkspaceID, "B");
    EXPECT_EQ(names(live.rows), (QStringList{"b1", "b2", "b3"}));
    // The stored place is handed on as it is; the live rows keep it in range.
    EXPECT_EQ(live.position, 99);
    // The old rows are stored before the switch, the new ones after it.
    EXPECT_EQ(live.stored, 2);
    EXPECT_EQ(live.saves, std::vector<bool>{true});
    EXPECT_EQ(settings().string(WorkspaceStore::activeKey), "B");
    EXPECT_EQ(settings().string(WorkspacesPart::wideWorkspaceKey), "B");
    EXPECT_FALSE(settings().contains(WorkspacesPart::sidebarWorkspaceKey));
    // Row edits of one workspace are never undone in another.
    EXPECT_EQ(live.undoForgotten, 1);
    // The panel is hidden: nothing is rebuilt; showing, it is.
    EXPECT_EQ(live.rebuilt, 0);
    live.showing = true;
    part.switchWorkspace(QStringLiteral("C"));
    EXPECT_EQ(live.rebuilt, 1);
}

TEST_F(Fixture, switchingToTheActiveOrAMissingWorkspaceChangesNothing) {
    for (const char* id : {"A", "nobody", ""}) {
        SCOPED_TRACE(id);
        workspaceWrites = 0;
        part.switchWorkspace(QString::fromUtf8(id));
        EXPECT_EQ(part.activeWorkspaceID, "A");
        EXPECT_EQ(live.undoForgotten, 0);
        EXPECT_EQ(live.stored, 0);
        EXPECT_EQ(names(live.rows), (QStringList{"a1", "a2"}));
        EXPECT_EQ(workspaceWrites, 0);
        EXPECT_FALSE(settings().contains(WorkspacesPart::wideWorkspaceKey));
    }
}

TEST_F(Fixture, theTargetsRunningAppsLookIsAppliedOrTheCurrentOneKept) {
    settings().set(runningapps::nameKey, QStringLiteral("Mine"));
    // B carries no look: the current settings stay (the rows stored after
    // the switch copy them into B).
    part.workspaces[1].runningApps.reset();
    part.switchWorkspace(QStringLiteral("B"));
    EXPECT_EQ(settings().string(runningapps::nameKey), "Mine");
    // C carries the empty look: the row's settings go back to their defaults.
    part.workspaces[2].runningApps = RunningAppsLook{};
    settings().set(runningapps::shrunkKey, true);
    part.switchWorkspace(QStringLiteral("C"));
    for (const QString& key : {runningapps::nameKey, runningapps::shrunkKey})
        EXPECT_FALSE(settings().contains(key)) << key.toStdString();
}

TEST_F(Fixture, eachLayoutRemembersItsWorkspace) {
    // Wide, first time: the layout remembers the active workspace.
    part.showWorkspaceForCurrentView();
    EXPECT_EQ(settings().string(WorkspacesPart::wideWorkspaceKey), "A");
    // To the sidebar for the first time: it remembers A too.
    live.sidebar = true;
    part.showWorkspaceForCurrentView();
    EXPECT_EQ(settings().string(WorkspacesPart::sidebarWorkspaceKey), "A");
    part.switchWorkspace(QStringLiteral("B"));
    EXPECT_EQ(settings().string(WorkspacesPart::sidebarWorkspaceKey), "B");
    EXPECT_EQ(settings().string(WorkspacesPart::wideWorkspaceKey), "A");
    // Back to the wide panel: A again.
    live.sidebar = false;
    part.showWorkspaceForCurrentView();
    EXPECT_EQ(part.activeWorkspaceID, "A");
    // A remembered workspace that no longer exists is replaced by the active one.
    settings().set(WorkspacesPart::wideWorkspaceKey, QStringLiteral("gone"));
    part.showWorkspaceForCurrentView();
    EXPECT_EQ(part.activeWorkspaceID, "A");
    EXPECT_EQ(settings().string(WorkspacesPart::wideWorkspaceKey), "A");
    // Junk stored under the key counts as nothing.
    settings().set(WorkspacesPart::wideWorkspaceKey, qint64(7));
    part.showWorkspaceForCurrentView();
    EXPECT_EQ(settings().string(WorkspacesPart::wideWorkspaceKey), "A");
}

TEST_F(Fixture, numberKeysSwitchOrBeep) {
    test::BeepCounter beeps;
    const struct {
        int number;
        const char* active;
        int beeps;
    } cases[] = {{2, "B", 0}, {3, "C", 0}, {1, "A", 0}, {4, "A", 1}, {9, "A", 1}, {0, "A", 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.number);
        part.switchToWorkspace(k.number);
        EXPECT_EQ(part.activeWorkspaceID, k.active);
        EXPECT_EQ(beeps.take(), k.beeps);
    }
}

TEST_F(Fixture, aFocusNotificationSwitchesByItsObject) {
    const struct {
        QVariant object;
        const char* active;
    } cases[] = {
        {QVariant(QStringLiteral("C")), "C"},
        {QVariant(), "A"}, // no object: the first workspace
        {QVariant(QStringLiteral("B")), "B"},
        {QVariant(qint64(2)), "A"}, // not text: as no object
        {QVariant(QStringLiteral("default")), "A"},
    };
    for (const auto& k : cases) {
        part.focusChangedWorkspace(k.object);
        EXPECT_EQ(part.activeWorkspaceID, k.active) << k.object.toString().toStdString();
    }
}

} // namespace
