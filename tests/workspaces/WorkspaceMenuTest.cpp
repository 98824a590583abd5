// The workspace menu and the new, rename and remove dialogs.
#include "model/RunningAppsKeys.h"
#include "platform/Places.h"
#include "support/MenuTitles.h"
#include "workspaces/WorkspaceFixture.h"
#include "workspaces/WorkspacesPart.h"

#include <QMenu>

namespace {

using test::env;
using test::names;
using Fixture = test::WorkspaceFixture;
// Button positions for the scripted dialog answers. The remove and Focus dialogs use the same two,
// so there create simply means the confirming first button.
constexpr int create = platform::DialogService::firstButton;
constexpr int cancel = platform::DialogService::firstButton + 1;

// Builds workspaces without rows, colour or look. Counting starts at 1, so entry i has the id "wi"
// and the title "Wi", as in "w2" and "W2".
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
    // One workspace covers the disabled removal and the unmatched active id, two the ordinary
    // case, and ten the first entry beyond the number keys.
    for (const int count : {1, 2, 10}) {
        SCOPED_TRACE(count);
        store(numbered(count), QStringLiteral("w2"));
        std::unique_ptr<QMenu> menu(part.makeWorkspaceMenu(nullptr));
        const QList<QAction*> items = menu->actions();
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(items[i]->text(), QStringLiteral("W%1").arg(i + 1));
            // With one workspace the stored id names none: the first is active.
            EXPECT_EQ(items[i]->isChecked(), i == (count > 1 ? 1 : 0));
            // Entries 0 to 8 get Ctrl+1 to Ctrl+9; the tenth, at i = 9, must have an empty
            // shortcut.
            EXPECT_EQ(items[i]->shortcut(),
                      i < 9 ? QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)) : QKeySequence());
        }
        EXPECT_EQ(test::menuTitles(menu.get()).mid(count),
                  (QStringList{"-", "New Workspace…", "Rename Workspace", "Remove Workspace", "-",
                               "Show Workspace Pills", "Pill Color", "Pill Position", "-",
                               "Use with Focus…"}));
        // The fixed items follow the workspaces and a separator, so offsets count from there: with
        // two workspaces, items[2] is the separator, items[3] New, items[4] Rename and items[5]
        // Remove.
        EXPECT_EQ(items[count + 3]->isEnabled(), count > 1); // Remove Workspace
        EXPECT_EQ(test::menuTitles(items[count + 2]->menu()).size(), count);
        // Each colour item opens that workspace's colour menu.
        EXPECT_TRUE(items[count + 6]->menu()->actions()[0]->menu());
    }
}

TEST_F(Fixture, aChosenWorkspaceIsSwitchedToOnceTheMenuCloses) {
    std::unique_ptr<QMenu> menu(part.makeWorkspaceMenu(nullptr));
    // Triggering only queues the switch on the scheduler. A stays active until the pending work
    // runs, so code that reads the active workspace straight after the click still sees the old
    // one.
    menu->actions()[2]->trigger();
    EXPECT_EQ(part.activeWorkspaceID, "A");
    env().scheduler->runPending();
    EXPECT_EQ(part.activeWorkspaceID, "C");
}

TEST_F(Fixture, withoutFocusFiltersTheMenuEndsWithThePillPosition) {
    // The address has to be cleared before the menu is built, since its presence decides whether
    // the Focus item and the separator above it are added.
    platform::Places places = platform::Places::current();
    places.focusSettingsAddress.clear();
    platform::Places::setCurrent(places);
    std::unique_ptr<QMenu> menu(part.makeWorkspaceMenu(nullptr));
    EXPECT_EQ(test::menuTitles(menu.get()).last(), "Pill Position");
}

// No name or only white space falls back to a number, which is 4 because the fixture holds three
// workspaces. Otherwise the ends are trimmed, while a line break inside the name is kept.
TEST_F(Fixture, aNewWorkspaceIsNumberedOrNamedAndBecomesActive) {
    const struct {
        std::optional<QString> typed;
        const char* name;
    } cases[] = {{QString(), "Workspace 4"},
                 {QStringLiteral(" \t "), "Workspace 4"},
                 {QStringLiteral("  Studio\t"), "Studio"},
                 {QStringLiteral("Two\nlines"), "Two\nlines"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Goes back to the three stored workspaces, as the previous round left four and would
        // break both the count and the number in the default name.
        SetUp();
        // SetUp does not reset this counter, so it is cleared here to count one round only.
        live.undoForgotten = 0;
        env().dialogs->answer(create, k.typed);
        part.newWorkspace();
        ASSERT_EQ(part.workspaces.size(), 4u);
        const Workspace& made = part.workspaces.back();
        EXPECT_EQ(made.name, k.name);
        // The length fits a UUID written without braces: 32 hex digits and 4 hyphens. Its letters
        // must be upper case.
        EXPECT_EQ(made.id.size(), 36);
        EXPECT_EQ(made.id, made.id.toUpper());
        EXPECT_EQ(part.activeWorkspaceID, made.id);
        EXPECT_EQ(names(live.rows), (QStringList{"Favorites"}));
        EXPECT_EQ(live.position, 0);
        EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard()).size(), 4u);
        EXPECT_EQ(live.undoForgotten, 1);
        EXPECT_TRUE(live.showing);
    }
    const auto& shown = env().dialogs->shown().back();
    EXPECT_EQ(shown.title, "New Workspace");
    EXPECT_EQ(shown.checkBox, "Start with a copy of the current rows");
    EXPECT_FALSE(shown.checked);
}

