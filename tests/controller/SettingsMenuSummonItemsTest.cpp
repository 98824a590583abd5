// The settings menu as the controller fills it: the hotkeys' submenu and the
// summoning part's toggles reach that part, the tray's menu has its own
// items, and no text of the whole menu, in English or French, shows an
// underlined letter.
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsPart.h"
#include "summon/SummonPart.h"
#include "support/MenuTitles.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

QAction* itemTitled(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

TEST(SettingsMenu, holdsTheHotkeysTheTogglesAndTheTraysOwnItems) {
    QuillomarController c;
    auto& store = platform::SettingsStore::standard();
    store.set(SummonPart::mouseScreenKey, false);
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    const QString app = QuillomarController::appName();
    EXPECT_EQ(itemTitled(&menu, "Open " + app), nullptr);
    ASSERT_NE(itemTitled(&menu, "Quit " + app), nullptr);
    QAction* hotkey = itemTitled(&menu, "Hotkey");
    ASSERT_NE(hotkey, nullptr);
    QMenu* hotkeys = hotkey->menu();
    EXPECT_EQ(test::menuTitles(hotkeys).join('|'),
              "Double-tap Option (Alt)|Double-tap Command (Ctrl)|Double-tap Control (Super)|"
              "Double-tap Shift (Shift)|Option-Space (Alt+Space)|Control-Space (Super+Space)|"
              "Option-Tab (Alt+Tab)|-|Sidebar Hotkey");
    EXPECT_TRUE(hotkeys->actions()[0]->isChecked());
    hotkeys->actions()[5]->trigger();
    EXPECT_EQ(c.summon().hotkey, "controlSpace");

    QMenu* options = itemTitled(&menu, "Options")->menu();
    QAction* mouse = itemTitled(options, "Open on Mouse's Screen");
    QAction* bar = itemTitled(options, "Double-Click Menu Bar to Open");
    ASSERT_TRUE(mouse && bar);
    EXPECT_FALSE(mouse->isChecked());
    EXPECT_TRUE(bar->isChecked());
    mouse->trigger();
    bar->trigger();
    EXPECT_TRUE(SummonPart::opensOnMouseScreen(c.services()));
    EXPECT_FALSE(SummonPart::opensOnMenuBarDoubleClick(c.services()));
    // After the toggles, the last of the options; no check mark.
    QAction* stayOpen = itemTitled(options, "Stay Open for These Apps…");
    ASSERT_TRUE(stayOpen);
    EXPECT_TRUE(stayOpen->isEnabled());
    EXPECT_FALSE(stayOpen->isCheckable());
    EXPECT_EQ(options->actions().last(), stayOpen);
    EXPECT_TRUE(itemTitled(&menu, "Show Settings Icon in Menu Bar")->isChecked());

    // Every text shows as written, in English and in French: no ampersand
    // turns into an underlined letter.
    for (const char* language : {"en", "fr"}) {
        AppLanguage::setRunLanguage(QString::fromLatin1(language));
        QMenu shown;
        c.settings().fillSettingsMenu(&shown, true);
        std::vector<QMenu*> menus{&shown};
        int texts = 0;
        while (!menus.empty()) {
            QMenu* m = menus.back();
            menus.pop_back();
            for (QAction* a : m->actions()) {
                if (a->isSeparator())
                    continue;
                ++texts;
                EXPECT_TRUE(QKeySequence::mnemonic(a->text()).isEmpty())
                    << language << ": " << a->text().toStdString();
                if (a->menu())
                    menus.push_back(a->menu());
            }
        }
        EXPECT_GT(texts, 20) << language;
        if (QString::fromLatin1(language) == "en") {
            EXPECT_NE(itemTitled(&shown, "Import && Export"), nullptr);
        }
    }
    AppLanguage::setRunLanguage(QStringLiteral("en"));

    // Filling again empties first; the tray's menu begins with About and Open.
    const auto count = menu.actions().size();
    c.settings().fillSettingsMenu(&menu, true);
    EXPECT_EQ(menu.actions().size(), count + 4);
    EXPECT_EQ(menu.actions()[0]->text(), "About " + app);
    EXPECT_EQ(menu.actions()[2]->text(), "Open " + app);
}

} // namespace
