/*
 * Checks which names a search finds, first through CommandsPart's two static name matchers, then
 * through a whole fake part holding rows of tiles. The tables hand a name and a query straight to
 * a matcher. The fixture's tests lay rows, set the search text and compare searchMatches with
 * (row, item) positions. Typo tolerance and typed commands are set after the text, through
 * readTolerantly and readAs, and change what that text matches.
 */
#include "commands/FakeCommandsNeeds.h"
#include "commands/ReadingAs.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Case and accents are folded on both sides. The query must then lie in the name as it stands, or
// with the spaces taken out of both if at least 3 characters remain: "als tu" becomes "alstu",
// found in "visualstudio".
TEST(Matching, namesMatchBySubstringOrAcrossSpaces) {
    struct Case {
        const char16_t* name;
        const char16_t* query;
        bool matches;
    } cases[] = {
        {u"Safari", u"fa", true},                  // two letters: a plain substring
        {u"Safari", u"f ar", true},                // 3 letters once the space goes
        {u"Google Chrome", u"goog chr", false},    // letters are never skipped
        {u"Google Chrome", u"googlechrome", true}, //
        {u"Google Chrome", u"g c", false},         // fewer than 3 without the space
        {u"Café", u"CAFE", true},                  //
        {u"Cafe", u"café", true},                  //
        {u"Straße", u"STRASSE", true},             // full case folding
        {u"Cafe\u0301 Noir", u"café n", true},     // a combining accent
        {u"Party 🎉 Time", u"🎉", true},             //
        {u"Safari", u"", false},                   // an empty query is in nothing
        {u"", u"a", false},                        //
        {u"Tab\tbed", u"tabbed", false},           // only the space is removed
        {u"  Visual  Studio  ", u"als tu", true},  // leading, double and trailing spaces
        {u"Visual Studio", u"alstx", false},       //
        {u"Éditeur de Texte", u"RDET", true},      // folded, then across spaces
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const QString query = QString::fromUtf16(c.query);
        // Both arguments are QStrings, so swapping them would still compile: the name goes first,
        // the query second.
        EXPECT_EQ(CommandsPart::name(name, query), c.matches)
            << name.toStdString() << " / " << query.toStdString();
    }
}

// The number of typos allowed grows with the query's length: "safri" (5) may be 1 off, "thnderbrd"
// (9) may be 2 off. "trmnal" lacks both the e and the i of "terminal", one more than its 6
// characters allow.
TEST(Matching, toleratesTyposOnlyInLongerQueriesWithoutSpaces) {
    struct Case {
        const char16_t* name;
        const char16_t* query;
        bool matches;
    } cases[] = {
        {u"Safari", u"safri", true},          // the name's first 6 characters
        {u"Google Chrome", u"chrme", true},   // through the word "chrome"
        {u"Safari", u"sfr", false},           // 3 characters never
        {u"Google Chrome", u"chr me", false}, // nor with a space
        {u"Terminal", u"trmnal", false},      // 2 away, tolerance 1
        {u"Thunderbird", u"thnderbrd", true}, // 9 characters: tolerance 2
        {u"Éditeur", u"EDITEUR", true},       // folded like the plain test
        {u"Go Chrome", u"goxx", false},       // 2-letter words are skipped
        // Letters the name lacks count as typos, up to the tolerance.
        {u"Safari", u"safxri", true},            // one missing letter, tolerance 1
        {u"Thunderbird", u"thunxerbqrd", true},  // two, tolerance 2
        {u"Thunderbird", u"thunxerbqrz", false}, // three
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const QString query = QString::fromUtf16(c.query);
        EXPECT_EQ(CommandsPart::fuzzyName(name, query), c.matches)
            << name.toStdString() << " / " << query.toStdString();
    }
}

