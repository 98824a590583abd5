/*
 * Tests the tray item from its drawing to its menus: the glyph's colours at several sizes, the
 * item's life as its setting changes, the flag kept while its menu is open, and where the cog's
 * menu is placed. Work that the part puts off runs only when a test moves the fake scheduler on,
 * so the state before and after a delay can both be checked.
 */
#include "platform/SettingsStore.h"
#include "summon/FakeSummonNeeds.h"
#include "summon/MenuBarGlyph.h"
#include "summon/SummonPart.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace {

using test::env;

// The wide tolerance allows for blended edges at small sizes. The alpha limit keeps a nearly clear
// pixel from passing on its colour alone.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
           std::abs(a.blue() - b.blue()) < 60 && a.alpha() > 200;
}

TEST(MenuBarItem, drawsTheGlyphCrispAtAnySize) {
    for (const int side : {22, 44, 128}) {
        SCOPED_TRACE(side);
        const QPixmap pixmap = SummonPart::menuBarImage().pixmap(side, side);
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        // An icon may hand back a pixmap of another size than asked for, and the sample points
        // below are scaled by side.
        ASSERT_EQ(image.width(), side);
        const auto at = [&](double gx, double gy) {
            // Grid units to pixels, as the glyph places them.
            const double s = 20.0 / 14.8, o = 11.0 - 9.0 * s, k = side / 22.0;
            // At side 44, k is 2 and the grid point (9, 7) lands on pixel (22, 16): 9 maps to the
            // middle, 11 of 22 units, and 7 to about 8.3 units.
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
    test::SummonOnFakes s;
    SummonPart& c = s.part;
    c.updateMenuBarIcon();
    ASSERT_TRUE(c.statusItem);
    QSystemTrayIcon* first = c.statusItem.get();
    // Updating again must keep the existing item rather than build a second one.
    c.updateMenuBarIcon();
    EXPECT_EQ(c.statusItem.get(), first);
    EXPECT_EQ(c.statusItem->toolTip(), s.needs.appName());

    c.toggleMenuBarIcon();
    EXPECT_EQ(platform::SettingsStore::standard().boolIfBool(SummonPart::menuBarIconKey), false);
    EXPECT_TRUE(c.statusItem) << "removed only once its menu has closed";
    // The toggle stores the setting at once but leaves the removal to the scheduler, so the item
    // outlives the menu the choice was made in.
    env().scheduler->runPending();
    EXPECT_FALSE(c.statusItem);

    // Not a Boolean: shown.
    platform::SettingsStore::standard().set(SummonPart::menuBarIconKey, QStringLiteral("no"));
    // The text has replaced the false stored by the toggle, so this update has to make a new item.
    c.updateMenuBarIcon();
    EXPECT_TRUE(c.statusItem);
}

TEST(MenuBarItem, theTraysMenuIsRefilledAndFlagsTheMenuWhileOpen) {
    test::SummonOnFakes s;
    SummonPart& c = s.part;
    c.updateMenuBarIcon();
    QMenu* menu = c.statusMenu.get();
    c.menuNeedsUpdate(menu);
    // Filled as the tray's menu.
    EXPECT_EQ(s.needs.menusFilled, std::vector<bool>{true});
    c.menuWillOpen(menu);
    EXPECT_TRUE(c.isShowingMenu);
    c.menuDidClose(menu);
    // The flag outlasts the menu by about 0.4 s: it still stands at 0.39 and is gone at 0.41.
    env().scheduler->advance(0.39);
    EXPECT_TRUE(c.isShowingMenu);
    env().scheduler->advance(0.02);
    EXPECT_FALSE(c.isShowingMenu);
    // Another menu's opening is not the tray's.
    QMenu other;
    c.menuWillOpen(&other);
    EXPECT_FALSE(c.isShowingMenu);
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
    // In the middle, x is 700 + 20 + 6 = 726 and y is 520 - 300 = 220. At the right edge 1426 +
    // 200 would pass 1440, so x becomes 1400 - 6 - 200 = 1194. Near the top y would be -240 and is
    // raised to 30; near the bottom 610 is cut to 900 - 300 = 600.
    for (const Row& row : rows)
        EXPECT_EQ(SummonPart::cogMenuPosition(row.button, v, menu), row.at) << row.what;
}

} // namespace
