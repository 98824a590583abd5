#include "platform/TextRules.h"

#include <gtest/gtest.h>

namespace {

struct FoldCase {
    const char16_t* a;
    const char16_t* b;
    bool equal;
};

TEST(TextRules, foldingIgnoresCaseAndAccentsButNotLetters) {
    const FoldCase cases[] = {
        {u"STRASSE", u"Straße", true},    // full folding: ß is ss
        {u"CAFE", u"Café", true},         // accent dropped, case ignored
        {u"café", u"Cafe\u0301", true},   // composed and combining forms
        {u"ÅNGSTRÖM", u"angstrom", true}, //
        {u"ΣΟΦΙΑ", u"σοφια", true},       // final sigma folds like sigma
        {u"İstanbul", u"istanbul", true}, // its folded dot is a mark
        {u"e\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309\u030A", u"E", true},
        {u"한국", u"한국", true},   // Hangul composes back
        {u"Øre", u"ore", false},    // a letter of its own, not an accent
        {u"👍🏽", u"👍", false}, // a skin tone is not an accent
        {u"a", u"b", false},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(text::equalIgnoringCaseAndAccents(a, b), c.equal) << a.toStdString();
    }
    EXPECT_TRUE(text::containsIgnoringCaseAndAccents(u"Große Straße", u"STRASSE"));
    EXPECT_TRUE(text::beginsWithIgnoringCaseAndAccents(u"Écrire", u"ec"));
    EXPECT_FALSE(text::containsIgnoringCaseAndAccents(u"anything", u""));
    EXPECT_FALSE(text::containsIgnoringCaseAndAccents(u"", u"a"));
}

TEST(TextRules, equalAndBeginsWithCompareComposedForms) {
    EXPECT_TRUE(text::equal(u"Caf\u00E9", u"Cafe\u0301"));
    EXPECT_FALSE(text::equal(u"Café", u"café"));
    EXPECT_TRUE(text::beginsWith(u"Cafe\u0301 noir", u"Caf\u00E9"));
    // "e" followed by a mark is not a prefix of "é": the character would split.
    EXPECT_FALSE(text::beginsWith(u"Caf\u00E9", u"Cafe"));
}

TEST(TextRules, charactersAreGraphemeClusters) {
    struct Case {
        const char16_t* s;
        qsizetype count;
    } cases[] = {
        {u"", 0},
        {u"abc", 3},
        {u"a\r\nb", 3},
        {u"e\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309\u030A", 1},
        {u"👨‍👩‍👧‍👦", 1}, // a joined family
        {u"🇫🇷🇩🇪", 2},                      // two flags
        {u"👍🏽x", 2},
        {u"مرحبا", 5},
        {u"\xD800", 1}, // a lone surrogate still counts once
    };
    for (const auto& c : cases) {
        const QString s = QString::fromUtf16(c.s);
        EXPECT_EQ(text::graphemeCount(s), c.count) << s.toStdString();
        EXPECT_EQ(qsizetype(text::graphemes(s).size()), c.count) << s.toStdString();
        const auto bounds = text::graphemeBoundaries(s);
        ASSERT_EQ(qsizetype(bounds.size()), c.count + 1);
        for (size_t i = 1; i < bounds.size(); ++i) {
            EXPECT_EQ(text::nextGraphemeBoundary(s, bounds[i - 1]), bounds[i]);
            EXPECT_EQ(text::previousGraphemeBoundary(s, bounds[i]), bounds[i - 1]);
        }
    }
    EXPECT_EQ(text::nextGraphemeBoundary(u"ab", 2), 2);
    EXPECT_EQ(text::previousGraphemeBoundary(u"ab", 0), 0);
}

TEST(TextRules, blanksAreTabsAndSpaceSeparatorsNotLineBreaks) {
    EXPECT_EQ(text::trimmedBlanks(u"\t\u00A0 a b\u3000 "), u"a b");
    EXPECT_EQ(text::trimmedBlanks(u"\na\n"), u"\na\n");
    EXPECT_EQ(text::trimmedBlanks(u" \t "), u"");
}

} // namespace