struct Tiles : ::testing::Test {
    test::FakeCommands c;
    // Replaces all rows, so a test can lay a new set at any time. The names are UTF-8.
    void lay(std::initializer_list<std::vector<const char*>> rows) {
        c.rows.clear();
        for (const auto& names : rows) {
            std::vector<SwitcherItem> items;
            for (const char* n : names) {
                // A lone bar lays a separator, which takes up a place in the row: the items after
                // it are counted one further on.
                if (QString::fromUtf8(n) == QStringLiteral("|"))
                    items.push_back(SwitcherItem{.isSeparator = true});
                else
                    items.push_back(SwitcherItem{.name = QString::fromUtf8(n)});
            }
            c.rows.emplace_back(QStringLiteral("R"), std::move(items));
        }
    }
    using Matches = std::vector<std::pair<int, int>>;
};

TEST_F(Tiles, listMatchesInReadingOrderAndFollowTheText) {
    // The separator is item 2 of row 0, which puts Maps at {0, 3}.
    lay({{"Mail", "Notes", "|", "Maps"}, {"Safari", "Numbers"}});
    EXPECT_EQ(c.searchMatches(), Matches{}) << "nothing searched, nothing matches";
    // The spaces and the tab around the text are trimmed before it becomes the query.
    c.setSearchText(QStringLiteral("  ma\t"));
    EXPECT_EQ(c.searchQuery(), QStringLiteral("ma"));
    EXPECT_EQ(c.searchMatches(), (Matches{{0, 0}, {0, 3}}));
    // The commas split the text into "mail" and "notes". The empty pieces at the end must add no
    // matches.
    c.setSearchText(QStringLiteral("mail, notes,, "));
    EXPECT_EQ(c.searchMatches(), (Matches{{0, 0}, {0, 1}})) << "each piece of a list";
    c.setSearchText(QStringLiteral("\"saf\""));
    EXPECT_EQ(c.searchQuery(), QStringLiteral("saf"));
    EXPECT_EQ(c.searchMatches(), (Matches{{1, 0}}));
    // One letter short of "numbers": the plain test finds nothing, and the same text matches once
    // typos are tolerated.
    c.setSearchText(QStringLiteral("nmbers"));
    EXPECT_EQ(c.searchMatches(), Matches{});
    test::readTolerantly(c);
    EXPECT_EQ(c.searchMatches(), (Matches{{1, 1}})) << "tolerant only when allowed";
    // The name is changed in place, with no call that tells the part, so anything it keeps about a
    // name must be checked against the current one.
    c.rows[1].items[1].name = QStringLiteral("Nimbus");
    EXPECT_EQ(c.searchMatches(), Matches{}) << "a renamed tile is cut into characters again";
    // Tolerance outlasts the change of text: "nimbs" is one letter short of "nimbus".
    c.setSearchText(QStringLiteral("nimbs"));
    EXPECT_EQ(c.searchMatches(), (Matches{{1, 1}})) << "and the new text too";
    c.setSearchText(QStringLiteral("nmbers, mail"));
    EXPECT_EQ(c.searchMatches(), (Matches{{0, 0}})) << "lists are never tolerant";
}

TEST_F(Tiles, typedCommandsDecideWhatMatches) {
    lay({{"Invoices", "Notes"}});
    // No tile name holds "open notes"; the match comes from the command's target, "notes".
    c.setSearchText(QStringLiteral("open notes"));
    test::readAs(c, TypedCommand{TypedCommand::Verb::open, QStringLiteral("notes")});
    EXPECT_EQ(c.searchMatches(), (Matches{{0, 1}}));

    // The Invoices tile holds the target and would match as plain text, so the empty answer is due
    // to the verb.
    c.setSearchText(QStringLiteral("find invoices"));
    test::readAs(c, TypedCommand{TypedCommand::Verb::find, QStringLiteral("invoices")});
    EXPECT_EQ(c.searchMatches(), Matches{}) << "a regular row's tile never matches a find";
    // Its name has nothing of "invoices" in it: the pinned path showAllEntry is what makes it
    // match.
    const SwitcherItem showAll{.name = QStringLiteral("Show All"), .pinnedPath = showAllEntry};
    EXPECT_TRUE(c.matches(showAll));
    const SwitcherItem stray{.name = QStringLiteral("invoices.pdf"),
                             .pinnedPath = QStringLiteral("/nowhere/invoices.pdf")};
    EXPECT_FALSE(c.matches(stray)) << "no found row, no found paths";
}

} // namespace
