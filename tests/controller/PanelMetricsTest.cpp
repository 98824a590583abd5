/*
 * Checks that PanelMetrics turns stored settings into the expected sizes and switches, and that a
 * live panel picks up changes to them. Writes go through the test environment's settings and reads
 * through SettingsStore::standard(), so the tests depend on both being the same object. Most
 * expectations are worked numbers in case tables, with a scale factor applied to base sizes. The
 * panel test adds the scheduler: a setting is read at once, while the rows are rebuilt only when
 * pending work runs. The last test covers the helpers that turn doubles into bounded whole counts.
 */
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QVariantMap>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Looks the store up afresh on every call, so it still reaches the right object after a test has
// replaced the environment's settings. A reference kept across such a replacement would name the
// old store.
platform::SettingsStore& store() {
    return *test::env().settings;
}

// Adds to what the store already holds and clears nothing, so a case that must start empty needs a
// new store first. A QVariantMap iterates in key order, so the order in which a case lists its
// settings has no effect.
void storeAll(const QVariantMap& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store().set(it.key(), it.value());
}

// Filled by position, so the order of the fields must match the numbers in the case table. The
// heights depend on each other: tileHeight is tilePillTop + pillHeight - 2, and rowHeight adds the
// label and the space below. With nothing stored, 88 + 24 - 2 = 110 and 110 + 24 + 16 = 150.
// shrunkRowHeight leaves the tile out: 24 + 16 = 40.
struct Expected {
    double scale, iconSize, tileWidth, tilePillTop, pillFontSize, pillHeight, tileHeight,
        rowLabelHeight, rowBelowSpace, rowHeight, shrunkRowHeight;
};

// Whether these are the wide or the sidebar numbers depends on the side stored before the call,
// not on an argument. The tolerance is there because products such as 64 * 0.7 are not exact in
// binary. The trace names the case in a failure, since the lines below are shared by the whole
// table.
void expectMetrics(const Expected& e, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).scale(), e.scale, 1e-9);
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).iconSize(), e.iconSize,
                1e-9);
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).tileWidth(), e.tileWidth,
                1e-9);
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).tilePillTop(),
                e.tilePillTop, 1e-9);
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).pillFontSize(),
                e.pillFontSize, 1e-9);
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).pillHeight(), e.pillHeight,
                1e-9);
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).tileHeight(), e.tileHeight,
                1e-9);
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).rowLabelHeight(),
                e.rowLabelHeight, 1e-9);
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).rowBelowSpace(),
                e.rowBelowSpace, 1e-9);
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).rowHeight(), e.rowHeight,
                1e-9);
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).shrunkRowHeight(),
                e.shrunkRowHeight, 1e-9);
}

