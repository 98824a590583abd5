// The workspace menu and the new, rename and remove dialogs.
#include "app/StartupPart.h"
#include "model/RunningAppsKeys.h"
#include "platform/Places.h"
#include "support/MenuTitles.h"
#include "workspaces/WorkspaceFixture.h"
#include "workspaces/WorkspacePillBar.h"
#include "workspaces/WorkspacesPart.h"

#include <QMenu>

namespace {

using test::env;
using test::names;
using Fixture = test::WorkspaceFixture;
constexpr int create = platform::DialogService::firstButton;
constexpr int cancel = platform::DialogService::firstButton + 1;

std::vector<Workspace> numbered(int count) {
    std::vector<Workspace> list;
    for (int i = 1; i <= count; ++i)
        list.push_back(Workspace{QStringLiteral("w%1").arg(i),
                                 QStringLiteral("W%1").arg(i),
                                 {},
                                 0,
                                 std::nullopt,
                                 std::nullopt});
    return list;
}

TEST_F(Fixture, theMenuListsTheWorkspacesWithTheirKeys) {
    for (const int count : {1, 2, 10}) {
        SCOPED_TRACE(count);
        store(numbered(count), QStringLiteral("w2"));
        std::unique_ptr<QMenu> menu(c.workspacesPart().makeWorkspaceMenu(nullptr));
        const QList<QAction*> items = menu->actions();
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(items[i]->text(), QStringLiteral("W%1").arg(i + 1));
            // With one workspace the stored id names none: the first is active.
            EXPECT_EQ(items[i]->isChecked(), i == (count > 1 ? 1 : 0));
            EXPECT_EQ(items[i]->shortcut(),
                      i < 9 ? QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)) : QKeySequence());
        }
        EXPECT_EQ(test::menuTitles(menu.get()).mid(count),
                  (QStringList{"-", "New Workspace…", "Rename Workspace", "Remove Workspace", "-",
                               "Show Workspace Pills", "Pill Color", "Pill Position", "-",
                               "Use with Focus…"}));
        EXPECT_EQ(items[count + 3]->isEnabled(), count > 1); // Remove Workspace
        EXPECT_EQ(test::menuTitles(items[count + 2]->menu()).size(), count);
        // Each colour item opens that workspace's colour menu.
        EXPECT_TRUE(items[count + 6]->menu()->actions()[0]->menu());
    }
}

TEST_F(Fixture, aChosenWorkspaceIsSwitchedToOnceTheMenuCloses) {
    std::unique_ptr<QMenu> menu(c.workspacesPart().makeWorkspaceMenu(nullptr));
    menu->actions()[2]->trigger();
    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "A");
    env().scheduler->runPending();
    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "C");
}

TEST_F(Fixture, withoutFocusFiltersTheMenuEndsWithThePillPosition) {
    platform::Places places = platform::Places::current();
    places.focusSettingsAddress.clear();
    platform::Places::setCurrent(places);
    std::unique_ptr<QMenu> menu(c.workspacesPart().makeWorkspaceMenu(nullptr));
    EXPECT_EQ(test::menuTitles(menu.get()).last(), "Pill Position");
}

TEST_F(Fixture, aNewWorkspaceIsNumberedOrNamedAndBecomesActive) {
    c.buildPanel();
    const struct {
        std::optional<QString> typed;
        const char* name;
    } cases[] = {{QString(), "Workspace 4"},
                 {QStringLiteral(" \t "), "Workspace 4"},
                 {QStringLiteral("  Studio\t"), "Studio"},
                 {QStringLiteral("Two\nlines"), "Two\nlines"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        c.startup().rememberForUndo(QStringLiteral("Add Row"));
        env().dialogs->answer(create, k.typed);
        c.workspacesPart().newWorkspace();
        ASSERT_EQ(c.workspacesPart().workspaces.size(), 4u);
        const Workspace& made = c.workspacesPart().workspaces.back();
        EXPECT_EQ(made.name, k.name);
        EXPECT_EQ(made.id.size(), 36);
        EXPECT_EQ(made.id, made.id.toUpper());
        EXPECT_EQ(c.workspacesPart().activeWorkspaceID, made.id);
        EXPECT_EQ(names(c.startup().customTabs), (QStringList{"Favorites"}));
        EXPECT_EQ(c.startup().runningPosition, 0);
        EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard()).size(), 4u);
        EXPECT_TRUE(c.startup().undoSnapshots.empty());
        EXPECT_TRUE(c.isPanelVisible());
    }
    const auto& shown = env().dialogs->shown().back();
    EXPECT_EQ(shown.title, "New Workspace");
    EXPECT_EQ(shown.checkBox, "Start with a copy of the current rows");
    EXPECT_FALSE(shown.checked);
}

