#include "platform/TextRules.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>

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

// Cut once, whole and word by word; the pieces stay valid while the key lives,
// whoever else holds its text.
TEST(TextRules, aCharacterKeyCutsTheWholeAndEachWord) {
    const auto joined = [](text::Characters pieces) {
        QStringList out;
        for (size_t i = 0; i < pieces.size(); ++i)
            out << pieces[i].toString();
        return out.join(u'|');
    };
    const auto words = [&](const text::CharacterKey& key) {
        QStringList out;
        for (size_t i = 0; i < key.wordCount(); ++i)
            out << joined(key.word(i));
        return out;
    };
    // Characters of several code units, and of one only (kept without ends).
    QString text = QString::fromUtf16(u"  cafe\u0301  👍🏽x ab ");
    const auto key = std::make_unique<text::CharacterKey>(text);
    text.clear();
    EXPECT_EQ(joined(key->characters()),
              QString::fromUtf16(u" | |c|a|f|e\u0301| | |👍🏽|x| |a|b| "));
    EXPECT_EQ(words(*key), (QStringList{QString::fromUtf16(u"c|a|f|e\u0301"),
                                        QString::fromUtf16(u"👍🏽|x"), QStringLiteral("a|b")}));
    EXPECT_EQ(joined(key->word(0).first(2)), QStringLiteral("c|a"));
    EXPECT_EQ(joined(key->word(2).first(9)), QStringLiteral("a|b"));

    const text::CharacterKey plain(QStringLiteral("open  the door"));
    EXPECT_EQ(joined(plain.characters().first(6)), QStringLiteral("o|p|e|n| | "));
    EXPECT_EQ(words(plain), (QStringList{"o|p|e|n", "t|h|e", "d|o|o|r"}));
    EXPECT_EQ(text::CharacterKey(QString()).wordCount(), 0u);
    EXPECT_EQ(text::CharacterKey(QStringLiteral("   ")).wordCount(), 0u);
}

// Distances on cut keys agree with the plain texts', and a limit stops early.
TEST(TextRules, editDistanceOnCutKeys) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int limit;
        int expected;
    };
    const Case cases[] = {
        {u"kitten", u"sitting", 5, 3}, {u"kitten", u"sitting", 2, 3}, {u"👍🏽ab", u"👍ab", 3, 1},
        {u"café", u"cafe", 3, 1},      {u"", u"abc", 3, 3},           {u"abc", u"abc", 0, 0},
    };
    for (const Case& c : cases) {
        const text::CharacterKey a{QString::fromUtf16(c.a)};
        const text::CharacterKey b{QString::fromUtf16(c.b)};
        EXPECT_EQ(text::editDistance(a.characters(), b.characters(), c.limit), c.expected)
            << QString::fromUtf16(c.a).toStdString() << " / "
            << QString::fromUtf16(c.b).toStdString();
        if (c.expected <= c.limit) {
            EXPECT_EQ(text::editDistance(a.text, b.text), c.expected);
        }
    }
}

TEST(TextRules, blanksAreTabsAndSpaceSeparatorsNotLineBreaks) {
    EXPECT_EQ(text::trimmedBlanks(u"\t\u00A0 a b\u3000 "), u"a b");
    EXPECT_EQ(text::trimmedBlanks(u"\na\n"), u"\na\n");
    EXPECT_EQ(text::trimmedBlanks(u" \t "), u"");
}

