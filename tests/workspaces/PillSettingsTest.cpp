// The controller's side of the pills: their order, colours, the colour and
// position menus, the colour picker and the two pill settings.
#include "support/MenuTitles.h"
#include "workspaces/WorkspaceFixture.h"
#include "workspaces/WorkspacePillBar.h"
#include "workspaces/WorkspacesPart.h"

#include <QMenu>

namespace {

using test::env;
using Fixture = test::WorkspaceFixture;

// Relies on the fixture's starting list of A, B and C, uncoloured and with A active.
TEST_F(Fixture, pillsFollowTheListAndTheActiveID) {
    const std::vector<WorkspacePillBar::Pill> pills = part.workspacePills();
    ASSERT_EQ(pills.size(), 3u);
    EXPECT_EQ(pills[1], (WorkspacePillBar::Pill{"B", "Name B", std::nullopt, false}));
    EXPECT_TRUE(pills[0].active);
}

// `to` names a gap between pills, counted before the pill is taken out: with three pills, 0 lies
// before the first and 3 after the last. Moving 0 to 3 thus gives B, C, A. Gaps 0 and 1 both touch
// pill 0, so neither moves it, and a pill or gap out of range is ignored.
TEST_F(Fixture, movingReordersByTheSlotRules) {
    const struct {
        int from, to;
        QStringList order;
        bool stored;
    } cases[] = {
        {2, 0, {"C", "A", "B"}, true},  {0, 3, {"B", "C", "A"}, true},
        {0, 0, {"A", "B", "C"}, false}, {0, 1, {"A", "B", "C"}, false},
        {0, 4, {"A", "B", "C"}, false}, {-1, 0, {"A", "B", "C"}, false},
        {3, 0, {"A", "B", "C"}, false}, {1, 3, {"A", "C", "B"}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " → " << k.to);
        // Puts the list back to A, B, C and the write count to zero; otherwise each case would
        // start from the order the one before it left.
        SetUp();
        part.moveWorkspace(k.from, k.to);
        EXPECT_EQ(order(), k.order);
        // Holds for the ignored moves too, because the fixture's list is already in the store
        // before the move.
        EXPECT_EQ(storedOrder(), k.order);
        EXPECT_EQ(workspaceWrites > 0, k.stored);
        EXPECT_EQ(part.activeWorkspaceID,
                  "A"); // the active one stays, wherever it goes
    }
}

TEST_F(Fixture, aColourIsSetClearedAndTickedInItsMenu) {
    part.setWorkspaceColor(QStringLiteral("Blue"), QStringLiteral("B"));
    EXPECT_EQ(part.workspaceColor(QStringLiteral("B")), QStringLiteral("Blue"));
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[1].color,
              QStringLiteral("Blue"));
    // With no parent given, nothing else would delete the menu, so the test owns it.
    std::unique_ptr<QMenu> menu(part.makePillColorMenu(QStringLiteral("B"), nullptr));
    const QStringList items = test::menuTitles(menu.get(), {.checked = true});
    EXPECT_EQ(items.mid(0, 3), (QStringList{"No Color", "Blue ✓", "Red"}));
    EXPECT_EQ(items.mid(items.size() - 2), (QStringList{"-", "Color Picker…"}));
    // "No Color" clears it, once the menu has closed.
    menu->actions()[0]->trigger();
    // Triggering the item only queues the change, so the colour must still be set here. It goes
    // once the scheduler runs its pending work.
    EXPECT_TRUE(part.workspaceColor(QStringLiteral("B")));
    env().scheduler->runPending();
    EXPECT_FALSE(part.workspaceColor(QStringLiteral("B")));
    EXPECT_FALSE(WorkspaceStore::load(platform::SettingsStore::standard())[1].color);
    // Built anew, because the expected tick depends on the colour at the time the menu is made.
    menu.reset(part.makePillColorMenu(QStringLiteral("B"), nullptr));
    EXPECT_EQ(test::menuTitles(menu.get(), {.checked = true})[0], "No Color ✓");
    // A custom colour ticks the picker item alone.
    part.setWorkspaceColor(QStringLiteral("#12AB34"), QStringLiteral("B"));
    menu.reset(part.makePillColorMenu(QStringLiteral("B"), nullptr));
    // Keeps the ticked items only, so a single entry shows that neither "No Color" nor a named
    // colour is ticked beside the picker.
    EXPECT_EQ(test::menuTitles(menu.get(), {.checked = true}).filter("✓"),
              (QStringList{"Color Picker… ✓"}));
    // Nobody by that id: nothing stored.
    workspaceWrites = 0;
    part.setWorkspaceColor(QStringLiteral("Red"), QStringLiteral("nobody"));
    EXPECT_EQ(workspaceWrites, 0);
}