TEST_F(Fixture, theCheckBoxCopiesTheCurrentRowsAndLook) {
    env().settings->set(runningapps::nameKey, QStringLiteral("Apps"));
    env().dialogs->answerChecked(create, QStringLiteral("Copy"), true);
    c.workspacesPart().newWorkspace();
    EXPECT_EQ(names(c.startup().customTabs), (QStringList{"a1", "a2"}));
    EXPECT_EQ(c.startup().runningPosition, 1);
    EXPECT_EQ(c.workspacesPart().workspaces.back().runningApps->name, QStringLiteral("Apps"));
    EXPECT_EQ(names(c.workspacesPart().workspaces[0].tabs), (QStringList{"a1", "a2"}));
}

TEST_F(Fixture, cancellingMakesNothing) {
    c.buildPanel();
    env().dialogs->answer(cancel, QStringLiteral("Studio"));
    c.workspacesPart().newWorkspace();
    EXPECT_EQ(c.workspacesPart().workspaces.size(), 3u);
    EXPECT_EQ(workspaceWrites, 0);
    EXPECT_TRUE(c.isPanelVisible());
}

TEST_F(Fixture, renamingStoresTheTrimmedNameEvenWhenUnchanged) {
    c.buildPanel();
    env().dialogs->answer(create, QStringLiteral("  Office \n"));
    c.workspacesPart().renameWorkspace(QStringLiteral("B"));
    EXPECT_EQ(c.workspacesPart().workspaces[1].name, "Office");
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[1].name, "Office");
    EXPECT_EQ(c.workspacePillBar->pills()[1].name, "Office");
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
    EXPECT_TRUE(c.isPanelVisible());
}

TEST_F(Fixture, removingTheActiveWorkspaceSwitchesFirst) {
    c.workspacesPart().switchWorkspace(QStringLiteral("B"));
    c.startup().rememberForUndo(QStringLiteral("Add Row"));
    env().dialogs->answer(create);
    c.workspacesPart().removeWorkspace(QStringLiteral("B"));
    EXPECT_EQ(order(), (QStringList{"A", "C"}));
    EXPECT_EQ(storedOrder(), (QStringList{"A", "C"}));
    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "A");
    EXPECT_TRUE(c.startup().undoSnapshots.empty());
    EXPECT_EQ(env().dialogs->shown().back().title, "Remove the workspace “Name B”?");
    // An inactive one goes without touching the undo history.
    c.startup().rememberForUndo(QStringLiteral("Add Row"));
    env().dialogs->answer(create);
    c.workspacesPart().removeWorkspace(QStringLiteral("C"));
    EXPECT_EQ(order(), (QStringList{"A"}));
    EXPECT_EQ(c.startup().undoSnapshots.size(), 1u);
    // The last one stays, without a question.
    const size_t asked = env().dialogs->shown().size();
    c.workspacesPart().removeWorkspace(QStringLiteral("A"));
    EXPECT_EQ(env().dialogs->shown().size(), asked);
    EXPECT_EQ(order(), (QStringList{"A"}));
}

TEST_F(Fixture, aListReplacedWhileRemoveAsksIsReadAgain) {
    c.buildPanel();
    // The active workspace disappears while the question is up (a sync):
    // the answer finds it gone and only the panel comes back.
    env().dialogs->answer(create, std::nullopt, [this] {
        c.workspacesPart().workspaces = {make("B", {"b1"}), make("C", {"c1"})};
        c.workspacesPart().activeWorkspaceID = QStringLiteral("B");
    });
    c.workspacesPart().removeWorkspace(QStringLiteral("A"));
    EXPECT_EQ(order(), (QStringList{"B", "C"}));
    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "B");
    // The workspace to switch to is the one that exists after the answer.
    env().dialogs->answer(create, std::nullopt, [this] {
        c.workspacesPart().workspaces = {make("B", {"b1"}), make("D", {"d1"})};
    });
    c.workspacesPart().removeWorkspace(QStringLiteral("B"));
    EXPECT_EQ(order(), (QStringList{"D"}));
    EXPECT_EQ(c.workspacesPart().activeWorkspaceID, "D");
    EXPECT_TRUE(c.isPanelVisible());
}

TEST_F(Fixture, theFocusHelpOpensTheFocusSettings) {
    c.buildPanel();
    env().dialogs->answer(create);
    c.workspacesPart().focusHelp();
    ASSERT_EQ(env().launcher->opened.size(), 1u);
    EXPECT_EQ(env().launcher->opened[0].toString(),
              "x-apple.systempreferences:com.apple.Focus-Settings.extension");
    EXPECT_FALSE(c.isPanelVisible());
    env().dialogs->answer(cancel);
    c.workspacesPart().focusHelp();
    EXPECT_TRUE(c.isPanelVisible());
}

} // namespace
