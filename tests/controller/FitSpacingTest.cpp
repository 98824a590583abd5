/*
 * Checks how the widest tile spacing is picked for a screen. The first test gives
 * panel::fitSpacing made-up lines and widths. The others go through the panel part, which gathers
 * the lines from the stored rows and the running apps, writes the chosen spacing and size to the
 * settings and returns a sentence naming them. Those tests measure the real primary screen, so
 * their row lengths are worked out from it or far too long for it.
 */
#include "app/StartupPart.h"
#include "controller/QuillomarController.h"
#include "language/Languages.h"
#include "panel/PanelPart.h"
#include "support/FakeRunningApplications.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using Line = panel::SpacingLine;

// A fit holds indexes into the PanelMetrics tables, not points, so even one that fits nothing must
// carry valid ones.
QString spacingName(const panel::SpacingFit& f) {
    return PanelMetrics::spacingChoices[f.spacing].name;
}
QString sizeName(const panel::SpacingFit& f) {
    return PanelMetrics::iconSizeChoices[f.size].name;
}

TEST(FitSpacing, widestSpacingAtTheStoredSizeOrSmaller) {
    struct Case {
        const char* what;
        std::vector<Line> lines;
        double screenWidth;
        size_t start;
        const char* spacing;
        const char* size;
        bool fits;
    };
    // A screen of 1440 leaves 1360 points. Twelve tiles take 12 × 112 = 1344 at Roomy, but 1536 at
    // Extra Roomy. Every spacing is tried before the icons shrink: twenty tiles at Large need 20 ×
    // 70 = 1400 even at Extra Compact, so the size drops to Medium.
    const Case cases[] = {
        {"9 entries take Extra Roomy", {{10, 1}}, 1440, 0, "Extra Roomy", "Large", true},
        {"11 entries take Roomy", {{12, 1}}, 1440, 0, "Roomy", "Large", true},
        {"no lines fit anything", {}, 1440, 0, "Extra Roomy", "Large", true},
        {"no lines keep a stored Medium", {}, 1440, 1, "Extra Roomy", "Medium", true},
        // 16 × T + 65.25 ≤ 1360: T ≤ 80.9, Extra Compact at Large (70).
        {"four rows side by side", {{4, 4}}, 1440, 0, "Extra Compact", "Large", true},
        {"a long row needs smaller icons", {{20, 1}}, 1440, 0, "Extra Compact", "Medium", true},
        {"Medium never goes back to Large", {{2, 1}}, 1440, 1, "Extra Roomy", "Medium", true},
        {"nothing fits", {{100, 1}}, 1440, 0, "Extra Compact", "Small", false},
        {"a 200-point screen", {{1, 1}}, 200, 0, "Roomy", "Large", true},
        {"a 100-point screen", {{1, 1}}, 100, 0, "Extra Compact", "Small", false},
        {"a start past the table is the smallest", {{1, 1}}, 1440, 7, "Extra Roomy", "Small", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fit = panel::fitSpacing(c.lines, c.screenWidth - 80, c.start);
        EXPECT_EQ(spacingName(fit).toStdString(), c.spacing);
        EXPECT_EQ(sizeName(fit).toStdString(), c.size);
        EXPECT_EQ(fit.fits, c.fits);
    }
}

TEST(FitSpacing, linesComeFromEveryStoredRowAndTheRunningApps) {
    QuillomarController c;
    test::FakeRunningApplications& running = *test::env().runningApplications;
    const double screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    // Rows just too wide for Extra Roomy: widest tiles W with W × 128 > A.
    const int fitsRoomy = int((screen - 80) / 112);
    // With 1360 points, 12 tiles fit at 112 and need 1536 at 128. A screen where both spacings fit
    // would prove nothing below.
    ASSERT_GT(fitsRoomy * 128, screen - 80);
    QStringList paths;
    // One entry fewer than the tiles wanted, as a row's line is one tile longer than its entries.
    for (int i = 0; i < fitsRoomy - 1; ++i)
        paths.append(QStringLiteral("/p%1").arg(i));
    // A hidden row counts like any other.
    c.startup().customTabs = {CustomTab{.name = "A", .paths = {"/a"}},
                              CustomTab{.name = "B", .paths = paths, .hidden = true}};
    // Row A alone would give Extra Roomy, so Roomy shows that the hidden row was measured.
    EXPECT_EQ(c.panel().fitSpacingToScreen(), "Roomy spacing");
    EXPECT_EQ(test::env().settings->object("iconSpacing"), QVariant(112.0));
    EXPECT_EQ(test::env().settings->object("iconSize"), QVariant("Large"));

    // The running apps are one more line, when their row is shown.
    c.startup().customTabs = {};
    running.apps.resize(size_t(fitsRoomy));
    platform::RunningApplication background;
    background.isRegular = false;
    // Were this app counted, the line would be one tile too long for Roomy.
    running.apps.push_back(background);
    EXPECT_EQ(c.panel().fitSpacingToScreen(), "Roomy spacing");
    test::env().settings->set("showRunningAppsRow", false);
    EXPECT_EQ(c.panel().fitSpacingToScreen(), "Extra Roomy spacing");
    EXPECT_EQ(test::env().settings->object("iconSpacing"), QVariant(128.0));
}

TEST(FitSpacing, everySentenceIsTranslated) {
    LanguageOverride french(QStringLiteral("fr"));
    QuillomarController c;
    test::env().settings->set("showRunningAppsRow", false);
    EXPECT_EQ(c.panel().fitSpacingToScreen(), "espacement Très aéré");
    // The same path repeated still takes a tile each time, which overflows even the smallest
    // choice and brings out all parts of the sentence.
    c.startup().customTabs = {CustomTab{.name = "A", .paths = QStringList(400, "/a")}};
    EXPECT_EQ(c.panel().fitSpacingToScreen(),
              "espacement Très serré avec des icônes Petites (votre rangée la plus longue "
              "dépasse encore l’écran)");
}

} // namespace
