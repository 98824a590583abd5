// Unit, tempo and frequency conversions as tables of typed texts, and the
// one-pass shape reader against the regular expression it replaces.
#include "commands/Conversion.h"

#include "commands/Calculator.h"

#include <QString>
#include <gtest/gtest.h>
#include <random>
#include <unicode/regex.h>

namespace {

// One row of the conversion tables: the typed text, the answer as displayed and the bare number
// meant for copying. The three tables below feed the same Conversions test. A row without an
// answer has nullptr in both last fields, and only shown is looked at to tell.
struct Case {
    const char* text;
    const char* shown; // nullptr: no answer
    const char* copy;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class Conversions : public ::testing::TestWithParam<Case> {};

TEST_P(Conversions, answerAsShownAndCopied) {
    const Case& c = GetParam();
    // The expected texts have grouped thousands and a decimal point, as in "6,000.5", so the
    // locale is fixed before converting and doesn't depend on the machine.
    NumberLocaleOverride locale(QStringLiteral("en_US"));
    const auto answer = Conversion::convert(QString::fromUtf8(c.text));
    // Returning here keeps the null copy text from being compared. The message dereferences answer
    // only when the expectation fails, which is just when an answer exists.
    if (!c.shown) {
        EXPECT_FALSE(answer) << answer->shown.toStdString();
        return;
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->shown, QString::fromUtf8(c.shown));
    EXPECT_EQ(answer->copy, QString::fromUtf8(c.copy));
}

// A beat lasts 60000 / BPM milliseconds: 120 gives 500, the eighth is half of it, the sixteenth a
// quarter and the dotted eighth three quarters, 375. Only the beat's own length is copied. Zero
// and negative tempos have no beat length and give no answer.
INSTANTIATE_TEST_SUITE_P(
    Tempo, Conversions,
    ::testing::Values(
        Case{"120 bpm", "120 BPM: ♩ 500 ms · ♪ 250 ms · 1/16 125 ms · dotted ♪ 375 ms", "500"},
        Case{"120 bpm to ms", "120 BPM: ♩ 500 ms · ♪ 250 ms · 1/16 125 ms · dotted ♪ 375 ms",
             "500"},
        Case{"90 bpm", "90 BPM: ♩ 666.6667 ms · ♪ 333.3333 ms · 1/16 166.6667 ms · dotted ♪ 500 ms",
             "666.6667"},
        Case{"120 bpm in s", "♩ = 0.5 s", "0.5"}, Case{"120 bpm to hz", "♩ = 2 hz", "2"},
        Case{"500 ms to bpm", "120 BPM (one beat = 500 ms)", "120"},
        Case{"2 s to bpm", "30 BPM (one beat = 2,000 ms)", "30"}, Case{"0 bpm", nullptr, nullptr},
        Case{"-120 bpm", nullptr, nullptr}, Case{"120 bpm to kg", nullptr, nullptr},
        Case{"0 ms to bpm", nullptr, nullptr}));

// Between time and frequency the value is inverted: 1000 / 440 = 2.2727 ms, and 5 ms gives 1 /
// 0.005 = 200 hz. A negative time may therefore become another time unit but not a frequency. The
// answer repeats the unit as typed, "hertz" as well as "hz".
INSTANTIATE_TEST_SUITE_P(
    Frequency, Conversions,
    ::testing::Values(Case{"440 hz", "one cycle = 2.2727 ms", "2.2727"},
                      Case{"440 hz to s", "one cycle = 0.002273 s", "0.002273"},
                      Case{"1 khz to hz", "1,000 hz", "1000"},
                      Case{"440 hz to bpm", nullptr, nullptr}, Case{"0 hz", nullptr, nullptr},
                      Case{"5 ms to hz", "200 hz", "200"}, Case{"1 h to min", "60 min", "60"},
                      Case{"-5 s to ms", "-5,000 ms", "-5000"},
                      Case{"-5 ms to hz", nullptr, nullptr},
                      Case{"1.5 kilohertz in hertz", "1,500 hertz", "1500"}));

// Commas are simply dropped here, so "1,5 kg" is 15 kg, whereas the calculator refuses "1,5+1". In
// "5 in in cm" the first "in" is the unit and the second the joining word. Unlike a tempo or a
// frequency, a measurement without a target unit gives no answer, nor do units of different kinds.
INSTANTIATE_TEST_SUITE_P(
    Measurements, Conversions,
    ::testing::Values(
        Case{"10 km to mi", "6.2137 mi", "6.2137"}, Case{"12 in to cm", "30.48 cm", "30.48"},
        Case{"5 in in cm", "12.7 cm", "12.7"}, Case{"100 c to f", "212 f", "212"},
        Case{"-40 °c in fahrenheit", "-40 fahrenheit", "-40"},
        Case{"0 f to c", "-17.7778 c", "-17.7778"}, Case{"1 gb to mb", "1,000 mb", "1000"},
        Case{"1,000 g to kg", "1 kg", "1"}, Case{"1,5 kg to g", "15,000 g", "15000"},
        Case{"5 kg", nullptr, nullptr}, Case{"5 kg to m", nullptr, nullptr},
        Case{"5 stone to kg", nullptr, nullptr}, Case{"5KM TO M", "5,000 m", "5000"},
        Case{"1 lb to g", "453.5924 g", "453.5924"}, Case{"1 gal to l", "3.7854 l", "3.7854"},
        Case{"1 cup to ml", "240 ml", "240"}, Case{"1 mi as ft", "5,280 ft", "5280"},
        Case{"1 yd into in", "36 in", "36"}, Case{"1 oz = g", "28.3495 g", "28.3495"},
        Case{"  2 tb to gb\t", "2,000 gb", "2000"}, Case{"1.2.3 m to cm", nullptr, nullptr},
        Case{". m to cm", nullptr, nullptr}, Case{"5. m to cm", "500 cm", "500"},
        Case{".5 m to cm", "50 cm", "50"}, Case{"5 µm to m", nullptr, nullptr},
        Case{"5 m\tto cm", nullptr, nullptr}, Case{"5 m/s to km", nullptr, nullptr},
        Case{"٥ m to cm", nullptr, nullptr}, Case{"５ m to cm", nullptr, nullptr},
        Case{"5 m to cm\n", nullptr, nullptr}, Case{"", nullptr, nullptr},
        Case{"km", nullptr, nullptr}, Case{"5", nullptr, nullptr}));

TEST(Conversion, readsNoTextOverOneHundredCharacters) {
    NumberLocaleOverride locale(QStringLiteral("en_US"));
    // 1 + 90 + 7 = 98 characters, just within the limit. The same text with 100 spaces has 108 and
    // is refused, so the length alone decides between the two.
    const QString padded = QStringLiteral("1") + QString(90, u' ') + QStringLiteral("m to cm");
    EXPECT_TRUE(Conversion::convert(padded));
    EXPECT_FALSE(Conversion::convert(QStringLiteral("1") + QString(1000, u' ') + u'2'));
    EXPECT_FALSE(Conversion::convert(QStringLiteral("1") + QString(100, u' ') + "m to cm"));
}

// The reader of the shape says what the regular expression says, on texts
// made of the characters that matter to it.
TEST(Conversion, shapeReaderAgreesWithThePattern) {
    // ICU calls do nothing when the status they are given already holds a failure, so one variable
    // can be carried through compiling, matching and finding.
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(Conversion::conversionPattern), 0, where, status));
    ASSERT_TRUE(U_SUCCESS(status));
    // Beside digits and unit letters stand characters on which notions of space, digit and line
    // end differ: the vertical tab, U+0085, the no-break space, U+2028, U+180E and an Arabic
    // digit.
    const std::u16string alphabet =
        u"-0123456789.,  \t\n\v\u0085kmintoas=°µ/x\u00a0\u2028\u0665\r\u180e";
    // Whole joining words and units, which single random characters would seldom spell. "\r\n" is
    // here because a pattern treats the pair as one line end.
    const std::vector<std::u16string> pieces = {u" in ", u" into ", u" to ", u" = ", u" as ",
                                                u"in",   u"km",     u"5",    u"\r\n"};
    // The fixed seed and the plain remainders below give the same texts on every platform, so a
    // disagreement can be repeated. The standard distributions would not promise that.
    std::mt19937 random(20261215);
    int matched = 0;
    for (int i = 0; i < 60000; ++i) {
        std::u16string text;
        // 0 to 13 draws, so the empty text occurs too. With the longest piece at 6 characters and
        // the "12" in front, a text has at most 80.
        const int length = int(random() % 14);
        for (int j = 0; j < length; ++j) {
            if (random() % 4 == 0)
                text += pieces[random() % pieces.size()];
            else
                text += alphabet[random() % alphabet.size()];
        }
        // Most interesting texts start with a number.
        if (random() % 2)
            text = u"12" + text;
        // The matcher refers to this string without copying it, so the string is a named variable
        // declared before the matcher and outlives it.
        const icu::UnicodeString input(text.data(), int32_t(text.size()));
        std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
        // Anchored at both ends, as the program used it: a search, not a
        // whole-input match, so that "$" may stand before a final line end.
        const bool expected = matcher->find(0, status);
        ASSERT_TRUE(U_SUCCESS(status));
        const QString qtext = QString::fromStdU16String(text);
        // Stops at the first disagreement and prints the text with its line feeds spelled out. The
        // replacement is made on a copy because it changes the string in place.
        ASSERT_EQ(Conversion::hasConversionShape(qtext), expected)
            << QString(qtext).replace(u'\n', QStringLiteral("\\n")).toStdString();
        matched += expected;
    }
    // If neither reader accepted anything, they would agree 60000 times and prove nothing.
    EXPECT_GT(matched, 1000); // the texts reach both answers
}

} // namespace
