// Switching workspaces: the live rows, the stored ids, the undo history, the
// layouts' remembered workspaces, the number keys and the Focus notification.
#include "app/StartupPart.h"
#include "model/RunningAppsKeys.h"
#include "platform/NotificationCenter.h"
#include "support/FakePasteboard.h"
#include "view/LinkButton.h"
#include "view/ViewPart.h"
#include "workspaces/WorkspaceFixture.h"
#include "workspaces/WorkspacePillBar.h"
#include "workspaces/WorkspacesPart.h"

namespace {

using test::env;
using test::names;
using Fixture = test::WorkspaceFixture;

platform::SettingsStore& settings() {
    return *env().settings;
}

TEST_F(Fixture, switchingKeepsTheOldRowsAndShowsTheNewOnes) {
    c.startup().customTabs.push_back(CustomTab{QStringLiteral("a3"), {}});
    c.startup().rememberForUndo(QStringLiteral("Add Row"));
    c.workspacesPart().switchWorkspace(QStringLiteral("B"));

    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "B");
    EXPECT_EQ(names(c.startup().customTabs), (QStringList{"b1", "b2", "b3"}));
    // The stored position 99 is clamped to the row count and stored so.
    EXPECT_EQ(c.startup().runningPosition, 3);
    const std::vector<Workspace> stored = WorkspaceStore::load(platform::SettingsStore::standard());
    EXPECT_EQ(names(stored[0].tabs), (QStringList{"a1", "a2", "a3"}));
    EXPECT_EQ(stored[1].runningPosition, 3);
    EXPECT_EQ(settings().string(WorkspaceStore::activeKey), "B");
    EXPECT_EQ(settings().string(WorkspacesPart::wideWorkspaceKey), "B");
    EXPECT_FALSE(settings().contains(WorkspacesPart::sidebarWorkspaceKey));
    EXPECT_TRUE(c.startup().undoSnapshots.empty());
    EXPECT_TRUE(c.startup().redoSnapshots.empty());
    // The live rows are stored as the row list too.
    EXPECT_EQ(names(*CustomTab::decodeList(*settings().data(StartupPart::tabsKey))),
              (QStringList{"b1", "b2", "b3"}));
}

TEST_F(Fixture, aNegativePositionBecomesTheFirstPlace) {
    c.workspacesPart().switchWorkspace(QStringLiteral("C"));
    EXPECT_EQ(c.startup().runningPosition, 0);
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[2].runningPosition, 0);
}

TEST_F(Fixture, switchingToTheActiveOrAMissingWorkspaceChangesNothing) {
    for (const char* id : {"A", "nobody", ""}) {
        SCOPED_TRACE(id);
        c.startup().rememberForUndo(QStringLiteral("Add Row"));
        workspaceWrites = 0;
        c.workspacesPart().switchWorkspace(QString::fromUtf8(id));
        EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "A");
        EXPECT_EQ(c.startup().undoSnapshots.size(), 1u);
        EXPECT_EQ(workspaceWrites, 0);
        EXPECT_FALSE(settings().contains(WorkspacesPart::wideWorkspaceKey));
        c.startup().undoSnapshots.clear();
    }
}

TEST_F(Fixture, theTargetsRunningAppsLookIsAppliedOrTheCurrentOneKept) {
    settings().set(runningapps::nameKey, QStringLiteral("Mine"));
    // B carries no look: the current settings stay and are copied into B.
    c.workspacesPart().workspaces[1].runningApps.reset();
    c.workspacesPart().switchWorkspace(QStringLiteral("B"));
    EXPECT_EQ(settings().string(runningapps::nameKey), "Mine");
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[1].runningApps->name,
              QStringLiteral("Mine"));
    // C carries the empty look: the row's settings go back to their defaults.
    c.workspacesPart().workspaces[2].runningApps = RunningAppsLook{};
    settings().set(runningapps::shrunkKey, true);
    c.workspacesPart().switchWorkspace(QStringLiteral("C"));
    for (const QString& key : {runningapps::nameKey, runningapps::shrunkKey})
        EXPECT_FALSE(settings().contains(key)) << key.toStdString();
}

