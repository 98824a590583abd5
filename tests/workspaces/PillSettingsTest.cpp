// The controller's side of the pills: their order, colours, the colour and
// position menus, the colour picker and the two pill settings.
#include "summon/SummonPart.h"
#include "support/MenuTitles.h"
#include "view/ViewPart.h"
#include "workspaces/WorkspaceFixture.h"
#include "workspaces/WorkspacePillBar.h"
#include "workspaces/WorkspacesPart.h"

#include <QMenu>

namespace {

using test::env;
using Fixture = test::WorkspaceFixture;

TEST_F(Fixture, pillsFollowTheListAndTheActiveID) {
    const std::vector<WorkspacePillBar::Pill> pills = c.workspacesPart().workspacePills();
    ASSERT_EQ(pills.size(), 3u);
    EXPECT_EQ(pills[1], (WorkspacePillBar::Pill{"B", "Name B", std::nullopt, false}));
    EXPECT_TRUE(pills[0].active);
}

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
        SetUp();
        c.workspacesPart().moveWorkspace(k.from, k.to);
        EXPECT_EQ(order(), k.order);
        EXPECT_EQ(storedOrder(), k.order);
        EXPECT_EQ(workspaceWrites > 0, k.stored);
        EXPECT_EQ(c.workspacesPart().activeWorkspaceID,
                  "A"); // the active one stays, wherever it goes
    }
}

TEST_F(Fixture, aColourIsSetClearedAndTickedInItsMenu) {
    c.workspacesPart().setWorkspaceColor(QStringLiteral("Blue"), QStringLiteral("B"));
    EXPECT_EQ(c.workspacesPart().workspaceColor(QStringLiteral("B")), QStringLiteral("Blue"));
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[1].color,
              QStringLiteral("Blue"));
    std::unique_ptr<QMenu> menu(c.workspacesPart().makePillColorMenu(QStringLiteral("B"), nullptr));
    const QStringList items = test::menuTitles(menu.get(), {.checked = true});
    EXPECT_EQ(items.mid(0, 3), (QStringList{"No Color", "Blue ✓", "Red"}));
    EXPECT_EQ(items.mid(items.size() - 2), (QStringList{"-", "Color Picker…"}));
    // "No Color" clears it, once the menu has closed.
    menu->actions()[0]->trigger();
    EXPECT_TRUE(c.workspacesPart().workspaceColor(QStringLiteral("B")));
    env().scheduler->runPending();
    EXPECT_FALSE(c.workspacesPart().workspaceColor(QStringLiteral("B")));
    EXPECT_FALSE(WorkspaceStore::load(platform::SettingsStore::standard())[1].color);
    menu.reset(c.workspacesPart().makePillColorMenu(QStringLiteral("B"), nullptr));
    EXPECT_EQ(test::menuTitles(menu.get(), {.checked = true})[0], "No Color ✓");
    // A custom colour ticks the picker item alone.
    c.workspacesPart().setWorkspaceColor(QStringLiteral("#12AB34"), QStringLiteral("B"));
    menu.reset(c.workspacesPart().makePillColorMenu(QStringLiteral("B"), nullptr));
    EXPECT_EQ(test::menuTitles(menu.get(), {.checked = true}).filter("✓"),
              (QStringList{"Color Picker… ✓"}));
    // Nobody by that id: nothing stored.
    workspaceWrites = 0;
    c.workspacesPart().setWorkspaceColor(QStringLiteral("Red"), QStringLiteral("nobody"));
    EXPECT_EQ(workspaceWrites, 0);
}

TEST_F(Fixture, thePickerEditsOneWorkspaceUntilItCloses) {
    c.buildPanel();
    c.reload();
    c.workspacesPart().pickWorkspaceColor(QStringLiteral("C"));
    EXPECT_EQ(c.workspacesPart().colorPanelWorkspace, QStringLiteral("C"));
    EXPECT_FALSE(env().colorPicker->shownInitial); // uncoloured: the picker keeps its colour
    EXPECT_FALSE(WorkspaceStore::load(platform::SettingsStore::standard())[2].color);
    env().colorPicker->choose(QColor(0x12, 0xab, 0x34));
    EXPECT_EQ(WorkspaceStore::load(platform::SettingsStore::standard())[2].color,
              QStringLiteral("#12AB34"));
    // A click elsewhere leaves the panel up while the picker edits.
    c.show();
    EXPECT_FALSE(c.summon().mayCloseForClick());
    env().colorPicker->close();
    EXPECT_FALSE(c.workspacesPart().colorPanelWorkspace);
    EXPECT_TRUE(c.summon().mayCloseForClick());
    // A row linked afterwards takes the picker over; the workspace is not touched.
    c.workspacesPart().pickWorkspaceColor(QStringLiteral("B"));
    c.view().pickCustomColor(0);
    EXPECT_FALSE(c.workspacesPart().colorPanelWorkspace);
    env().colorPicker->choose(QColor(Qt::red));
    EXPECT_FALSE(WorkspaceStore::load(platform::SettingsStore::standard())[1].color);
    // And the reverse: a workspace link ends the row's.
    c.workspacesPart().pickWorkspaceColor(QStringLiteral("B"));
    EXPECT_FALSE(c.view().colorPanelLink);
}

TEST_F(Fixture, theShowSettingAndThePositionMenu) {
    auto& store = *env().settings;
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
        EXPECT_EQ(WorkspacesPart::showsWorkspacePills(c.services()), k.shown);
    }
    store.remove(pills::showKey);
    c.workspacesPart().toggleWorkspacePillsChosen();
    EXPECT_TRUE(WorkspacesPart::showsWorkspacePills(c.services()));
    env().scheduler->runPending();
    EXPECT_FALSE(WorkspacesPart::showsWorkspacePills(c.services()));

    EXPECT_EQ(WorkspacesPart::pillPosition(c.services()), "Left");
    std::unique_ptr<QMenu> menu(c.workspacesPart().makePillPositionMenu(nullptr));
    EXPECT_EQ(test::menuTitles(menu.get(), {.checked = true}),
              (QStringList{"Left ✓", "Center", "Right"}));
    menu->actions()[2]->trigger();
    EXPECT_EQ(WorkspacesPart::pillPosition(c.services()), "Right");
    store.set(pills::positionKey, QStringLiteral("Upside"));
    EXPECT_EQ(WorkspacesPart::pillPosition(c.services()), "Upside");
    menu.reset(c.workspacesPart().makePillPositionMenu(nullptr));
    EXPECT_TRUE(test::menuTitles(menu.get(), {.checked = true}).filter("✓").isEmpty());
}

} // namespace