const double inf = std::numeric_limits<double>::infinity();
// NaN makes every ordering comparison false, so a plain range check can let it through. It
// therefore gets cases of its own beside the infinities.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Stored settings against the wide panel's and the sidebar's metrics.
TEST(PanelMetrics, storedSettingsGiveWideAndSidebarMetrics) {
    struct Case {
        const char* what;
        QVariantMap stored;
        // Expected while no side is stored.
        Expected wide;
        // Expected from the same settings once a side is stored. The sidebar takes the wide icon
        // size when it has none of its own, but not the wide spacing: an iconSpacing of 1e300
        // leaves its tiles at 112 * 0.7 = 78.4.
        Expected sidebar;
    };
    // The icon size sets the scale: 1, 0.8 for Medium, 0.625 for Small, times 0.7 in the sidebar.
    // Spacing is scaled too, so 150 at Medium gives tiles 120 wide. Pill text is not scaled; it is
    // clamped to 8 to 16 in the wide panel and 6 to 14 in the sidebar. Pill height adds 12 or 6 to
    // it and rounds half up: 14.5 + 12 = 26.5 becomes 27. Row cards add 10 to both row heights. A
    // value of the wrong kind gives the default, as do spacings of zero or less.
    const Case cases[] = {
        {"nothing stored",
         {},
         {1.0, 64, 112, 88, 12, 24, 110, 24, 16, 150, 40},
         {0.7, 44.8, 78.4, 61.6, 6, 12, 71.6, 24, 16, 111.6, 40}},
        {"row cards",
         {{"individualRowCards", true}},
         {1.0, 64, 112, 88, 12, 24, 110, 24, 16, 160, 50},
         {0.7, 44.8, 78.4, 61.6, 6, 12, 71.6, 24, 16, 121.6, 50}},
        {"small icons",
         {{"iconSize", "Small"}},
         {0.625, 40, 70, 55, 12, 24, 77, 24, 16, 117, 40},
         {0.4375, 28, 49, 38.5, 6, 12, 48.5, 24, 16, 88.5, 40}},
        {"medium icons, spacing 150, sidebar spacing 100",
         {{"iconSize", "Medium"}, {"iconSpacing", 150.0}, {"sidebarIconSpacing", qint64(100)}},
         {0.8, 51.2, 120, 70.4, 12, 24, 92.4, 24, 16, 132.4, 40},
         {0.56, 35.84, 56, 49.28, 6, 12, 59.28, 24, 16, 99.28, 40}},
        {"sidebar medium over wide small",
         {{"iconSize", "Small"}, {"sidebarIconSize", "Medium"}},
         {0.625, 40, 70, 55, 12, 24, 77, 24, 16, 117, 40},
         {0.56, 35.84, 62.72, 49.28, 6, 12, 59.28, 24, 16, 99.28, 40}},
        {"words that are no choice",
         {{"iconSize", "large"},
          {"sidebarIconSize", "Huge"},
          {"rowSize", "Huge"},
          {"rowHeightStyle", ""},
          {"pillTextSize", "Big"}},
         {1.0, 64, 112, 88, 12, 24, 110, 24, 16, 150, 40},
         {0.7, 44.8, 78.4, 61.6, 6, 12, 71.6, 24, 16, 111.6, 40}},
        {"numbers where words belong, words where numbers belong",
         {{"iconSize", qint64(3)},
          {"rowSize", 1.5},
          {"iconSpacing", "wide"},
          {"pillTextPoints", "big"},
          {"sidebarPillPoints", true}},
         {1.0, 64, 112, 88, 12, 24, 110, 24, 16, 150, 40},
         {0.7, 44.8, 78.4, 61.6, 6, 12, 71.6, 24, 16, 111.6, 40}},
        {"zero and negative spacings",
         {{"iconSpacing", 0.0}, {"sidebarIconSpacing", -5.0}},
         {1.0, 64, 112, 88, 12, 24, 110, 24, 16, 150, 40},
         {0.7, 44.8, 78.4, 61.6, 6, 12, 71.6, 24, 16, 111.6, 40}},
        {"infinite and NaN numbers read as absent",
         {{"iconSpacing", inf},
          {"sidebarIconSpacing", nan},
          {"pillTextPoints", inf},
          {"sidebarPillPoints", -inf}},
         {1.0, 64, 112, 88, 12, 24, 110, 24, 16, 150, 40},
         {0.7, 44.8, 78.4, 61.6, 6, 12, 71.6, 24, 16, 111.6, 40}},
        {"infinity written as text reads as absent",
         {{"iconSpacing", "inf"}, {"pillTextPoints", "nan"}},
         {1.0, 64, 112, 88, 12, 24, 110, 24, 16, 150, 40},
         {0.7, 44.8, 78.4, 61.6, 6, 12, 71.6, 24, 16, 111.6, 40}},
        {"pill points clamped high",
         {{"pillTextPoints", 20.0}, {"sidebarPillPoints", 30.0}},
         {1.0, 64, 112, 88, 16, 28, 114, 24, 16, 154, 40},
         {0.7, 44.8, 78.4, 61.6, 14, 20, 79.6, 24, 16, 119.6, 40}},
        {"pill points clamped low",
         {{"pillTextPoints", 3.0}, {"sidebarPillPoints", 0.5}},
         {1.0, 64, 112, 88, 8, 20, 106, 24, 16, 146, 40},
         {0.7, 44.8, 78.4, 61.6, 6, 12, 71.6, 24, 16, 111.6, 40}},
        {"large pill text rounds half up",
         {{"pillTextPoints", 0.0}, {"pillTextSize", "Large"}},
         {1.0, 64, 112, 88, 14.5, 27, 113, 24, 16, 153, 40},
         {0.7, 44.8, 78.4, 61.6, 6, 12, 71.6, 24, 16, 111.6, 40}},
        {"small pill text",
         {{"pillTextSize", "Small"}, {"sidebarPillPoints", 6.5}},
         {1.0, 64, 112, 88, 10.5, 23, 109, 24, 16, 149, 40},
         {0.7, 44.8, 78.4, 61.6, 6.5, 13, 72.6, 24, 16, 112.6, 40}},
        {"slim rows",
         {{"rowSize", "Slim"}, {"rowHeightStyle", "Smaller"}},
         {1.0, 64, 112, 76, 12, 24, 98, 20, 8, 126, 28},
         {0.7, 44.8, 78.4, 53.2, 6, 12, 63.2, 20, 8, 91.2, 28}},
        {"extra slim rows cap a taller label at 16",
         {{"rowSize", "Extra Slim"}, {"rowHeightStyle", "Taller"}},
         {1.0, 64, 112, 72, 12, 24, 94, 16, 24, 134, 40},
         {0.7, 44.8, 78.4, 50.4, 6, 12, 60.4, 16, 24, 100.4, 40}},
        {"compact row height",
         {{"rowHeightStyle", "Compact"}},
         {1.0, 64, 112, 88, 12, 24, 110, 17, 4, 131, 21},
         {0.7, 44.8, 78.4, 61.6, 6, 12, 71.6, 17, 4, 92.6, 21}},
        {"huge spacing stays finite",
         {{"iconSpacing", 1e300}},
         {1.0, 64, 1e300, 88, 12, 24, 110, 24, 16, 150, 40},
         {0.7, 44.8, 78.4, 61.6, 6, 12, 71.6, 24, 16, 111.6, 40}},
    };
    for (const Case& c : cases) {
        // A new store for each case keeps one case's keys from leaking into the next, where they
        // would hide the defaults.
        test::env().settings = std::make_unique<platform::SettingsStore>();
        // Must come before anything is stored or read: storeAll writes to the environment's store,
        // while the metrics are read from the standard one.
        platform::SettingsStore::setStandard(test::env().settings.get());
        storeAll(c.stored);
        // Comes after the case's values so that the side is settled last. The same store is then
        // switched to the sidebar below, which shows that both sets of numbers come from one group
        // of settings.
        PanelPart::storeSidebarSide(platform::SettingsStore::standard(), std::nullopt);
        expectMetrics(c.wide, c.what);
        PanelPart::storeSidebarSide(platform::SettingsStore::standard(), QStringLiteral("Left"));
        expectMetrics(c.sidebar, c.what);
        // Runs while the side is still "Left". It matters most for the 1e300 spacing, where
        // further arithmetic on a huge width could overflow to infinity.
        EXPECT_TRUE(
            std::isfinite(PanelMetrics::read(platform::SettingsStore::standard()).sidebarWidth()));
    }
}

