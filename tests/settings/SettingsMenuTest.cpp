// The settings menu's Undo and Redo lines and its Appearance submenu.
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "foldercolors/FolderColorizer.h"
#include "language/Languages.h"
#include "platform/FileChooser.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsPart.h"
#include "support/MenuTitles.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

QAction* find(const QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions())
        if (a->text() == title)
            return a;
    return nullptr;
}

TEST(SettingsMenu, undoAndRedoNameTheNewestEditsAndStandFirst) {
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    EXPECT_EQ(test::menuTitles(&menu).mid(0, 2), (QStringList{"Workspace: Default", "Hotkey"}));

    c.startup().undoSnapshots.push_back({{}, 0, QStringLiteral("Add Row")});
    c.startup().undoSnapshots.push_back({{}, 0, QStringLiteral("Rename Row")});
    c.settings().fillSettingsMenu(&menu, true);
    EXPECT_EQ(test::menuTitles(&menu).mid(2, 5),
              (QStringList{"Open " + QuillomarController::appName(), "-", "Undo Rename Row", "-",
                           "Workspace: Default"}));
    c.startup().redoSnapshots.push_back({{}, 0, QStringLiteral("Remove Row")});
    c.settings().fillSettingsMenu(&menu, false);
    EXPECT_EQ(test::menuTitles(&menu).mid(0, 4),
              (QStringList{"Undo Rename Row", "Redo Remove Row", "-", "Workspace: Default"}));
    // The rest keeps the menu's order: Appearance, Options, Language.
    const QStringList all = test::menuTitles(&menu);
    const auto at = all.indexOf("Appearance");
    ASSERT_GT(at, 0);
    EXPECT_EQ(all[at - 1], "-");
    EXPECT_EQ(all.mid(at, 3), (QStringList{"Appearance", "Options", "Language"}));
    // The "&" of a title shows as itself, not as a shortcut mark.
    EXPECT_TRUE(all.contains("Import && Export"));
}

TEST(SettingsMenu, appearanceHoldsTheLookAndSizeItemsInTheirOrder) {
    platform::SettingsStore::standard().set(QStringLiteral("solidCards"), true);
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    QMenu* appearance = find(&menu, "Appearance")->menu();
    ASSERT_TRUE(appearance);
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
    EXPECT_EQ(test::menuTitles(find(appearance, "Icon Spacing")->menu()).mid(0, 2),
              (QStringList{"Fit to Screen", "-"}));

    QMenu* glass = find(appearance, "Glass Style")->menu();
    EXPECT_EQ(test::menuTitles(glass),
              (QStringList{"Frosted Glass (Classic)", "      Soft Colors", "      Rich Colors",
                           "      Vivid Colors", "-", "Liquid Glass (not available here)", "-",
                           "Turn off Solid Background to see the glass"}));
    EXPECT_TRUE(find(glass, "Frosted Glass (Classic)")->isChecked());
    EXPECT_FALSE(find(glass, "Liquid Glass (not available here)")->isEnabled());

    // Row Size → Slim stores the choice.
    QMenu* rowSize = find(appearance, "Row Size")->menu();
    find(rowSize, "Slim")->trigger();
    EXPECT_EQ(platform::SettingsStore::standard().string(QuillomarController::rowSizeKey), "Slim");
    // Juggler Animation flips its setting.
    find(appearance, "Juggler Animation")->trigger();
    EXPECT_FALSE(PanelMetrics::current().showsJuggler());
}

// The panel stays above every window: it steps aside before the palette and
// the folder chooser open, which would otherwise lie beneath it.
TEST(SettingsMenu, theFolderColourItemsPutThePanelAwayFirst) {
    struct Chooser final : platform::FileChooser {
        explicit Chooser(const QuillomarController& c) : c(c) { setShared(this); }
        ~Chooser() override { setShared(nullptr); }
        std::optional<QStringList> choose(const platform::FileChoice&) override {
            panelUp.push_back(c.isPanelVisible());
            return std::nullopt;
        }
        const QuillomarController& c;
        std::vector<bool> panelUp;
    };
    QuillomarController c;
    c.buildPanel();
    Chooser chooser(c);
    for (const char* title : {"Color Folders…", "Reset Selected Folders to Normal Color"}) {
        c.show();
        ASSERT_TRUE(c.isPanelVisible()) << title;
        QMenu menu;
        c.settings().fillSettingsMenu(&menu, false);
        find(&menu, QString::fromUtf8(title))->trigger();
        test::env().scheduler->runPending();
        EXPECT_FALSE(c.isPanelVisible()) << title;
    }
    QWidget* palette = FolderColorizer::shared().palette();
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->isVisible());
    palette->hide();
    EXPECT_EQ(chooser.panelUp, std::vector<bool>{false});
}

TEST(SettingsMenu, inFrenchTheAppearanceTitlesAreFrench) {
    LanguageOverride french(QStringLiteral("fr"));
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    QAction* appearance = find(&menu, QStringLiteral("Apparence"));
    ASSERT_TRUE(appearance);
    EXPECT_TRUE(find(appearance->menu(), QStringLiteral("Taille des rangées")));
    EXPECT_TRUE(find(appearance->menu(), QStringLiteral("LES DEUX VUES")));
}

} // namespace

// The smart-features submenu: its switch, voice, the assistant's own items
// and the promise that nothing leaves the computer.
TEST(SettingsMenu, smartFeaturesHoldTheSwitchVoiceAndTheAssistant) {
    QuillomarController c;
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    QAction* smart = find(&menu, "Smart Features");
    ASSERT_TRUE(smart && smart->menu());
    EXPECT_EQ(test::menuTitles(smart->menu()),
              (QStringList{"Smart Features", "-", "Voice Commands", "Quillomar AI",
                           "Quillomar AI Writer…", "Local Model Server…", "-",
                           "Everything stays on this Mac"}));
}