// Walking past spaces answers as copying both texts without them would.
TEST(TextRules, containsIgnoringSpacesAnswersAsTheTextsWithoutSpaces) {
    struct Case {
        const char16_t* text;
        const char16_t* part;
        bool contained;
    } cases[] = {
        {u"google chrome", u"glechr", true},      // across a space
        {u"google chrome", u"gle chr", true},     // the part's spaces go too
        {u"google chrome", u"chrome ", true},     // a trailing space
        {u"  two  spaces  ", u"os", true},        // leading, double, trailing
        {u"  two  spaces  ", u"twospaces", true}, //
        {u"a a a b", u"aab", true},               // a start that fails, then one that holds
        {u"a a a b", u"aaab", true},              //
        {u"a a a b", u"abb", false},              //
        {u"ab", u"abc", false},                   // longer than the text
        {u"ab c", u"c d", false},                 // runs past the end
        {u"tab\tbed", u"tabbed", false},          // only U+0020 is a space
        {u"no\u00A0break", u"nobreak", false},    //
        {u"caf\u00E9 cr\u00E8me", u"\u00E9cr", true},
        {u"party \U0001F389 time", u"\U0001F389t", true}, // a surrogate pair
        {u"party \U0001F389 time", u"\U0001F38At", false},
        {u"anything", u"", true}, // nothing is in everything
        {u"anything", u"   ", true},
        {u"", u"", true},
        {u"", u"a", false},
        {u"   ", u"a", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QString part = QString::fromUtf16(c.part);
        const bool copied = QString(text).remove(u' ').contains(QString(part).remove(u' '));
        EXPECT_EQ(copied, c.contained) << text.toStdString() << " / " << part.toStdString();
        EXPECT_EQ(text::containsIgnoringSpaces(text, part), c.contained)
            << text.toStdString() << " / " << part.toStdString();
    }
}

// A folded key answers as the folded text would, whether it keeps a folded
// copy (any text beyond ASCII) or lowers an ASCII text as it reads it.
TEST(TextRules, aFoldedKeyAnswersAsTheFoldedText) {
    const char16_t* texts[] = {
        u"Google Chrome",  u"GIMP Image Editor",    u"a a A b",     u"",
        u"  Two  Spaces ", u"Caf\u00E9 Cr\u00E8me", u"Stra\u00DFe", u"Tab\tBed",
        u"Z[ ]@",          u"party \U0001F389 Time"};
    const char16_t* parts[] = {
        u"chr",         u"glechr",    u"gle chr",
        u"Chr",         u"gimp",      u"image e",
        u"aab",         u"abb",       u"",
        u"   ",         u"twospaces", u"cafe",
        u"ecr",         u"strasse",   u"tabbed",
        u"z[",          u"@",         u"[ ]",
        u"\U0001F389t", u"time",      u"a b c d e f g h i j k l m n o p q r s t u v w x y z"};
    for (const char16_t* t : texts) {
        const QString text = QString::fromUtf16(t);
        const text::FoldedKey key(text);
        const QString folded = text::folded(text);
        EXPECT_EQ(key.toString(), folded) << text.toStdString();
        EXPECT_TRUE(key == folded);
        EXPECT_EQ(key.source(), text);
        for (const char16_t* p : parts) {
            const QString part = QString::fromUtf16(p);
            EXPECT_EQ(key.contains(part), folded.contains(part))
                << text.toStdString() << " / " << part.toStdString();
            EXPECT_EQ(key.containsIgnoringSpaces(part), text::containsIgnoringSpaces(folded, part))
                << text.toStdString() << " / " << part.toStdString();
        }
    }
}

// A key's ASCII units say, for each ASCII unit, what contains() would; a set
// holds another only when it has every unit of it.
TEST(TextRules, aFoldedKeysAsciiUnitsAnswerAsContains) {
    const char16_t* texts[] = {
        u"Google Chrome", u"GIMP [Image] Editor",   u"",        u"\u00C9diteur", u"Stra\u00DFe",
        u"Tab\tBed ~",    u"party \U0001F389 Time", u"A@Z[`]z{"};
    for (const char16_t* t : texts) {
        const QString text = QString::fromUtf16(t);
        const text::FoldedKey key(text);
        const text::AsciiSet units = key.asciiUnits();
        for (char16_t c = 0; c < 128; ++c)
            EXPECT_EQ(units.has(c), key.contains(QStringView(&c, 1)))
                << text.toStdString() << " / " << int(c);
        EXPECT_FALSE(units.has(u'\u00E9'));
    }
    text::AsciiSet chrome, chr, chz;
    for (const char16_t c : std::u16string_view(u"chrome"))
        chrome.add(c);
    for (const char16_t c : std::u16string_view(u"chr"))
        chr.add(c);
    for (const char16_t c : std::u16string_view(u"chz"))
        chz.add(c);
    EXPECT_TRUE(chrome.holds(chr));
    EXPECT_FALSE(chrome.holds(chz));
    EXPECT_FALSE(chr.holds(chrome));
    EXPECT_TRUE(chr.holds(text::AsciiSet{}));
}

} // namespace