TEST(PanelMetrics, rowSizeMetricsFollowTheRowSize) {
    struct Case {
        const char* rowSize;
        // The first four are sizes at scale 1, which the checks multiply by 0.8. topPad is
        // compared as it stands, because it does not follow the icon size.
        double iconTop, plateCenter, plateSize, pillTop, topPad;
        bool slim, extraSlim;
    };
    // Extra Slim counts as slim too, so code that treats the two differently has to ask
    // isExtraSlimRow as well. The unknown word comes last, right after Extra Slim, so falling back
    // to Standard cannot be confused with keeping the previous size.
    const Case cases[] = {
        {"Standard", 10, 42, 78, 88, 6, false, false},
        {"Slim", 4, 36, 72, 76, 6, true, false},
        {"Extra Slim", 0, 32, 68, 72, 3, true, true},
        {"Huge", 10, 42, 78, 88, 6, false, false},
    };
    // A scale other than 1 tells scaled metrics from unscaled ones: the Standard icon top becomes
    // 10 * 0.8 = 8, while the top pad stays 6.
    store().set("iconSize", "Medium");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowSize);
        store().set("rowSize", c.rowSize);
        EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).tileIconTop(),
                    c.iconTop * 0.8, 1e-9);
        EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).tilePlateCenter(),
                    c.plateCenter * 0.8, 1e-9);
        EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).tilePlateSize(),
                    c.plateSize * 0.8, 1e-9);
        EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).tilePillTop(),
                    c.pillTop * 0.8, 1e-9);
        EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).rowTopPad(), c.topPad);
        EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).isSlimRow(), c.slim);
        EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).isExtraSlimRow(),
                  c.extraSlim);
    }
}

