// The calculator's grammar and its number writing, as tables of typed texts.
#include "commands/Calculator.h"

#include <QString>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// One row of the grammar table: a typed text and the number it must give, or an empty optional
// where the text must be refused as no sum. Each row becomes one run of the Sums test, which hands
// the text to Calculator::calculate and compares first whether there is an answer, then its value.
struct Sum {
    const char* text;
    std::optional<double> result;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Sum. A
// failing row is then named by its text instead of by the bytes of the struct.
void PrintTo(const Sum& sum, std::ostream* out) {
    *out << '"' << sum.text << '"';
}

class Sums : public ::testing::TestWithParam<Sum> {};

TEST_P(Sums, giveTheirNumberOrNone) {
    const Sum& sum = GetParam();
    const auto result = Calculator::calculate(QString::fromUtf8(sum.text));
    // The assertion ends the test on a mismatch, so past it a wanted number means that result
    // holds one and can be dereferenced below. On a mismatch a missing result prints as nan.
    ASSERT_EQ(result.has_value(), sum.result.has_value())
        << "got " << (result ? *result : std::nan(""));
    if (sum.result) {
        EXPECT_DOUBLE_EQ(*result, *sum.result);
    }
}

const std::optional<double> none;

// Several rows fix a choice between two readings. "2^3^2" is 2^(3^2) = 512, not 8^2 = 64, and
// "-2^2" is (-2)^2 = 4, as the sign binds before the power. "200+10%" adds 0.1, not a tenth of
// 200, while in "10+10% of 200" all that stands before the percent sign is summed first: 20% of
// 200 = 40. A space between digits joins them, so "2 3+1" is 23+1.
INSTANTIATE_TEST_SUITE_P(
    Grammar, Sums,
    ::testing::Values(
        // precedence and grouping
        Sum{"2+3*4", 14}, Sum{"(2+3)*4", 20}, Sum{"10-4-3", 3}, Sum{"8/4/2", 1}, Sum{"2^3^2", 512},
        Sum{"-2^2", 4}, Sum{"2^-2", 0.25}, Sum{"4^0.5", 2},
        // percent
        Sum{"50%", 0.5}, Sum{"200+10%", 200.1}, Sum{"50%%", 0.005}, Sum{"(1+1)%", 0.02},
        Sum{"20% of 150", 30}, Sum{"what is 20% of 150", 30}, Sum{"10+10% of 200", 40},
        Sum{"20% of 150x", none}, Sum{"% of 5", none},
        // failures
        Sum{"10/0", none}, Sum{"0/0", none}, Sum{"5/-0", none}, Sum{"1,5+1", none},
        Sum{"1,500+1", 1501}, Sum{"(1+2", none}, Sum{"2+3)", none}, Sum{"5-", none},
        Sum{"42", none}, Sum{"-5", -5}, Sum{"+", none}, Sum{"", none}, Sum{"()", none},
        // times
        Sum{"2 x 3", 6}, Sum{"2X3", 6}, Sum{"(2)x(3)", 6}, Sum{"2(3)", none}, Sum{"2\tx\t3", 6},
        Sum{"2\vx\u00a03", 6}, Sum{"x3", none}, Sum{"2x", none},
        // dates
        Sum{"2024-05-12", none}, Sum{"2024-5", none}, Sum{"2024-5-1-1", 2017},
        Sum{"20245-1", 20244},
        // words and signs
        Sum{"what is 2+2", 4}, Sum{"2+2=", 4}, Sum{"= 2+2", 4}, Sum{"2+2 = ", 4},
        Sum{"2 × 3 ÷ 4", 1.5}, Sum{"5 − 2", 3}, Sum{"2 3+1", 24}, Sum{"10^400", none},
        Sum{"WHAT IS 3*3", 9},
        // "=" inside a sum is no sum, not 12*336
        Sum{"12*3=36", none}, Sum{"1=1+1", none},
        // a comma separates thousands only before exactly three digits
        Sum{"1,2345+1", none}, Sum{"1,234,567+1", 1234568}, Sum{"1,23+1", none},
        Sum{",123+1", none}, Sum{"1,234.5*2", 2469},
        // numbers
        Sum{"1.2.3+1", none}, Sum{".+1", none}, Sum{"5.+1", 6}, Sum{".5+1", 1.5}, Sum{"0^-1", none},
        Sum{"(-8)^(1/3)", none}, Sum{"0.1+0.2", 0.30000000000000004},
        // other digits and line breaks are no sum
        Sum{"٢+٣", none}, Sum{"２+３", none}, Sum{"2+\n3", none}, Sum{"2 µ 3", none}));

// Parentheses, signs and powers nest 64 deep together; deeper is no sum.
TEST(Calculator, nestingIsBoundedAtSixtyFourLevels) {
    // Builds depth openings, a 1, the closings and then "+1". The tail matters because a lone
    // number such as "42" gives no answer, so a refusal here can come only from the depth.
    const auto nested = [](int depth, const QString& open, const QString& close) {
        return open.repeated(depth) + QStringLiteral("1") + close.repeated(depth) +
               QStringLiteral("+1");
    };
    // Signs and powers have nothing to close, so their second text is empty and repeating it adds
    // nothing. Depth 2 gives "((1))+1", "--1+1" and "1^1^1+1".
    for (const auto& [open, close] :
         {std::pair{QStringLiteral("("), QStringLiteral(")")},
          std::pair{QStringLiteral("-"), QString()}, std::pair{QStringLiteral("1^"), QString()}}) {
        EXPECT_TRUE(Calculator::calculate(nested(64, open, close))) << open.toStdString();
        EXPECT_FALSE(Calculator::calculate(nested(65, open, close))) << open.toStdString();
    }
    // Together: 32 parentheses around 32 signs are 64 levels.
    const QString mixed = QStringLiteral("(").repeated(32) + QStringLiteral("-").repeated(32) +
                          QStringLiteral("1") + QStringLiteral(")").repeated(32);
    // The 32 signs cancel in pairs, which leaves 1+1 = 2.
    EXPECT_EQ(Calculator::calculate(mixed + QStringLiteral("+1")), 2);
    // One more sign in front makes 1 + 32 + 32 = 65 levels, just past the bound.
    EXPECT_FALSE(Calculator::calculate(QStringLiteral("-") + mixed + QStringLiteral("+1")));
}

// Texts of every kind of character: no crash, and a number only where the
// text is a sum whose value is checked.
TEST(Calculator, longAndHostileTextsGiveNoWrongNumber) {
    EXPECT_FALSE(Calculator::calculate(QStringLiteral("(").repeated(1000)));
    EXPECT_FALSE(Calculator::calculate(QStringLiteral("%").repeated(1000)));
    EXPECT_FALSE(Calculator::calculate(QStringLiteral("1") + QString(998, u' ') + u'x'));
    // The 998 spaces between 1 and 2 are dropped like a single one, so this reads as 12+1.
    EXPECT_EQ(Calculator::calculate(QStringLiteral("1") + QString(998, u' ') + u'2' + u'+' + u'1'),
              13);
    // 500 ones in a flat chain: length alone uses up no nesting levels, so far more than 64
    // operators still give a sum.
    EXPECT_EQ(Calculator::calculate(QStringLiteral("1+").repeated(499) + u'1'), 500);
    // 400 nines lie beyond the largest double, about 1.8e308, and such a number gives no answer
    // instead of infinity.
    EXPECT_FALSE(Calculator::calculate(QString(400, u'9') + QStringLiteral("+1")));
    EXPECT_EQ(
        Calculator::calculate(QStringLiteral("0.") + QString(300, u'0') + QStringLiteral("5*1e0")),
        std::nullopt);
    EXPECT_FALSE(Calculator::calculate(QStringLiteral("a+b").repeated(300)));
}

// A number with its two written forms in a locale: nice has the thousands separators, plain leaves
// them out, and both use the locale's decimal mark.
struct Shown {
    const char* locale;
    double x;
    const char* nice;
    const char* plain;
};

void PrintTo(const Shown& s, std::ostream* out) {
    *out << s.locale << ' ' << s.x;
}

class Numbers : public ::testing::TestWithParam<Shown> {};

TEST_P(Numbers, areWrittenForTheLocale) {
    const Shown& s = GetParam();
    // Has to stand before both writers are called, since they take only the number and no locale.
    NumberLocaleOverride locale(QString::fromLatin1(s.locale));
    EXPECT_EQ(Calculator::niceNumber(s.x), QString::fromUtf8(s.nice));
    EXPECT_EQ(Calculator::plainNumber(s.x), QString::fromUtf8(s.plain));
}

// The decimals kept depend on size: 1/3 is written with six, 10/3 with four, and trailing zeros
// go, so 2.00005 rounds to 2.0000 and shows as "2". A value too small for six decimals, such as
// 1e-7, becomes "0".
INSTANTIATE_TEST_SUITE_P(
    Locales, Numbers,
    ::testing::Values(
        Shown{"en_US", 1.0 / 3, "0.333333", "0.333333"},
        Shown{"en_US", 10.0 / 3, "3.3333", "3.3333"},
        Shown{"en_US", 1234567.891, "1,234,567.891", "1234567.891"}, Shown{"en_US", 14, "14", "14"},
        Shown{"en_US", -5000, "-5,000", "-5000"},
        // halves to even on the shortest decimal form
        Shown{"en_US", 0.1234565, "0.123456", "0.123456"}, Shown{"en_US", 2.00005, "2", "2"},
        Shown{"en_US", 2.00015, "2.0002", "2.0002"},
        Shown{"en_US", 1e15, "1,000,000,000,000,000", "1000000000000000"},
        Shown{"en_US", 1e-7, "0", "0"},
        Shown{"fr_FR", 1234567.891, "1\u202f234\u202f567,891", "1234567,891"},
        Shown{"fr_FR", 2.5, "2,5", "2,5"}, Shown{"fr_FR", 1.0 / 3, "0,333333", "0,333333"},
        // unknown, empty and C locales still write numbers
        Shown{"xx_YY", 1234.5, "1234.5", "1234.5"}, Shown{"", 1234.5, "1234.5", "1234.5"},
        Shown{"en_US_POSIX", 1234.5, "1234.5", "1234.5"}));

} // namespace