// With the box checked the new workspace starts from A's rows, its position 1 and the look now in
// the settings, instead of the single Favorites row at position 0. A must still hold its own rows
// afterwards.
TEST_F(Fixture, theCheckBoxCopiesTheCurrentRowsAndLook) {
    env().settings->set(runningapps::nameKey, QStringLiteral("Apps"));
    env().dialogs->answerChecked(create, QStringLiteral("Copy"), true);
    part.newWorkspace();
    EXPECT_EQ(names(live.rows), (QStringList{"a1", "a2"}));
    EXPECT_EQ(live.position, 1);
    EXPECT_EQ(part.workspaces.back().runningApps->name, QStringLiteral("Apps"));
    EXPECT_EQ(names(part.workspaces[0].tabs), (QStringList{"a1", "a2"}));
}

TEST_F(Fixture, cancellingMakesNothing) {
    // A name is typed as well, to show that the button decides and the text is then ignored.
    env().dialogs->answer(cancel, QStringLiteral("Studio"));
    part.newWorkspace();
    EXPECT_EQ(part.workspaces.size(), 3u);
    EXPECT_EQ(workspaceWrites, 0);
    EXPECT_TRUE(live.showing);
}

TEST_F(Fixture, renamingStoresTheAnsweredNameEvenWhenUnchanged) {
    live.names = {QStringLiteral("Office")};
    part.renameWorkspace(QStringLiteral("B"));
    EXPECT_EQ(live.asked, QStringList{"Rename workspace"});
    EXPECT_EQ(part.workspaces[1].name, "Office");
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[1].name, "Office");
    EXPECT_EQ(live.saves, std::vector<bool>{true});
    // The same name again still causes exactly one write; renaming does not compare it with the
    // old one first.
    workspaceWrites = 0;
    live.names = {QStringLiteral("Office")};
    part.renameWorkspace(QStringLiteral("B"));
    EXPECT_EQ(workspaceWrites, 1);
    // Cancel (or an empty name, which the prompt answers as none) or an
    // unknown id change nothing.
    workspaceWrites = 0;
    live.showing = false;
    part.renameWorkspace(QStringLiteral("B"));
    // Counted after the cancelled prompt, so the next check shows that an unknown id is turned
    // down before the user is asked anything.
    const qsizetype asked = live.asked.size();
    part.renameWorkspace(QStringLiteral("nobody"));
    EXPECT_EQ(live.asked.size(), asked);
    EXPECT_EQ(workspaceWrites, 0);
    EXPECT_EQ(part.workspaces[1].name, "Office");
    EXPECT_TRUE(live.showing);
}

// Removing B while it is active moves to A and forgets the row undo history once, as any switch
// does. C, then inactive, goes without a switch, and the counter stays at 1.
TEST_F(Fixture, removingTheActiveWorkspaceSwitchesFirst) {
    part.switchWorkspace(QStringLiteral("B"));
    live.undoForgotten = 0;
    env().dialogs->answer(create);
    part.removeWorkspace(QStringLiteral("B"));
    EXPECT_EQ(order(), (QStringList{"A", "C"}));
    EXPECT_EQ(storedOrder(), (QStringList{"A", "C"}));
    EXPECT_EQ(part.activeWorkspaceID, "A");
    EXPECT_EQ(live.undoForgotten, 1);
    EXPECT_EQ(env().dialogs->shown().back().title, "Remove the workspace “Name B”?");
    // An inactive one goes without touching the undo history.
    env().dialogs->answer(create);
    part.removeWorkspace(QStringLiteral("C"));
    EXPECT_EQ(order(), (QStringList{"A"}));
    EXPECT_EQ(live.undoForgotten, 1);
    // The last one stays, without a question.
    const size_t asked = env().dialogs->shown().size();
    part.removeWorkspace(QStringLiteral("A"));
    EXPECT_EQ(env().dialogs->shown().size(), asked);
    EXPECT_EQ(order(), (QStringList{"A"}));
}

// The callback passed with the answer runs while the question is open and swaps the list
// underneath removeWorkspace. Indexes, references or a successor picked before the question would
// be stale by then, so everything has to be looked up again afterwards.
TEST_F(Fixture, aListReplacedWhileRemoveAsksIsReadAgain) {
    // The active workspace disappears while the question is up (a sync):
    // the answer finds it gone and only the panel comes back.
    env().dialogs->answer(create, std::nullopt, [this] {
        part.workspaces = {make("B", {"b1"}), make("C", {"c1"})};
        part.activeWorkspaceID = QStringLiteral("B");
    });
    part.removeWorkspace(QStringLiteral("A"));
    EXPECT_EQ(order(), (QStringList{"B", "C"}));
    EXPECT_EQ(part.activeWorkspaceID, "B");
    // The workspace to switch to is the one that exists after the answer.
    env().dialogs->answer(create, std::nullopt, [this] {
        // C was B's neighbour when the question opened, but only D is left beside B at the answer,
        // so D must become active.
        part.workspaces = {make("B", {"b1"}), make("D", {"d1"})};
    });
    part.removeWorkspace(QStringLiteral("B"));
    EXPECT_EQ(order(), (QStringList{"D"}));
    EXPECT_EQ(part.activeWorkspaceID, "D");
    EXPECT_TRUE(live.showing);
}

// Confirming opens the system's Focus settings and leaves the panel hidden; cancelling opens
// nothing and brings the panel back.
TEST_F(Fixture, theFocusHelpOpensTheFocusSettings) {
    live.showing = true;
    env().dialogs->answer(create);
    part.focusHelp();
    ASSERT_EQ(env().launcher->opened.size(), 1u);
    EXPECT_EQ(env().launcher->opened[0].toString(),
              "x-apple.systempreferences:com.apple.Focus-Settings.extension");
    EXPECT_FALSE(live.showing);
    env().dialogs->answer(cancel);
    part.focusHelp();
    EXPECT_TRUE(live.showing);
}

} // namespace