// Opening the picker stores no colour by itself. Each choice goes straight to the store for the
// workspace it was opened for, and closing it clears that link.
TEST_F(Fixture, thePickerEditsOneWorkspaceUntilItCloses) {
    part.pickWorkspaceColor(QStringLiteral("C"));
    // The picker serves one link at a time: a row's link ends.
    EXPECT_EQ(live.rowLinksEnded, 1);
    EXPECT_EQ(part.colorPanelWorkspace, QStringLiteral("C"));
    EXPECT_FALSE(env().colorPicker->shownInitial); // uncoloured: the picker keeps
                                                   // its colour
    EXPECT_FALSE(WorkspaceStore::load(platform::SettingsStore::standard())[2].color);
    // The stored form is "#" and two upper-case hex digits for each of red, green and blue: 0x12,
    // 0xab, 0x34 becomes #12AB34.
    env().colorPicker->choose(QColor(0x12, 0xab, 0x34));
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[2].color,
              QStringLiteral("#12AB34"));
    env().colorPicker->close();
    EXPECT_FALSE(part.colorPanelWorkspace);
}

TEST_F(Fixture, theShowSettingAndThePositionMenu) {
    auto& store = *env().settings;
    // Only a stored boolean false hides the pills. With no value, or one of another type such as
    // the text "NO" or the number 0, they stay shown.
    const struct {
        std::optional<QVariant> stored;
        bool shown;
    } cases[] = {{std::nullopt, true},
                 {QVariant(false), false},
                 {QVariant(true), true},
                 {QVariant(QStringLiteral("NO")), true},
                 {QVariant(qint64(0)), true}};
    for (const auto& k : cases) {
        if (k.stored)
            store.set(pills::showKey, *k.stored);
        else
            store.remove(pills::showKey);
        EXPECT_EQ(WorkspacesPart::showsWorkspacePills(platform::services::current()), k.shown);
    }
    // Back to the unset state, which counts as shown, so the toggle has to end in hidden. As with
    // the colour menu, the change waits for the scheduler.
    store.remove(pills::showKey);
    part.toggleWorkspacePillsChosen();
    EXPECT_TRUE(WorkspacesPart::showsWorkspacePills(platform::services::current()));
    env().scheduler->runPending();
    EXPECT_FALSE(WorkspacesPart::showsWorkspacePills(platform::services::current()));

    EXPECT_EQ(WorkspacesPart::pillPosition(platform::services::current()), "Left");
    std::unique_ptr<QMenu> menu(part.makePillPositionMenu(nullptr));
    EXPECT_EQ(test::menuTitles(menu.get(), {.checked = true}),
              (QStringList{"Left ✓", "Center", "Right"}));
    // Unlike the colour and the show setting, the position changes as soon as the item is
    // triggered, with no scheduler run in between.
    menu->actions()[2]->trigger();
    EXPECT_EQ(WorkspacesPart::pillPosition(platform::services::current()), "Right");
    // An unknown position is handed back as stored, not replaced by "Left", and so no item in the
    // menu is ticked.
    store.set(pills::positionKey, QStringLiteral("Upside"));
    EXPECT_EQ(WorkspacesPart::pillPosition(platform::services::current()), "Upside");
    menu.reset(part.makePillPositionMenu(nullptr));
    EXPECT_TRUE(test::menuTitles(menu.get(), {.checked = true}).filter("✓").isEmpty());
}

} // namespace
