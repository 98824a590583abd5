// The settings menu's Undo and Redo lines and its Appearance submenu, on a
// fake of the rest.
#include "language/Languages.h"
#include "settings/FakeSettingsNeeds.h"
#include "settings/SettingsPart.h"
#include "support/MenuTitles.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using Switch = SettingsNeeds::Switch;

// Looks at one level only and gives the first match. In the Appearance submenu, where Icon Size,
// Icon Spacing and Name Label Size stand twice, that is the wide view's item.
QAction* find(const QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions())
        if (a->text() == title)
            return a;
    // Callers assert on the result where a missing item is what the test is about.
    return nullptr;
}

TEST(SettingsMenu, undoAndRedoNameTheNewestEditsAndStandFirst) {
    test::FakeSettingsNeeds needs;
    SettingsPart part(needs, needs, needs, platform::services::current());
    QMenu menu;
    part.fillSettingsMenu(&menu, false);
    // With nothing to undo or redo there is no separator either: the footer's menu starts right
    // with Workspaces.
    EXPECT_EQ(test::menuTitles(&menu).mid(0, 2), (QStringList{"Workspaces", "Hotkey"}));

    // The part keeps no copy of the name: changing it in the fake and filling the same menu again
    // is enough to show it.
    needs.undo = QStringLiteral("Rename Row");
    part.fillSettingsMenu(&menu, true);
    // The tray's menu begins with About and a separator, skipped here. The undo line comes after
    // Open and its separator, so it is first among the lines that both menus share.
    EXPECT_EQ(test::menuTitles(&menu).mid(2, 5),
              (QStringList{"Open Quillomar", "-", "Undo Rename Row", "-", "Workspaces"}));
    needs.redo = QStringLiteral("Remove Row");
    part.fillSettingsMenu(&menu, false);
    // Undo and Redo form one group, with a single separator after the two of them.
    EXPECT_EQ(test::menuTitles(&menu).mid(0, 4),
              (QStringList{"Undo Rename Row", "Redo Remove Row", "-", "Workspaces"}));
    // The rest keeps the menu's order: Appearance, Options, Language.
    const QStringList all = test::menuTitles(&menu);
    const auto at = all.indexOf("Appearance");
    // A title that is not found has position -1. This also rules out 0, so that the line before it
    // can be read below.
    ASSERT_GT(at, 0);
    EXPECT_EQ(all[at - 1], "-");
    EXPECT_EQ(all.mid(at, 3), (QStringList{"Appearance", "Options", "Language"}));
    // The "&" of a title shows as itself, not as a shortcut mark.
    EXPECT_TRUE(all.contains("Import && Export"));
}

// Checks the whole order in one go, then the state of single items. The titles of the size and
// spacing items repeat, so their place under a heading is what tells a user which view they
// change.
TEST(SettingsMenu, appearanceHoldsTheLookAndSizeItemsInTheirOrder) {
    test::FakeSettingsNeeds needs;
    // Solid Background is on, which matters for the glass submenu too: its last line tells the
    // user to turn that off.
    needs.switches = {{Switch::solidCards, true}, {Switch::juggler, true}};
    SettingsPart part(needs, needs, needs, platform::services::current());
    QMenu menu;
    part.fillSettingsMenu(&menu, false);
    QMenu* appearance = find(&menu, "Appearance")->menu();
    ASSERT_TRUE(appearance);
    // The three titles in capitals are headings: ordinary items in the list, disabled so that they
    // cannot be chosen.
    EXPECT_EQ(test::menuTitles(appearance), (QStringList{"BOTH VIEWS",
                                                         "Glass Style",
                                                         "Individual Row Cards",
                                                         "Solid Background",
                                                         "Row Height",
                                                         "Row Size",
                                                         "Juggler Animation",
                                                         "-",
                                                         "WIDE VIEW",
                                                         "Icon Size",
                                                         "Icon Spacing",
                                                         "Name Label Size",
                                                         "-",
                                                         "SIDEBAR VIEW",
                                                         "Layout",
                                                         "Sidebar Width",
                                                         "Icon Size",
                                                         "Icon Spacing",
                                                         "Name Label Size",
                                                         "Sidebar Hotkey",
                                                         "Stay Open"}));
    EXPECT_FALSE(find(appearance, "BOTH VIEWS")->isEnabled());
    EXPECT_TRUE(find(appearance, "Solid Background")->isChecked());
    EXPECT_TRUE(find(appearance, "Juggler Animation")->isChecked());
    EXPECT_TRUE(find(appearance, "Individual Row Cards")->isEnabled());
    EXPECT_TRUE(find(appearance, "Name Label Size")->isEnabled());
    // Fit to Screen shows that this is the wide view's submenu, since the sidebar's list starts
    // with the widths.
    EXPECT_EQ(test::menuTitles(find(appearance, "Icon Spacing")->menu()).mid(0, 2),
              (QStringList{"Fit to Screen", "-"}));

    QMenu* glass = find(appearance, "Glass Style")->menu();
    // The spaces in front of the three color items are part of their titles and set them in under
    // Frosted Glass. Looking one of them up needs the same number of spaces.
    EXPECT_EQ(test::menuTitles(glass),
              (QStringList{"Frosted Glass (Classic)", "      Soft Colors", "      Rich Colors",
                           "      Vivid Colors", "-", "Liquid Glass (not available here)", "-",
                           "Turn off Solid Background to see the glass"}));
    // A kind of glass that the system lacks stays in the list, disabled and with the reason in its
    // title, while the one in use keeps its tick.
    EXPECT_TRUE(find(glass, "Frosted Glass (Classic)")->isChecked());
    EXPECT_FALSE(find(glass, "Liquid Glass (not available here)")->isEnabled());
}

TEST(SettingsMenu, inFrenchTheAppearanceTitlesAreFrench) {
    // Made before the menu is filled, because the titles are put into the language in force at
    // that moment.
    LanguageOverride french(QStringLiteral("fr"));
    test::FakeSettingsNeeds needs;
    SettingsPart part(needs, needs, needs, platform::services::current());
    QMenu menu;
    part.fillSettingsMenu(&menu, false);
    QAction* appearance = find(&menu, QStringLiteral("Apparence"));
    ASSERT_TRUE(appearance);
    // The headings are translated as well, not only the items that can be chosen.
    EXPECT_TRUE(find(appearance->menu(), QStringLiteral("LES DEUX VUES")));
}

} // namespace
