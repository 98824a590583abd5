// What the controller does for the workspaces part: the live rows it hands
// over and stores into the active workspace, what could not be read kept in
// the settings, a failed write told, and the footer, pills and colour picker
// it shares with the other parts.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "metrics/PanelMetrics.h"
#include "model/RunningAppsKeys.h"
#include "panel/PanelPart.h"
#include "summon/SummonPart.h"
#include "support/TestEnvironment.h"
#include "view/ViewPart.h"
#include "widgets/LinkButton.h"
#include "workspaces/WorkspaceFixture.h"
#include "workspaces/WorkspacePillBar.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <gtest/gtest.h>

namespace {

// The running-apps row's stored place is kept within the live rows.
TEST(WorkspacesNeedsMet, theActiveWorkspacesRunningPlaceIsKeptInRange) {
    const std::pair<qint64, int> cases[] = {{9, 3}, {-4, 0}, {2, 2}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        QuillomarController c;
        WorkspaceStore::save(platform::SettingsStore::standard(),
                             {Workspace{"B", "Two", test::numberedRows(3, "b"), stored,
                                        std::nullopt, RunningAppsLook{}}});
        test::env().settings->set(WorkspaceStore::activeKey, QStringLiteral("B"));
        c.workspacesPart().loadWorkspaces();
        EXPECT_EQ(c.startup().runningPosition, expected);
    }
}

// The controller keeps an unreadable list in the settings and tells it once.
TEST(WorkspacesNeedsMet, anUnreadableListIsKeptInTheSettings) {
    QuillomarController c;
    const QByteArray broken = R"([{"id":"W","name":"Mine","tabs":[],"runningPosition":"0"}])";
    test::env().settings->set(WorkspaceStore::key, broken);
    c.workspacesPart().loadWorkspaces();
    test::env().scheduler->runPending();
    EXPECT_EQ(test::env().settings->data(WorkspaceStore::unreadableKey), broken);
    ASSERT_EQ(test::env().dialogs->shown().size(), 1u);
    EXPECT_EQ(test::env().dialogs->shown()[0].title, "Your workspaces could not be read.");

    c.workspacesPart().loadWorkspaces();
    test::env().scheduler->runPending();
    EXPECT_EQ(test::env().settings->data(WorkspaceStore::unreadableKey), broken);
    EXPECT_EQ(test::env().dialogs->shown().size(), 1u);
}

TEST(WorkspacesNeedsMet, aListThatCannotBeWrittenIsToldOnceAndSavedLater) {
    QuillomarController c;
    c.startup().customTabs = test::numberedRows(2, "live");
    // A store whose file cannot be written: its folder is a plain file.
    const QString blocker = test::writeFile(QStringLiteral("blocker"), "not a folder");
    platform::SettingsStore failing(blocker + QStringLiteral("/settings.plist"));
    failing.set(runningapps::nameKey, QStringLiteral("Apps"));
    ASSERT_FALSE(failing.flush());
    platform::SettingsStore::setStandard(&failing);
    c.workspacesPart().loadWorkspaces(); // makes the default workspace and fails to write it
    failing.flush();
    failing.set(runningapps::nameKey, QStringLiteral("Other"));
    c.workspacesPart().loadWorkspaces(); // refreshes the look and fails again
    failing.flush();
    test::env().scheduler->runPending();
    platform::SettingsStore::setStandard(test::env().settings.get());

    QStringList titles;
    for (const auto& shown : test::env().dialogs->shown())
        titles << shown.title;
    EXPECT_EQ(titles, QStringList{"Your rows could not be saved."}) << "told once";
    ASSERT_EQ(c.workspacesPart().workspaces.size(), 1u);
    EXPECT_EQ(c.workspacesPart().workspaces[0].tabs.size(), 2u);

    // The next save of the rows writes the list kept in memory.
    c.startup().saveTabs();
    const std::vector<Workspace> stored = WorkspaceStore::load(platform::SettingsStore::standard());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, "default");
    EXPECT_EQ(stored[0].tabs.size(), 2u);
}

using test::env;
using test::names;
constexpr int create = platform::DialogService::firstButton;
constexpr int cancel = platform::DialogService::firstButton + 1;

platform::SettingsStore& composedSettings() {
    return *env().settings;
}

// A controller loaded from a stored list of workspaces A (active), B and C.
struct WorkspacesComposed : ::testing::Test {
    QuillomarController c;
    int workspaceWrites = 0;

