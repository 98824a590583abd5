/*
 * Checks how the sidebar's settings are stored, read back and turned into sizes. The tests write
 * either straight to the store or through the panel part of a controller, then take a new reading
 * with PanelMetrics::read, since a reading does not follow later writes. The writes of
 * sidebarStore() go to the test environment's store and the readings come from the standard one,
 * so the two must be the same store. Dragging also needs a panel layout, which the test supplies
 * itself instead of building a panel.
 */
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

platform::SettingsStore& sidebarStore() {
    return *test::env().settings;
}

TEST(Sidebar, iconsAcrossIsReadOnceWithinItsRange) {
    // An empty stored value stands for a key that is absent, which differs from a key holding a
    // bad value; both end at the default.
    struct Case {
        std::optional<QVariant> stored;
        int across;
    };
    // Reading does not clamp: a number outside 3 to 10 gives the default 4, so 11 becomes 4 and
    // not 10, and 2 becomes 4 and not 3. Text that holds a number counts, so "7" gives 7.
    const Case cases[] = {
        {std::nullopt, 4},          {QVariant(qint64(0)), 4}, {QVariant(qint64(2)), 4},
        {QVariant(qint64(11)), 4},  {QVariant(qint64(3)), 3}, {QVariant(qint64(10)), 10},
        {QVariant(qint64(1e9)), 4}, {QVariant("7"), 7},       {QVariant(-5.0), 4},
        {QVariant(qint64(-1)), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored->toString().toStdString() : "absent");
        if (c.stored)
            sidebarStore().set("sidebarIconsAcross", *c.stored);
        else
            sidebarStore().remove("sidebarIconsAcross");
        EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).sidebarTilesPerLine(),
                  c.across);
    }
}

TEST(Sidebar, linesAndWidth) {
    PanelPart::storeSidebarSide(platform::SettingsStore::standard(), QStringLiteral("Right"));
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).sidebarWidth(), 354.6,
                1e-9);
    // The tiles are divided by the icons across and rounded up, with one line at the least: 5
    // tiles at 4 across need 2 lines, 10 at 3 across need 4, and 0 or -3 still give 1.
    struct Case {
        int across;
        qint64 tiles;
        int lines;
    };
    // A count past what an int holds stays the largest int.
    const Case cases[] = {{4, 0, 1},
                          {4, 4, 1},
                          {4, 5, 2},
                          {3, 9, 3},
                          {3, 10, 4},
                          {10, -3, 1},
                          {3, qint64(1) << 40, std::numeric_limits<int>::max()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        sidebarStore().set("sidebarIconsAcross", qint64(c.across));
        EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).sidebarLines(c.tiles),
                  c.lines);
    }
}

TEST(Sidebar, settingIconsAcrossClampsAndWritesOnlyChanges) {
    QuillomarController c;
    int writes = 0;
    QObject::connect(&sidebarStore(), &platform::SettingsStore::changed, [&](const QString& key) {
        if (key == QLatin1String("sidebarIconsAcross"))
            ++writes;
    });
    // The setter clamps where the reader falls back to 4: 12 is stored as 10, and 1 below as 3.
    c.panel().setSidebarIconsAcross(12);
    EXPECT_EQ(sidebarStore().object("sidebarIconsAcross"), QVariant(qint64(10)));
    EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).sidebarTilesPerLine(), 10);
    c.panel().setSidebarIconsAcross(1);
    EXPECT_EQ(sidebarStore().object("sidebarIconsAcross"), QVariant(qint64(3)));
    EXPECT_EQ(writes, 2);
    c.panel().setSidebarIconsAcross(3);
    c.panel().setSidebarIconsAcross(-1000000000000);
    // Both calls come to 3, which is already stored, so the count stays at 2. The large negative
    // number does not fit in 32 bits and must still clamp to the lower end.
    EXPECT_EQ(writes, 2);
}

