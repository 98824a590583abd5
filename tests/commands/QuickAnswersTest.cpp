// The quick answer and the settings pane read from the search text, in
// English and French, and what Return does with them.
#include "commands/Calculator.h"
#include "commands/FakeCommandsNeeds.h"
#include "commands/FrenchCommands.h"
#include "language/Languages.h"
#include "platform/SettingsPanes.h"
#include "support/FakePasteboard.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <random>

namespace {

using Answer = CommandsPart::QuickAnswer;

// The text is UTF-8. The first string of an answer is what the panel shows, the second what Return
// copies; nullopt means the text has no quick answer.
struct Reading {
    const char* text;
    std::optional<Answer> answer;
};

// GoogleTest finds this by argument lookup and names a failing case by its text; without it the
// parameter would be printed as raw bytes.
void PrintTo(const Reading& r, std::ostream* out) {
    *out << '"' << r.text << '"';
}

// The two languages need suites of their own because the same text can differ: "calcule 2,5 + 1"
// has no answer in English and gives 3,5 in French.
class EnglishAnswers : public ::testing::TestWithParam<Reading> {};
class FrenchAnswers : public ::testing::TestWithParam<Reading> {};

TEST_P(EnglishAnswers, areShownAfterAnEqualsSignAndCopiedPlain) {
    // Fixes the grouping and decimal signs, so the results do not depend on the machine's own
    // settings.
    NumberLocaleOverride locale(QStringLiteral("en_US"));
    EXPECT_EQ(CommandsPart::quickAnswerFor(QString::fromUtf8(GetParam().text)), GetParam().answer);
}

TEST_P(FrenchAnswers, readFrenchPhrasesAndDecimalCommas) {
    // The language decides which phrases are understood, the number locale how numbers are
    // written; French answers need both.
    LanguageOverride french(QStringLiteral("fr"));
    NumberLocaleOverride locale(QStringLiteral("fr_FR"));
    EXPECT_EQ(CommandsPart::quickAnswerFor(QString::fromUtf8(GetParam().text)), GetParam().answer);
}

// Shown numbers are grouped, copied ones are not: "= 1,234,567.891" against "1234567.891". At 120
// bpm a beat lasts 60 / 120 = 0.5 s. A bare number such as "42" has nothing to work out and gives
// no answer.
INSTANTIATE_TEST_SUITE_P(
    Texts, EnglishAnswers,
    ::testing::Values(Reading{"2+3*4", Answer{"= 14", "14"}},
                      Reading{"1234567.891*1", Answer{"= 1,234,567.891", "1234567.891"}},
                      Reading{"10 km to mi", Answer{"= 6.2137 mi", "6.2137"}},
                      Reading{"what is 20% of 150", Answer{"= 30", "30"}},
                      Reading{"120 bpm in s", Answer{"= ♩ = 0.5 s", "0.5"}},
                      Reading{"hello", std::nullopt}, Reading{"42", std::nullopt},
                      // English texts pass unrewritten: a decimal comma is no sum
                      Reading{"calcule 2,5 + 1", std::nullopt}, Reading{"1,5+1", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    Texts, FrenchAnswers,
    ::testing::Values(
        Reading{"calcule 2,5 + 1", Answer{"= 3,5", "3,5"}},
        Reading{"Combien font 2,5 + 1", Answer{"= 3,5", "3,5"}},
        Reading{"15 % de 80", Answer{"= 12", "12"}},
        Reading{"1,250 + 3", Answer{"= 1\u202f253", "1253"}},
        Reading{"10 kilomètres en miles", Answer{"= 6,2137 miles", "6,2137"}},
        Reading{"20 degrés celsius en fahrenheit", Answer{"= 68 fahrenheit", "68"}},
        Reading{"3 livres vers kg", Answer{"= 1,3608 kg", "1,3608"}},
        Reading{"120 bpm",
                Answer{"= 120 BPM : ♩ 500 ms · ♪ 250 ms · 1/16 125 ms · ♪ pointée 375 ms", "500"}},
        Reading{"440 hz", Answer{"= un cycle = 2,2727 ms", "2,2727"}},
        Reading{"bonjour", std::nullopt}));

struct Rewrite {
    const char* text;
    const char* english;
};

TEST(FrenchCommands, quickRewritesOnlyInFrench) {
    // Outer blanks, doubled blanks and capitals are there to show that the text comes back exactly
    // as it was, not even trimmed, while the language is not French.
    const QString text = QStringLiteral("  Combien font 2,5  EN  1 ");
    EXPECT_EQ(FrenchCommands::quick(text), text);

    LanguageOverride french(QStringLiteral("fr"));
    // One or two digits after a comma make it a decimal point; with three or four, as in "1,250"
    // and "1,2345", it stays. The "en" inside "entre" is no word of its own and stays too. A
    // no-break space or a tab around "en" counts as a blank.
    const Rewrite cases[] = {
        {"combien font 2,5 + 1", "2.5 + 1"},
        {"ÇA FAIT 3 + 3", "3 + 3"},
        {"15 % de 80", "15% of 80"},
        {"1,250 + 3", "1,250 + 3"},
        {"1,2 + 1,25 + 1,2345", "1.2 + 1.25 + 1,2345"},
        {"10 kilomètres en miles", "10 kilometers in miles"},
        {"20 degrés celsius en fahrenheit", "20 celsius in fahrenheit"},
        {"5 heures vers minutes", "5 hours in minutes"},
        {"3 kilos en livres", "3 kg in pounds"},
        // word bounds: no unit inside a longer word, accented letters count
        {"secondesx mètresé", "secondesx mètresé"},
        {"1 entre 2", "1 entre 2"},
        {"a\u00a0en\tb", "a in b"},
    };
    for (const Rewrite& r : cases)
        EXPECT_EQ(FrenchCommands::quick(QString::fromUtf8(r.text)), QString::fromUtf8(r.english))
            << r.text;
}

// The bounds from start() and end() keep "merci" from matching inside "remercier", capitals make
// no difference, and $1 and $2 in the replacement stand for the pattern's groups.
TEST(FrenchCommands, replaceKeepsTheTextWhenThePatternDoesNotCompile) {
    EXPECT_EQ(FrenchCommands::replace("a(b", "(", "x"), "a(b");
    EXPECT_EQ(FrenchCommands::replace("Merci, merci",
                                      FrenchCommands::start() + "merci" + FrenchCommands::end(),
                                      "thanks"),
              "thanks, thanks");
    EXPECT_EQ(FrenchCommands::replace(
                  "remercier", FrenchCommands::start() + "merci" + FrenchCommands::end(), ""),
              "remercier");
    EXPECT_EQ(FrenchCommands::replace("ab ab", "(a)(b)", "$2$1"), "ba ba");
}

// Starting "en" and "vers" only where a blank run starts finds what trying
// every blank found.
TEST(FrenchCommands, blankRunsStartTheSameMatches) {
    const QString quadratic = QStringLiteral("\\s+(?:en|vers)\\s+");
    // The lookbehind lets a match begin only at the first blank of a run. Without it, a long run
    // with no "en" or "vers" after it is scanned again from each of its blanks, which takes time
    // in the square of its length.
    const QString linear = QStringLiteral("(?<!\\s)\\s+(?:en|vers)\\s+");
    // The single letters let "en" also arise from two pieces, and words run together when no blank
    // falls between them.
    const QStringList pieces = {" ", "  ", "\t", "en", "vers", "x", "1", "\u00a0", "e", "n"};
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(35);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        const int length = int(random() % 10);
        for (int j = 0; j < length; ++j)
            text += pieces[int(random() % pieces.size())];
        // An ASSERT stops at the first difference and prints the text that caused it.
        ASSERT_EQ(FrenchCommands::replace(text, linear, " in "),
                  FrenchCommands::replace(text, quadratic, " in "))
            << text.toStdString();
    }
}

// Return with what the pass read, on made-up rows that the texts do not match.
struct ReturnKey : ::testing::Test {
    test::FakeCommands c;
    QLabel count;
    test::FakePasteboard pasteboard;
    NumberLocaleOverride locale{QStringLiteral("en_US")};

    void SetUp() override {
        c.count = &count;
        // The status line follows each pass, as the panel has it follow.
        c.watchSearch([this](const CommandsPart::SearchReading& r) { c.setStatus(r.status); });
        c.rows = {SwitcherRow("Work", {{.name = "Notes"}}, 0)};
        c.showing = true;
    }
    // Return acts on what the last pass read, so setting the text alone would leave the reading of
    // the text before.
    void type(const QString& text) {
        c.setSearchText(text);
        c.applySearch(false);
    }
    QString status() const { return count.text(); }
    bool steppedAside() const { return c.calls.contains(QStringLiteral("stepPanelAside")); }
};

TEST_F(ReturnKey, copiesTheQuickAnswerAndKeepsThePanel) {
    type(QStringLiteral("1200*3"));
    EXPECT_EQ(status(), QStringLiteral("= 3,600 · Return copies"));
    c.returnPressed();
    // The status groups the digits, but the pasteboard gets them plain, ready to be used in
    // another sum.
    EXPECT_EQ(pasteboard.text, QStringLiteral("3600"));
    EXPECT_EQ(status(), QStringLiteral("Copied 3600 ✓"));
    EXPECT_FALSE(steppedAside());
    EXPECT_EQ(c.searchText(), QStringLiteral("1200*3"));
    EXPECT_TRUE(test::env().launcher->started.empty());
    // Return also records the text as the latest search; value(0) gives an empty string if nothing
    // was recorded, so the check fails without reading past the end.
    EXPECT_EQ(CommandsPart::recentSearches(platform::services::current()).value(0),
              QStringLiteral("1200*3"));

    type(QStringLiteral("5 km to m"));
    c.returnPressed();
    // The second answer replaces the first on the pasteboard, again without a grouping sign.
    EXPECT_EQ(pasteboard.text, QStringLiteral("5000"));
}

TEST_F(ReturnKey, copiesInFrench) {
    LanguageOverride french(QStringLiteral("fr"));
    // Takes over from the fixture's en_US override for this test and ends before it, since it is
    // the inner object.
    NumberLocaleOverride fr(QStringLiteral("fr_FR"));
    type(QStringLiteral("calcule 2,5 * 3"));
    c.returnPressed();
    EXPECT_EQ(pasteboard.text, QStringLiteral("7,5"));
    EXPECT_EQ(status(), QStringLiteral("7,5 copié ✓"));
}

TEST_F(ReturnKey, opensTheSuggestedPaneAfterSteppingAside) {
    type(QStringLiteral("open keyboard settings"));
    EXPECT_EQ(status(), QStringLiteral("Return opens Keyboard settings"));
    // The suggestion is a URL here, so it shows up in the launcher's opened list and not in
    // started.
    c.returnPressed();
    EXPECT_TRUE(steppedAside());
    ASSERT_EQ(test::env().launcher->opened.size(), 1u);
    EXPECT_EQ(
        test::env().launcher->opened[0],
        QUrl(QStringLiteral("x-apple.systempreferences:com.apple.Keyboard-Settings.extension")));
    // Opening a pane copies nothing, so the optional text is still unset.
    EXPECT_FALSE(pasteboard.text);
}

TEST_F(ReturnKey, startsTheDesktopsSettingsProgramWithThePanel) {
    platform::Places places = platform::Places::current();
    places.settingsScheme = QStringLiteral("gnome-control-center");
    places.settingsPanesStarted = true;
    // Keyboard alone keeps an id, so it is the one pane this desktop can open.
    for (auto& pane : places.settingsPanes)
        pane.id = pane.title == u"Keyboard" ? QStringLiteral("keyboard") : QString();
    platform::Places::setCurrent(places);
    // The French words are understood although the test sets no French language.
    type(QStringLiteral("ouvre clavier"));
    c.returnPressed();
    EXPECT_TRUE(steppedAside());
    EXPECT_TRUE(test::env().launcher->opened.empty());
    // With settingsPanesStarted the pane becomes a program run with the id as its argument,
    // instead of a URL to open.
    ASSERT_EQ(test::env().launcher->started.size(), 1u);
    EXPECT_EQ(test::env().launcher->started[0].program, QStringLiteral("gnome-control-center"));
    EXPECT_EQ(test::env().launcher->started[0].arguments, QStringList{QStringLiteral("keyboard")});

    // An address the table does not hold starts nothing.
    EXPECT_FALSE(platform::openSettingsPane(QUrl(QStringLiteral("gnome-control-center:-x"))));
    // The id is known here but the scheme is not the desktop's, the reverse of the address above;
    // both parts have to match.
    EXPECT_FALSE(platform::openSettingsPane(QUrl(QStringLiteral("sh:keyboard"))));
    EXPECT_EQ(test::env().launcher->started.size(), 1u);
}

} // namespace