    void SetUp() override {
        QObject::connect(env().settings.get(), &platform::SettingsStore::changed, &c,
                         [this](const QString& key) {
                             if (key == WorkspaceStore::key)
                                 ++workspaceWrites;
                         });
        using F = test::WorkspaceFixture;
        WorkspaceStore::save(platform::SettingsStore::standard(),
                             {F::make("A", {"a1", "a2"}, 1), F::make("B", {"b1", "b2", "b3"}, 99),
                              F::make("C", {"c1"}, -4)});
        env().settings->set(WorkspaceStore::activeKey, QStringLiteral("A"));
        c.workspacesPart().loadWorkspaces();
        workspaceWrites = 0;
    }
};

TEST_F(WorkspacesComposed, switchingKeepsTheOldRowsAndShowsTheNewOnes) {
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
    EXPECT_EQ(composedSettings().string(WorkspaceStore::activeKey), "B");
    EXPECT_EQ(composedSettings().string(WorkspacesPart::wideWorkspaceKey), "B");
    EXPECT_FALSE(composedSettings().contains(WorkspacesPart::sidebarWorkspaceKey));
    EXPECT_TRUE(c.startup().undoSnapshots.empty());
    EXPECT_TRUE(c.startup().redoSnapshots.empty());
    // The live rows are stored as the row list too.
    EXPECT_EQ(names(*CustomTab::decodeList(*composedSettings().data(StartupPart::tabsKey))),
              (QStringList{"b1", "b2", "b3"}));
}

TEST_F(WorkspacesComposed, aNegativePositionBecomesTheFirstPlace) {
    c.workspacesPart().switchWorkspace(QStringLiteral("C"));
    EXPECT_EQ(c.startup().runningPosition, 0);
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[2].runningPosition, 0);
}

TEST_F(WorkspacesComposed, theTargetsRunningAppsLookIsAppliedOrTheCurrentOneKept) {
    composedSettings().set(runningapps::nameKey, QStringLiteral("Mine"));
    // B carries no look: the current settings stay and are copied into B.
    c.workspacesPart().workspaces[1].runningApps.reset();
    c.workspacesPart().switchWorkspace(QStringLiteral("B"));
    EXPECT_EQ(composedSettings().string(runningapps::nameKey), "Mine");
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[1].runningApps->name,
              QStringLiteral("Mine"));
    // C carries the empty look: the row's settings go back to their defaults.
    c.workspacesPart().workspaces[2].runningApps = RunningAppsLook{};
    composedSettings().set(runningapps::shrunkKey, true);
    c.workspacesPart().switchWorkspace(QStringLiteral("C"));
    for (const QString& key : {runningapps::nameKey, runningapps::shrunkKey})
        EXPECT_FALSE(composedSettings().contains(key)) << key.toStdString();
}

TEST_F(WorkspacesComposed, theFooterButtonNamesTheActiveWorkspaceFromTwoOn) {
    c.panel().buildPanel();
    c.workspacesPart().updateWorkspaceUI();
    ASSERT_TRUE(c.panel().workspaceButton);
    EXPECT_FALSE(c.panel().workspaceButton->isHidden());
    EXPECT_EQ(c.panel().workspaceButton->text(), "Name A ▾");
    c.workspacesPart().workspaces[0].name = QStringLiteral("R&D");
    c.workspacesPart().updateWorkspaceUI();
    EXPECT_EQ(c.panel().workspaceButton->text(), "R&&D ▾");
    // The pills follow the list.
    ASSERT_TRUE(c.panel().workspacePillBar);
    EXPECT_EQ(c.panel().workspacePillBar->pills().size(), 3u);
    EXPECT_TRUE(c.panel().workspacePillBar->pills()[0].active);
    c.workspacesPart().workspaces.resize(1);
    c.workspacesPart().updateWorkspaceUI();
    EXPECT_TRUE(c.panel().workspaceButton->isHidden());
}

TEST_F(WorkspacesComposed, aRowColourLinkEndsWithTheSwitch) {
    c.panel().buildPanel();
    c.panel().reload();
    ASSERT_FALSE(c.panel().rows.empty());
    int row = -1;
    for (size_t i = 0; i < c.panel().rows.size(); ++i)
        if (c.panel().rows[i].customIndex == 0)
            row = int(i);
    ASSERT_GE(row, 0);
    c.view().pickCustomColor(row);
    c.workspacesPart().switchWorkspace(QStringLiteral("B"));
    c.panel().reload();
    env().colorPicker->choose(QColor(Qt::red));
    for (const CustomTab& tab : c.startup().customTabs)
        EXPECT_FALSE(tab.color) << tab.name.toStdString();
    for (const Workspace& w : WorkspaceStore::load(platform::SettingsStore::standard()))
        for (const CustomTab& tab : w.tabs)
            EXPECT_FALSE(tab.color) << tab.name.toStdString();
}