TEST(Sidebar, draggingTheEdgeSnapsToWholeIcons) {
    QuillomarController c;
    PanelLayout layout;
    // A sidebar at the right of a screen 1920 wide, 10 points from its edge. Its inner edge, the
    // one that is dragged, is the left one at 1555.4.
    layout.panelFrame = QRectF(1920 - 354.6 - 10, 10, 354.6, 1000);
    c.panel().panelLayout = layout;

    // Wide panel: nothing happens.
    c.panel().sidebarEdgeDragged(layout.panelFrame.left() - 200);
    EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).sidebarTilesPerLine(), 4);
    // The 4 above is therefore the default and not something the drag has written.
    EXPECT_FALSE(sidebarStore().contains("sidebarIconsAcross"));

    PanelPart::storeSidebarSide(platform::SettingsStore::standard(), QStringLiteral("Right"));
    struct Case {
        double outwards; // how far past the inner edge the pointer is
        int across;
    };
    // The switch to 5 comes 39.2 points out, where the quotient is 4.5.
    const Case cases[] = {{39, 4}, {40, 5}, {-30, 4}, {-80, 3}, {-2000, 3}, {5000, 10}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.outwards);
        // Back to 4 each time, because the frame in the layout stays 354.6 wide, the width for
        // four icons, and each case is measured from there.
        c.panel().setSidebarIconsAcross(4);
        // Outwards means to the left here: 39 points stay short of the switch at 39.2 and keep 4,
        // 40 pass it and give 5. Far drags stop at 3 and 10.
        c.panel().sidebarEdgeDragged(layout.panelFrame.left() - k.outwards);
        EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).sidebarTilesPerLine(),
                  k.across);
    }

    // A left sidebar measures from its left edge.
    PanelPart::storeSidebarSide(platform::SettingsStore::standard(), QStringLiteral("Left"));
    layout.panelFrame = QRectF(10, 10, 354.6, 1000);
    c.panel().panelLayout = layout;
    c.panel().setSidebarIconsAcross(4);
    // The inner edge is now the right one, so outwards is added. The same 40 points give 5 again.
    c.panel().sidebarEdgeDragged(layout.panelFrame.right() + 40);
    EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).sidebarTilesPerLine(), 5);
    // A position that is not a number must leave the stored 5 alone.
    c.panel().sidebarEdgeDragged(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).sidebarTilesPerLine(), 5);
}

TEST(Sidebar, switchingSidesAndStayOpen) {
    QuillomarController c;
    // Nothing remembered: the right side.
    c.panel().switchToSidebar();
    EXPECT_EQ(PanelPart::storedSidebarSide(platform::SettingsStore::standard()),
              QStringLiteral("Right"));
    EXPECT_EQ(sidebarStore().object("sidebarLastSide"), QVariant("Right"));

    c.panel().setSidebarSide(QStringLiteral("Left"));
    EXPECT_EQ(sidebarStore().object("sidebarSide"), QVariant("Left"));
    EXPECT_EQ(sidebarStore().object("sidebarLastSide"), QVariant("Left"));

    // The wide panel keeps the last side.
    c.panel().setSidebarSide(std::nullopt);
    EXPECT_FALSE(PanelMetrics::read(platform::SettingsStore::standard()).wrapsRows());
    EXPECT_EQ(sidebarStore().object("sidebarSide"), QVariant(""));
    // Going wide leaves the last side as it was, which is what lets the next switch return to Left
    // and not to the default Right.
    EXPECT_EQ(sidebarStore().object("sidebarLastSide"), QVariant("Left"));
    c.panel().switchToSidebar();
    EXPECT_EQ(PanelPart::storedSidebarSide(platform::SettingsStore::standard()),
              QStringLiteral("Left"));

    // A stray word from an imported file selects the wide panel and stays.
    sidebarStore().set("sidebarLastSide", "Top");
    c.panel().switchToSidebar();
    EXPECT_FALSE(PanelMetrics::read(platform::SettingsStore::standard()).wrapsRows());
    EXPECT_EQ(sidebarStore().object("sidebarLastSide"), QVariant("Top"));

    // Stay Open pins only the sidebar.
    c.panel().toggleSidebarStaysOpen();
    EXPECT_EQ(sidebarStore().object("sidebarStaysOpen"), QVariant(true));
    // The switch is stored, yet nothing is pinned while the panel is wide. Choosing a side is
    // enough to make it count, without toggling again.
    EXPECT_FALSE(c.panel().pinnedOpen());
    c.panel().setSidebarSide(QStringLiteral("Right"));
    EXPECT_TRUE(c.panel().pinnedOpen());
    c.panel().toggleSidebarStaysOpen();
    EXPECT_FALSE(c.panel().pinnedOpen());
}

} // namespace