TEST_F(Fixture, eachLayoutRemembersItsWorkspace) {
    // Wide, first time: the layout remembers the active workspace.
    c.workspacesPart().showWorkspaceForCurrentView();
    EXPECT_EQ(settings().string(WorkspacesPart::wideWorkspaceKey), "A");
    // To the sidebar for the first time: it remembers A too.
    PanelMetrics::storeSidebarSide(platform::SettingsStore::standard(), QStringLiteral("Left"));
    c.workspacesPart().showWorkspaceForCurrentView();
    EXPECT_EQ(settings().string(WorkspacesPart::sidebarWorkspaceKey), "A");
    c.workspacesPart().switchWorkspace(QStringLiteral("B"));
    EXPECT_EQ(settings().string(WorkspacesPart::sidebarWorkspaceKey), "B");
    EXPECT_EQ(settings().string(WorkspacesPart::wideWorkspaceKey), "A");
    // Back to the wide panel: A again.
    PanelMetrics::storeSidebarSide(platform::SettingsStore::standard(), std::nullopt);
    c.workspacesPart().showWorkspaceForCurrentView();
    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "A");
    // A remembered workspace that no longer exists is replaced by the active one.
    settings().set(WorkspacesPart::wideWorkspaceKey, QStringLiteral("gone"));
    c.workspacesPart().showWorkspaceForCurrentView();
    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "A");
    EXPECT_EQ(settings().string(WorkspacesPart::wideWorkspaceKey), "A");
    // Junk stored under the key counts as nothing.
    settings().set(WorkspacesPart::wideWorkspaceKey, qint64(7));
    c.workspacesPart().showWorkspaceForCurrentView();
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
        c.switchToWorkspace(k.number);
        EXPECT_EQ(c.workspacesPart().activeWorkspaceID, k.active);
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
        c.workspacesPart().focusChangedWorkspace(k.object);
        EXPECT_EQ(c.workspacesPart().activeWorkspaceID, k.active)
            << k.object.toString().toStdString();
    }
}

TEST_F(Fixture, theFooterButtonNamesTheActiveWorkspaceFromTwoOn) {
    c.buildPanel();
    c.workspacesPart().updateWorkspaceUI();
    ASSERT_TRUE(c.workspaceButton);
    EXPECT_FALSE(c.workspaceButton->isHidden());
    EXPECT_EQ(c.workspaceButton->text(), "Name A ▾");
    c.workspacesPart().workspaces[0].name = QStringLiteral("R&D");
    c.workspacesPart().updateWorkspaceUI();
    EXPECT_EQ(c.workspaceButton->text(), "R&&D ▾");
    // The pills follow the list.
    ASSERT_TRUE(c.workspacePillBar);
    EXPECT_EQ(c.workspacePillBar->pills().size(), 3u);
    EXPECT_TRUE(c.workspacePillBar->pills()[0].active);
    c.workspacesPart().workspaces.resize(1);
    c.workspacesPart().updateWorkspaceUI();
    EXPECT_TRUE(c.workspaceButton->isHidden());
}

TEST_F(Fixture, aRowColourLinkEndsWithTheSwitch) {
    c.buildPanel();
    c.reload();
    ASSERT_FALSE(c.rows.empty());
    int row = -1;
    for (size_t i = 0; i < c.rows.size(); ++i)
        if (c.rows[i].customIndex == 0)
            row = int(i);
    ASSERT_GE(row, 0);
    c.view().pickCustomColor(row);
    c.workspacesPart().switchWorkspace(QStringLiteral("B"));
    c.reload();
    env().colorPicker->choose(QColor(Qt::red));
    for (const CustomTab& tab : c.startup().customTabs)
        EXPECT_FALSE(tab.color) << tab.name.toStdString();
    for (const Workspace& w : WorkspaceStore::load(platform::SettingsStore::standard()))
        for (const CustomTab& tab : w.tabs)
            EXPECT_FALSE(tab.color) << tab.name.toStdString();
}

} // namespace