TEST_F(WorkspacesComposed, renamingStoresTheTrimmedNameEvenWhenUnchanged) {
    c.panel().buildPanel();
    env().dialogs->answer(create, QStringLiteral("  Office \n"));
    c.workspacesPart().renameWorkspace(QStringLiteral("B"));
    EXPECT_EQ(c.workspacesPart().workspaces[1].name, "Office");
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[1].name, "Office");
    EXPECT_EQ(c.panel().workspacePillBar->pills()[1].name, "Office");
    workspaceWrites = 0;
    env().dialogs->answer(create, QStringLiteral("Office"));
    c.workspacesPart().renameWorkspace(QStringLiteral("B"));
    EXPECT_EQ(workspaceWrites, 1);
    // Cancel, an empty name or an unknown id change nothing.
    workspaceWrites = 0;
    env().dialogs->answer(cancel, QStringLiteral("X"));
    c.workspacesPart().renameWorkspace(QStringLiteral("B"));
    env().dialogs->answer(create, QStringLiteral("   "));
    c.workspacesPart().renameWorkspace(QStringLiteral("B"));
    const size_t asked = env().dialogs->shown().size();
    c.workspacesPart().renameWorkspace(QStringLiteral("nobody"));
    EXPECT_EQ(env().dialogs->shown().size(), asked);
    EXPECT_EQ(workspaceWrites, 0);
    EXPECT_TRUE(c.panel().isPanelVisible());
}

TEST_F(WorkspacesComposed, thePickerEditsOneWorkspaceUntilItCloses) {
    c.panel().buildPanel();
    c.panel().reload();
    c.workspacesPart().pickWorkspaceColor(QStringLiteral("C"));
    EXPECT_EQ(c.workspacesPart().colorPanelWorkspace, QStringLiteral("C"));
    EXPECT_FALSE(env().colorPicker->shownInitial); // uncoloured: the picker keeps
                                                   // its colour
    EXPECT_FALSE(WorkspaceStore::load(platform::SettingsStore::standard())[2].color);
    env().colorPicker->choose(QColor(0x12, 0xab, 0x34));
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[2].color,
              QStringLiteral("#12AB34"));
    // A click elsewhere leaves the panel up while the picker edits.
    c.panel().show();
    EXPECT_FALSE(c.summon().mayCloseForClick());
    env().colorPicker->close();
    EXPECT_FALSE(c.workspacesPart().colorPanelWorkspace);
    EXPECT_TRUE(c.summon().mayCloseForClick());
    // A row linked afterwards takes the picker over; the workspace is not
    // touched.
    c.workspacesPart().pickWorkspaceColor(QStringLiteral("B"));
    c.view().pickCustomColor(0);
    EXPECT_FALSE(c.workspacesPart().colorPanelWorkspace);
    env().colorPicker->choose(QColor(Qt::red));
    EXPECT_FALSE(WorkspaceStore::load(platform::SettingsStore::standard())[1].color);
    // And the reverse: a workspace link ends the row's.
    c.workspacesPart().pickWorkspaceColor(QStringLiteral("B"));
    EXPECT_FALSE(c.view().colorPanelLink);
}

// The layout a workspace is remembered for is the stored one.
TEST_F(WorkspacesComposed, theStoredSidebarSideChoosesTheLayoutsWorkspace) {
    PanelMetrics::storeSidebarSide(platform::SettingsStore::standard(), QStringLiteral("Left"));
    c.workspacesPart().showWorkspaceForCurrentView();
    EXPECT_EQ(composedSettings().string(WorkspacesPart::sidebarWorkspaceKey), "A");
    EXPECT_FALSE(composedSettings().contains(WorkspacesPart::wideWorkspaceKey));
    PanelMetrics::storeSidebarSide(platform::SettingsStore::standard(), std::nullopt);
    c.workspacesPart().switchWorkspace(QStringLiteral("B"));
    EXPECT_EQ(composedSettings().string(WorkspacesPart::wideWorkspaceKey), "B");
    EXPECT_EQ(composedSettings().string(WorkspacesPart::sidebarWorkspaceKey), "A");
}

} // namespace
