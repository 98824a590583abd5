/*
 * Row colours are checked from the stored text to what is drawn. A text is turned into a colour by
 * name or by its hex digits, and the style and intensity then decide how strongly it is faded and
 * how far its saturation is raised. fadeAmount and displayColor are tested both with style and
 * intensity passed in and with a settings store they read them from. The store belongs to the
 * shared test environment, and the test of the defaults needs it to hold no intensities when it
 * starts.
 */
#include "model/RowColor.h"

#include "support/TestEnvironment.h"

#include <QImage>
#include <gtest/gtest.h>
#include <set>

namespace {

using Style = RowColor::Style;

// The result always holds a value: v("") is a colour text that is present but empty, so tests for
// an absent colour pass std::nullopt instead.
std::optional<QString> v(const char* s) {
    return QString::fromUtf8(s);
}

// A custom colour is "#" and exactly six hex digits in either letter case: "#FF8000" gives FF =
// 255, 80 = 128 and 00 = 0, fully opaque. A name has to match exactly, so "blue" and "Blue " give
// nothing.
TEST(RowColor, customValuesAndNamesAndEverythingElse) {
    const auto orange = RowColor::color(v("#FF8000"));
    ASSERT_TRUE(orange);
    EXPECT_EQ(orange->rgba(), qRgba(255, 128, 0, 255));
    EXPECT_EQ(RowColor::color(v("#ff8000")), orange);
    EXPECT_EQ(RowColor::color(v("#a1B2c3"))->rgb(), qRgb(0xA1, 0xB2, 0xC3));

    // Signs, spaces and "0x" are tried at the right length of seven characters, because a general
    // number parser might accept them where only digits are allowed.
    for (const char* none : {"#FF800", "#FF80000", "#GG0000", "#oops", "#+FFFFF", "# FFFFF",
                             "#0x1234", "blue", "BLUE", "Blue ", "", "#"}) {
        EXPECT_FALSE(RowColor::color(v(none))) << none;
    }
    EXPECT_FALSE(RowColor::color(std::nullopt));
    // isCustom goes by the leading "#" and not by whether the digits can be read, so a text can be
    // custom and still have no colour.
    EXPECT_TRUE(RowColor::isCustom(v("#oops")));
    EXPECT_FALSE(RowColor::isCustom(v("Blue")));
    EXPECT_FALSE(RowColor::isCustom(std::nullopt));
}

TEST(RowColor, namesGiveDistinctColoursInBothAppearances) {
    EXPECT_EQ(RowColor::names(),
              (QStringList{"Blue", "Red", "Green", "Yellow", "Orange", "Purple", "Grey", "Black"}));
    for (bool dark : {false, true}) {
        // The set starts empty for each appearance, so eight entries at the end mean that no two
        // names share a colour within it. The same colour may appear in both, as black does.
        std::set<QRgb> seen;
        for (const QString& name : RowColor::names()) {
            const auto c = RowColor::color(name, dark);
            ASSERT_TRUE(c) << name.toStdString();
            EXPECT_EQ(c->alpha(), 255);
            seen.insert(c->rgb());
        }
        EXPECT_EQ(seen.size(), 8u);
        EXPECT_EQ(RowColor::color(v("Black"), dark)->rgb(), qRgb(0, 0, 0));
    }
    EXPECT_NE(RowColor::color(v("Blue"), false), RowColor::color(v("Blue"), true));
}

// A channel of 0.5 is 127.5 out of 255 and goes up to 128, which is 80 in hex.
TEST(RowColor, hexRoundsHalvesUpAndWritesUpperCase) {
    EXPECT_EQ(RowColor::hex(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), "#808080");
    EXPECT_EQ(RowColor::hex(QColor::fromRgbF(1, 0, 0)), "#FF0000");
    EXPECT_EQ(RowColor::hex(*RowColor::color(v("#a1b2c3"))), "#A1B2C3");
    // A colour held as hue, saturation and value has to be converted before its digits are taken.
    // An invalid colour gives middle grey, although Qt stores zeros in it.
    EXPECT_EQ(RowColor::hex(QColor::fromHsv(0, 255, 255)), "#FF0000");
    EXPECT_EQ(RowColor::hex(QColor()), "#808080");
}

TEST(RowColor, intensitySettingsFallBackToTheirDefaults) {
    auto& store = *test::env().settings;
    EXPECT_EQ(RowColor::frostedIntensitySetting(store), "Soft");
    EXPECT_EQ(RowColor::liquidIntensitySetting(store), "Rich");
    // Neither an unknown word nor a known word in the wrong letter case is accepted, so both
    // settings still give their defaults.
    store.set(RowColor::frostedIntensityKey, QStringLiteral("Strong"));
    store.set(RowColor::liquidIntensityKey, QStringLiteral("soft"));
    EXPECT_EQ(RowColor::frostedIntensitySetting(store), "Soft");
    EXPECT_EQ(RowColor::liquidIntensitySetting(store), "Rich");
    store.set(RowColor::frostedIntensityKey, QStringLiteral("Vivid"));
    store.set(RowColor::liquidIntensityKey, true);
    EXPECT_EQ(RowColor::frostedIntensitySetting(store), "Vivid");
    EXPECT_EQ(RowColor::liquidIntensitySetting(store), "Rich");
}

// Solid rows ignore the intensity. The named Black is faded more than other colours, by 0.15 on
// solid and 0.17 on the two glass styles: frosted and Rich gives 0.3, or 0.47 for Black.
TEST(RowColor, fadeAmountForEveryStyleAndIntensity) {
    struct Case {
        Style style;
        const char* intensity;
        double other;
        double black;
    };
    const Case cases[] = {
        {Style::solid, "Soft", 0.45, 0.6},    {Style::solid, "Vivid", 0.45, 0.6},
        {Style::liquid, "Soft", 0.26, 0.43},  {Style::liquid, "Rich", 0.4, 0.57},
        {Style::liquid, "Vivid", 0.55, 0.72}, {Style::frosted, "Soft", 0.18, 0.35},
        {Style::frosted, "Rich", 0.3, 0.47},  {Style::frosted, "Vivid", 0.45, 0.62},
    };
    for (const Case& c : cases) {
        const QString intensity = QString::fromLatin1(c.intensity);
        // This comparison allows for the last bits of a double, so a sum such as 0.3 + 0.17
        // passes.
        EXPECT_DOUBLE_EQ(RowColor::fadeAmount(v("Blue"), c.style, intensity), c.other)
            << c.intensity;
        // The extra for black goes by the name: "#000000" looks the same but is faded like any
        // other colour.
        EXPECT_DOUBLE_EQ(RowColor::fadeAmount(v("#000000"), c.style, intensity), c.other);
        EXPECT_DOUBLE_EQ(RowColor::fadeAmount(std::nullopt, c.style, intensity), c.other);
        EXPECT_DOUBLE_EQ(RowColor::fadeAmount(v("Black"), c.style, intensity), c.black);
    }
}

TEST(RowColor, storedStyleLiquidReadsAsFrostedAndSolidCardsWin) {
    auto& store = *test::env().settings;
    store.set(QStringLiteral("glassStyle"), QStringLiteral("liquid"));
    // The two intensities differ so that the result tells which one was read: frosted at Rich
    // gives 0.3, while liquid at Vivid would give 0.55.
    store.set(RowColor::liquidIntensityKey, QStringLiteral("Vivid"));
    store.set(RowColor::frostedIntensityKey, QStringLiteral("Rich"));
    EXPECT_EQ(RowColor::currentStyle(store), Style::frosted);
    EXPECT_FALSE(RowColor::onLiquidGlass(store));
    EXPECT_DOUBLE_EQ(RowColor::fadeAmount(v("Red"), store), 0.3);
    EXPECT_DOUBLE_EQ(RowColor::fadeAmount(v("Black"), store), 0.47);

    // The glass style stays stored, but this setting overrules it, so the amounts become those of
    // solid and the saturation is left alone.
    store.set(QStringLiteral("solidCards"), true);
    EXPECT_DOUBLE_EQ(RowColor::fadeAmount(v("Red"), store), 0.45);
    EXPECT_DOUBLE_EQ(RowColor::fadeAmount(v("Black"), store), 0.6);
    const QColor muted = QColor::fromHsvF(0.6f, 0.5f, 0.8f);
    EXPECT_EQ(RowColor::displayColor(muted, store), muted);
}

// A saturation of 0.5 becomes 0.575 on frosted at Rich or Vivid, which is 1.15 times as much, and
// 0.625 on liquid, 1.25 times. Solid, and frosted at Soft, leave it as it is.
TEST(RowColor, displayColorRaisesSaturationOnGlass) {
    const QColor muted = QColor::fromHsvF(0.6f, 0.5f, 0.8f);
    struct Case {
        Style style;
        const char* intensity;
        double saturation;
    };
    const Case cases[] = {
        {Style::solid, "Vivid", 0.5},    {Style::frosted, "Soft", 0.5},
        {Style::frosted, "Rich", 0.575}, {Style::frosted, "Vivid", 0.575},
        {Style::liquid, "Soft", 0.625},
    };
    for (const Case& c : cases) {
        const QColor shown =
            RowColor::displayColor(muted, c.style, QString::fromLatin1(c.intensity)).toHsv();
        EXPECT_NEAR(shown.hsvSaturationF(), c.saturation, 0.002) << c.intensity;
        EXPECT_NEAR(shown.hsvHueF(), 0.6, 0.002);
        EXPECT_NEAR(shown.valueF(), 0.8, 0.002);
        EXPECT_EQ(shown.alpha(), 255);
    }
    // Colours without a hue (greys, black, white) keep their shade on glass.
    for (const QRgb grey : {qRgb(128, 128, 128), qRgb(0, 0, 0), qRgb(255, 255, 255)}) {
        const QColor shown = RowColor::displayColor(QColor(grey), Style::liquid, "Rich");
        // An invalid colour has the same RGB value as black, so without this check the black case
        // could pass by mistake.
        ASSERT_TRUE(shown.isValid()) << grey;
        EXPECT_EQ(shown.rgba(), QColor(grey).rgba()) << grey;
    }
    // Raised like the others, 0.95 would go beyond 1, which Qt does not take as a saturation, so
    // the result has to stop at 1.
    const QColor vivid = QColor::fromHsvF(0.1f, 0.95f, 1.0f);
    EXPECT_FLOAT_EQ(RowColor::displayColor(vivid, Style::liquid, "Rich").hsvSaturationF(), 1.0f);
}

TEST(RowColor, swatchIsAnOutlinedCircleFilledWithTheColour) {
    const QImage red = RowColor::swatch(v("Red"), 2).toImage();
    EXPECT_EQ(red.size(), QSize(24, 24));
    EXPECT_EQ(QColor(red.pixel(12, 12)).rgb(), RowColor::color(v("Red"))->rgb());
    EXPECT_EQ(qAlpha(red.pixel(0, 0)), 0); // corner outside the circle
    // No colour and an unknown name look alike: the middle stays clear and only the ring is drawn.
    // The point (12, 1) lies on the ring at the top of the image.
    for (const auto& none : {std::optional<QString>(), v("Mauve")}) {
        const QImage empty = RowColor::swatch(none, 2).toImage();
        EXPECT_EQ(qAlpha(empty.pixel(12, 12)), 0);
        EXPECT_GT(qAlpha(empty.pixel(12, 1)), 0); // the outline
    }
}

} // namespace