TEST(PanelMetrics, booleanSettingsAndTheirDefaults) {
    // These defaults hold only while none of the keys is stored, so they have to be checked before
    // the first write.
    EXPECT_TRUE(PanelMetrics::read(platform::SettingsStore::standard()).showsRunningRow());
    EXPECT_TRUE(PanelMetrics::read(platform::SettingsStore::standard()).showsRunningDots());
    EXPECT_TRUE(PanelMetrics::read(platform::SettingsStore::standard()).showsJuggler());
    EXPECT_FALSE(PanelMetrics::read(platform::SettingsStore::standard()).usesRowCards());
    EXPECT_FALSE(PanelMetrics::read(platform::SettingsStore::standard()).runningRowShrunk());
    // Only a stored Boolean turns the defaults-to-true switches off.
    store().set("showRunningAppsRow", qint64(0));
    // Neither this text nor the 0 above may count as off. QVariant's own conversion would turn
    // that 0 into false, so the row staying on shows that the stored type matters.
    store().set("showRunningDots", "no");
    store().set("jugglerAnimation", false);
    EXPECT_TRUE(PanelMetrics::read(platform::SettingsStore::standard()).showsRunningRow());
    EXPECT_TRUE(PanelMetrics::read(platform::SettingsStore::standard()).showsRunningDots());
    EXPECT_FALSE(PanelMetrics::read(platform::SettingsStore::standard()).showsJuggler());
    // The key that ignored the number 0 now obeys a real false.
    store().set("showRunningAppsRow", false);
    EXPECT_FALSE(PanelMetrics::read(platform::SettingsStore::standard()).showsRunningRow());
    store().set("runningAppsShrunk", true);
    EXPECT_TRUE(PanelMetrics::read(platform::SettingsStore::standard()).runningRowShrunk());
}

// Guards against metrics being cached: each change must show in the very next read, with no reload
// or scheduler run in between.
TEST(PanelMetrics, everyReadGoesToTheSettings) {
    EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).tileWidth(), 112);
    store().set("iconSpacing", 91.0);
    EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).tileWidth(), 91);
    // Replacing the settings wholesale is seen at once too.
    store().replaceAll({{"iconSpacing", 70.0}, {"iconSize", "Small"}});
    // Both replaced values count here: 70 * 0.625 = 43.75.
    EXPECT_NEAR(PanelMetrics::read(platform::SettingsStore::standard()).tileWidth(), 43.75, 1e-9);
}

