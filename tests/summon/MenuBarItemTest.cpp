#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsPart.h"
#include "summon/MenuBarGlyph.h"
#include "summon/SummonPart.h"
#include "support/MenuTitles.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace {

using test::env;

QAction* find(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
           std::abs(a.blue() - b.blue()) < 60 && a.alpha() > 200;
}

TEST(MenuBarItem, drawsTheGlyphCrispAtAnySize) {
    for (const int side : {22, 44, 128}) {
        SCOPED_TRACE(side);
        const QPixmap pixmap = SummonPart::menuBarImage().pixmap(side, side);
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.width(), side);
        const auto at = [&](double gx, double gy) {
            // Grid units to pixels, as the glyph places them.
            const double s = 20.0 / 14.8, o = 11.0 - 9.0 * s, k = side / 22.0;
            return image.pixelColor(int((o + gx * s) * k), int((o + gy * s) * k));
        };
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corners stay clear";
        EXPECT_TRUE(near(at(9.0, 7.0), menuBarQBlue)) << "the stem";
        EXPECT_TRUE(near(at(5.5, 4.7), SummonPart::menuBarBarBlue)) << "the bar";
        EXPECT_TRUE(near(at(9.0, 11.0), Qt::white)) << "the tile";
        EXPECT_TRUE(near(at(9.0, 14.3), Qt::black))
            << "the smile's lowest point " << at(9.0, 14.3).name().toStdString();
    }
}

TEST(MenuBarItem, makesOneItemWhileTheSettingIsOnAndRemovesItAfterItsMenuCloses) {
    QuillomarController c;
    c.summon().updateMenuBarIcon();
    ASSERT_TRUE(c.summon().statusItem);
    QSystemTrayIcon* first = c.summon().statusItem.get();
    c.summon().updateMenuBarIcon();
    EXPECT_EQ(c.summon().statusItem.get(), first);
    EXPECT_EQ(c.summon().statusItem->toolTip(), QuillomarController::appName());

    c.summon().toggleMenuBarIcon();
    EXPECT_EQ(platform::SettingsStore::standard().boolIfBool(SummonPart::menuBarIconKey), false);
    EXPECT_TRUE(c.summon().statusItem) << "removed only once its menu has closed";
    env().scheduler->runPending();
    EXPECT_FALSE(c.summon().statusItem);

    // Not a Boolean: shown.
    platform::SettingsStore::standard().set(SummonPart::menuBarIconKey, QStringLiteral("no"));
    c.summon().updateMenuBarIcon();
    EXPECT_TRUE(c.summon().statusItem);
}

TEST(MenuBarItem, theTraysMenuIsRefilledAndFlagsTheMenuWhileOpen) {
    QuillomarController c;
    c.summon().updateMenuBarIcon();
    QMenu* menu = c.summon().statusMenu.get();
    c.summon().menuNeedsUpdate(menu);
    c.summon().menuWillOpen(menu);
    EXPECT_TRUE(c.summon().isShowingMenu);
    const QString app = QuillomarController::appName();
    ASSERT_NE(find(menu, "Open " + app), nullptr);
    ASSERT_NE(find(menu, "Quit " + app), nullptr);
    c.summon().menuDidClose(menu);
    env().scheduler->advance(0.39);
    EXPECT_TRUE(c.summon().isShowingMenu);
    env().scheduler->advance(0.02);
    EXPECT_FALSE(c.summon().isShowingMenu);
    // Another menu's opening is not the tray's.
    QMenu other;
    c.summon().menuWillOpen(&other);
    EXPECT_FALSE(c.summon().isShowingMenu);
}

TEST(MenuBarItem, placesTheCogsMenuBesideTheButtonInsideTheVisibleFrame) {
    const QRect v(0, 30, 1440, 870); // a top panel 30 high
    const QSize menu(200, 300);
    struct Row {
        const char* what;
        QRect button;
        QPoint at;
    } const rows[] = {
        // Bottom edges line up, 6 to the right.
        {"in the middle", QRect(700, 500, 20, 20), QPoint(726, 220)},
        {"near the right edge: to the left", QRect(1400, 500, 20, 20), QPoint(1194, 220)},
        {"near the top: pushed down", QRect(100, 40, 20, 20), QPoint(126, 30)},
        {"near the bottom: kept above it", QRect(100, 890, 20, 20), QPoint(126, 600)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SummonPart::cogMenuPosition(row.button, v, menu), row.at) << row.what;
}

TEST(SettingsMenu, holdsTheHotkeysTheTogglesAndTheTraysOwnItems) {
    QuillomarController c;
    auto& store = platform::SettingsStore::standard();
    store.set(SummonPart::mouseScreenKey, false);
    QMenu menu;
    c.settings().fillSettingsMenu(&menu, false);
    const QString app = QuillomarController::appName();
    EXPECT_EQ(find(&menu, "Open " + app), nullptr);
    ASSERT_NE(find(&menu, "Quit " + app), nullptr);
    QAction* hotkey = find(&menu, "Hotkey");
    ASSERT_NE(hotkey, nullptr);
    QMenu* hotkeys = hotkey->menu();
    EXPECT_EQ(test::menuTitles(hotkeys).join('|'),
              "Double-tap Option (Alt)|Double-tap Command (Ctrl)|Double-tap Control (Super)|"
              "Double-tap Shift (Shift)|Option-Space (Alt+Space)|Control-Space (Super+Space)|"
              "Option-Tab (Alt+Tab)|-|Sidebar Hotkey");
    EXPECT_TRUE(hotkeys->actions()[0]->isChecked());
    hotkeys->actions()[5]->trigger();
    EXPECT_EQ(c.summon().hotkey, "controlSpace");

    QMenu* options = find(&menu, "Options")->menu();
    QAction* mouse = find(options, "Open on Mouse's Screen");
    QAction* bar = find(options, "Double-Click Menu Bar to Open");
    ASSERT_TRUE(mouse && bar);
    EXPECT_FALSE(mouse->isChecked());
    EXPECT_TRUE(bar->isChecked());
    mouse->trigger();
    bar->trigger();
    EXPECT_TRUE(SummonPart::opensOnMouseScreen(c.services()));
    EXPECT_FALSE(SummonPart::opensOnMenuBarDoubleClick(c.services()));
    // After the toggles, the last of the options; no check mark.
    QAction* stayOpen = find(options, "Stay Open for These Apps…");
    ASSERT_TRUE(stayOpen);
    EXPECT_TRUE(stayOpen->isEnabled());
    EXPECT_FALSE(stayOpen->isCheckable());
    EXPECT_EQ(options->actions().last(), stayOpen);
    EXPECT_TRUE(find(&menu, "Show Settings Icon in Menu Bar")->isChecked());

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
            EXPECT_NE(find(&shown, "Import && Export"), nullptr);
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