// Only the exact words "Left" and "Right" make a sidebar; other case, empty text and numbers mean
// the wide panel. wrapsRows must agree with storedSidebarSide for each value.
TEST(PanelMetrics, sidebarSideIsReadWithItsRuleAndStoredWithItsKey) {
    struct Case {
        QVariant stored;
        std::optional<QString> side;
    };
    const Case cases[] = {
        {QVariant("Left"), QStringLiteral("Left")}, {QVariant("Right"), QStringLiteral("Right")},
        {QVariant("left"), std::nullopt},           {QVariant(""), std::nullopt},
        {QVariant(qint64(1)), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        store().set("sidebarSide", c.stored);
        EXPECT_EQ(PanelPart::storedSidebarSide(platform::SettingsStore::standard()), c.side);
        EXPECT_EQ(PanelMetrics::read(platform::SettingsStore::standard()).wrapsRows(),
                  c.side.has_value());
    }
    // A replacement of the settings is seen at once.
    store().replaceAll({{"sidebarSide", "Right"}});
    EXPECT_EQ(PanelPart::storedSidebarSide(platform::SettingsStore::standard()),
              QStringLiteral("Right"));

    PanelPart::storeSidebarSide(platform::SettingsStore::standard(), QStringLiteral("Left"));
    EXPECT_EQ(store().object("sidebarSide"), QVariant("Left"));
    // An unknown side overwrites the "Left" stored just before with empty text, so a bad value
    // ends the sidebar instead of leaving the old side in force.
    PanelPart::storeSidebarSide(platform::SettingsStore::standard(), QStringLiteral("Middle"));
    EXPECT_EQ(PanelPart::storedSidebarSide(platform::SettingsStore::standard()), std::nullopt);
    EXPECT_EQ(store().object("sidebarSide"), QVariant(""));
    // No side is also stored as empty text, so the key stays present.
    PanelPart::storeSidebarSide(platform::SettingsStore::standard(), std::nullopt);
    EXPECT_EQ(store().object("sidebarSide"), QVariant(""));
}

TEST(PanelMetrics, thePanelFollowsTheSettingsItShows) {
    QuillomarController c;
    c.startup().customTabs = {CustomTab{QStringLiteral("A"), {}}};
    c.panel().reload();
    // Counts the rows with only tab A in place. Tab B is added afterwards without a reload, so a
    // rebuild shows up as exactly one row more.
    const size_t before = c.panel().rows.size();
    // Rows added without a rebuild show whether the panel rebuilt.
    c.startup().customTabs.push_back(CustomTab{QStringLiteral("B"), {}});

    struct Case {
        const char* what;
        QString key;
        QVariant value;
        double tileWidth;
        // Whether running the pending work should rebuild the rows. This is separate from
        // tileWidth, which must be right as soon as the value is set.
        bool rebuilds;
    };
    // The steps share one store, so their order matters. What counts is whether the stored value
    // changed, not the resulting width: storing 112.0 for the first time rebuilds although the
    // default is already 112, and 91 as an integer rebuilds after 91.0. Storing the same value
    // again does not.
    const Case cases[] = {
        {"nothing the panel shows", "jugglerAnimation", false, 112, false},
        {"a value as it was", "iconSpacing", 112.0, 112, true},
        {"the same again", "iconSpacing", 112.0, 112, false},
        {"a new spacing", "iconSpacing", 91.0, 91, true},
        {"another form of it", "iconSpacing", qint64(91), 91, true},
        {"the look of the rows", "solidCards", true, 91, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Drops the row for tab B that an earlier rebuild added, so each step starts from the same
        // count. On the first pass there is nothing to drop.
        c.panel().rows.erase(c.panel().rows.begin() + qsizetype(before), c.panel().rows.end());
        store().set(k.key, k.value);
        // The metrics follow at once; the rows after the writer is done.
        EXPECT_EQ(c.panel().tileWidth(), k.tileWidth);
        // A rebuild inside set would already have brought tab B's row back here.
        EXPECT_EQ(c.panel().rows.size(), before);
        test::env().scheduler->runPending();
        EXPECT_EQ(c.panel().rows.size(), k.rebuilds ? before + 1 : before);
    }
    // A writer that rebuilds itself leaves nothing to do afterwards.
    c.panel().rows.erase(c.panel().rows.begin() + qsizetype(before), c.panel().rows.end());
    store().set("iconSpacing", 100.0);
    // Rebuilds at once and so must also settle the rebuild that the write above left pending. The
    // extra row is then removed again; if that work were still waiting, runPending would bring it
    // back.
    c.panel().reload();
    c.panel().rows.erase(c.panel().rows.begin() + qsizetype(before), c.panel().rows.end());
    test::env().scheduler->runPending();
    EXPECT_EQ(c.panel().rows.size(), before);
}

// Converting a double outside int's range is undefined behaviour in C++, so the bounds have to be
// applied while the value is still a double.
TEST(PanelMetrics, wholeCountsClampBeforeConverting) {
    using namespace panelmath;
    EXPECT_EQ(floorCount(4.9, 0, 10), 4);
    // Tells floor from truncation, which would give 0.
    EXPECT_EQ(floorCount(-0.5, -5, 10), -1);
    EXPECT_EQ(roundCount(4.5, 0, 10), 5);
    // Halves round away from zero on both sides: 4.5 gives 5 and -4.5 gives -5.
    EXPECT_EQ(roundCount(-4.5, -10, 10), -5);
    EXPECT_EQ(floorCount(1e300, 0, 10), 10);
    EXPECT_EQ(floorCount(inf, 0, 10), 10);
    EXPECT_EQ(floorCount(-inf, 2, 10), 2);
    // NaN has no place in the range, so it gives the lower bound.
    EXPECT_EQ(roundCount(nan, 3, 10), 3);
}

} // namespace
