// The search field's editing model: typing, deleting, caret moves, the
// composing text and the edit commands, on the part alone without a window.
#include "commands/FakeCommandsNeeds.h"
#include "commands/SearchFieldState.h"
#include "platform/TextRules.h"
#include "support/FakePasteboard.h"
#include "support/TestEnvironment.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using test::field;
using test::setField;
using Op = std::function<void(test::FakeCommands&)>;

// One row of an editing table. runEdits puts a new fake into the state `before`, applies `op` and
// compares the result with `after`; both states use the notation of setField and field, so text,
// caret, anchor and select-all are checked in one string. The last two fields default to "no beep"
// and "no clearing", and they are checked in each row, so a row that leaves them out also demands
// that neither happened.
struct Edit {
    const char* what;
    QString before;
    Op op;
    QString after;
    int beeps = 0;
    // The panel is asked to clear the field and keep the bar.
    bool clears = false;
};

// Takes its text by copy, since the row is built first and the op runs later. The text goes in
// with one typeSearch call, so "xy" is one insertion and not two.
Op type(const QString& t) {
    return [t](test::FakeCommands& c) { c.typeSearch(t); };
}
Op backspace() {
    return [](test::FakeCommands& c) { c.deleteSearchCharacter(); };
}
Op forwardDelete() {
    return [](test::FakeCommands& c) { c.deleteSearchCharacterForward(); };
}
// The flags follow the keys in the row names: `word` is Alt, `edge` is Ctrl, `extend` is Shift,
// and `d` is -1 for Left and 1 for Right.
Op caret(int d, bool word = false, bool edge = false, bool extend = false) {
    return [=](test::FakeCommands& c) { c.moveSearchCaret(d, word, edge, extend); };
}
// Both steps run on the same fake, so the second one starts from the caret and selection the first
// one left.
Op then(Op a, Op b) {
    return [a, b](test::FakeCommands& c) {
        a(c);
        b(c);
    };
}

// Each row gets a fake of its own, so no caret, selection or recorded call carries over into the
// next row.
void runEdits(const std::vector<Edit>& edits) {
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        test::FakeCommands c;
        test::BeepCounter beeps;
        setField(c, e.before);
        e.op(c);
        EXPECT_EQ(field(c), e.after);
        EXPECT_EQ(beeps.count, e.beeps);
        // The fake only records the request, so a row that expects clearing still shows its old
        // text in `after`. For the other rows the same line proves that no clearing was asked for.
        EXPECT_EQ(c.calls.contains("clearSearch true"), e.clears);
        // A caret at the end is kept as none, so later appends move it along.
        if (c.searchCaret) {
            // Strictly less: in "abc" a stored caret may be 0, 1 or 2. A stored 3 would look the
            // same in field(), but it would stay at 3 when text is appended.
            EXPECT_LT(*c.searchCaret, text::graphemeCount(c.searchText()));
        }
    }
}

// Offsets count whole characters. In "a^bc|d" the anchor is 1 and the caret 3, so typing X takes
// out "b" and "c" and leaves the caret at 2: "aX|d". Select-all goes before the caret, and a blank
// typed over it only drops the flag, with the caret still at 2. In the row with controls, U+0001
// and U+009F vanish while the tab, U+0085 and U+2028 each turn into a blank, and CR LF together
// make a single one.
TEST(SearchEditing, typingInsertsAtTheCaretAndReplacesSelections) {
    runEdits({
        {"a blank never opens the search", "|", type(" "), "|"},
        {"a blank after a letter", "a|", type(" "), "a |"},
        {"at the end the caret stays at the end", "ab|", type("c"), "abc|"},
        {"in the middle the caret follows", "a|c", type("xy"), "axy|c"},
        {"over select-all a letter replaces all", "*ab|c", type("x"), "x|"},
        {"over select-all a blank only drops it", "*ab|c", type(" "), "ab|c"},
        {"over a partial selection", "a^bc|d", type("X"), "aX|d"},
        {"a partial selection replaced at the end", "a^bcd|", type("X"), "aX|"},
        {"a combining mark joins its letter", "cafe|", type(u"\u0301"_qs), u"cafe\u0301|"_qs},
        {"controls dropped, tab and line breaks blank", "a|",
         type(u"\u0001b\tc\r\nd\u0085e\u009f\u2028f"_qs), "ab c d e f|"},
        {"format characters stay", "|", type(u"a\u200db\u200f"_qs), u"a\u200db\u200f|"_qs},
        {"a lone surrogate becomes U+FFFD", "|", type(QString(QChar(0xD800)) + "x"),
         u"\ufffdx|"_qs},
        {"only controls enter nothing", "ab|", type(u"\u0007\u001b"_qs), "ab|"},
    });
}

// One key press takes one visible character, however many code units it has: the family emoji is
// three people and two joiners, eight UTF-16 units, and the flag is two code points. The anchor
// may stand on either side of the caret, so "a^bc|d" and "a|bc^d" both end as "a|d". A beep needs
// a text with nothing on that side of the caret; an empty field stays silent.
TEST(SearchEditing, deletingRemovesWholeCharacters) {
    runEdits({
        {"Backspace at the end", "abc|", backspace(), "ab|"},
        {"Backspace in the middle", "ab|c", backspace(), "a|c"},
        {"Backspace at the start beeps", "|abc", backspace(), "|abc", 1},
        {"Backspace removes e and its accent", u"caf\u0065\u0301|"_qs, backspace(), "caf|"},
        {"Backspace removes a whole family emoji",
         u"a\U0001F468\u200D\U0001F469\u200D\U0001F467|"_qs, backspace(), "a|"},
        {"Backspace removes a flag", u"\U0001F1EB\U0001F1F7|"_qs, backspace(), "|"},
        {"Backspace over a selection", "a^bc|d", backspace(), "a|d"},
        {"Backspace over select-all has the field cleared", "*abc|", backspace(), "*abc|", 0, true},
        {"Delete in the middle", "a|bc", forwardDelete(), "a|c"},
        {"Delete before the last character", "ab|c", forwardDelete(), "ab|"},
        {"Delete at the end beeps", "abc|", forwardDelete(), "abc|", 1},
        {"Delete over select-all has the field cleared", "*abc|", forwardDelete(), "*abc|", 0,
         true},
        {"Delete over a selection", "a|bc^d", forwardDelete(), "a|d"},
        {"nothing while not searching", "|", then(backspace(), forwardDelete()), "|"},
    });
}

// Without Shift a selection collapses to the side of the arrow, and the word and edge flags do not
// count: from "a^bc|d" Ctrl+Left lands at 1 and not at 0. With Shift after select-all the anchor
// goes to the end the caret moves away from, so Left gives anchor 3 and caret 2. In Hebrew text -1
// still means the previous character in reading order.
TEST(SearchEditing, caretMovesByCharacterWordEdgeAndSelection) {
    // "word" ends at 4, "second" starts at 6 and the text ends at 12. The two blanks show a word
    // move that stops between them: Alt+Left has to go from 12 to 6 and then to 0.
    const QString twoWords = "word  second|";
    runEdits({
        {"Left", "abc|", caret(-1), "ab|c"},
        {"Right to the end stores none", "ab|c", caret(1), "abc|"},
        {"Right at the end stays", "abc|", caret(1), "abc|"},
        {"Left at the start stays", "|abc", caret(-1), "|abc"},
        {"Left over e and its accent", u"e\u0301|"_qs, caret(-1), u"|e\u0301"_qs},
        {"Alt+Left stops before the second word", twoWords, caret(-1, true), "word  |second"},
        {"a second Alt+Left skips both spaces", twoWords, then(caret(-1, true), caret(-1, true)),
         "|word  second"},
        {"Alt+Right skips spaces then the word", "|word  second", caret(1, true), "word|  second"},
        {"Ctrl+Left to the start", "ab|c", caret(-1, false, true), "|abc"},
        {"Shift+Right at the end selects nothing", "abc|", caret(1, false, false, true), "abc^|"},
        {"Shift+Left then Left collapses to the start", "abc|",
         then(caret(-1, false, false, true), caret(-1)), "ab|c"},
        {"Shift+Left twice", "abc|",
         then(caret(-1, false, false, true), caret(-1, false, false, true)), "a|bc^"},
        {"Right over a selection goes to its end", "a^bc|d", caret(1, true), "abc|d"},
        {"Left over a selection goes to its start", "a^bc|d", caret(-1, false, true), "a|bcd"},
        {"Shift+Left after select-all leaves the last selected", "*abc|",
         caret(-1, false, false, true), "ab|c^"},
        {"Shift+Right after select-all leaves the first selected", "*abc|",
         caret(1, false, false, true), "^a|bc"},
        {"Left after select-all goes to the start", "*abc|", caret(-1), "|abc"},
        {"Right after select-all goes to the end", "*abc|", caret(1), "abc|"},
        {"right-to-left text moves in its own order", u"\u05e9\u05dc\u05d5\u05dd|"_qs, caret(-1),
         u"\u05e9\u05dc\u05d5|\u05dd"_qs},
    });
}

// Three rules of setSearchText are told apart here: caret and anchor go even when the text is the
// same, the assistant's state goes only when the text differs, and the place in the history goes
// unless a recall is under way.
TEST(SearchEditing, assigningTheTextRunsTheChangeHook) {
    test::FakeCommands c;
    c.setSearchText("report");
    // Caret 2 and anchor 4 select "po" in "report", so both values are there to be dropped.
    c.searchCaret = 2;
    c.searchAnchor = 4;
    c.historyIndex = 1;
    AssistantState& ai = c.assistant;
    ai.aiPending = AIPlan{.action = AIPlan::Action::hideRow, .targetRow = "Work"};
    ai.aiThinking = true;
    ai.aiTask = AssistantState::AITask{};

    // The same text again: caret and anchor go, the assistant's state stays.
    c.setSearchText("report");
    EXPECT_FALSE(c.searchCaret);
    EXPECT_FALSE(c.searchAnchor);
    // recallingSearch has not been set yet, so even the same text ends the walk through the
    // history.
    EXPECT_FALSE(c.historyIndex);
    EXPECT_TRUE(ai.aiPending);
    EXPECT_TRUE(ai.aiThinking);
    EXPECT_FALSE(ai.aiTask->isCancelled());

    // Another text: the plan goes, thinking stops, the task is cancelled but kept.
    c.recallingSearch = true;
    // The assignment above emptied the index, so it needs a value again for the last check to show
    // that it was kept.
    c.historyIndex = 2;
    c.setSearchText("reports");
    EXPECT_FALSE(ai.aiPending);
    EXPECT_FALSE(ai.aiThinking);
    // An ASSERT, because the next line reaches through aiTask and must not run when it is empty.
    ASSERT_TRUE(ai.aiTask);
    EXPECT_TRUE(ai.aiTask->isCancelled());
    EXPECT_EQ(c.historyIndex, 2); // a recall keeps its place
}

TEST(SearchEditing, theTextKeepsAtMostAThousandCharacters) {
    test::FakeCommands c;
    test::BeepCounter beeps;
    // One short of the limit, so that the next typing crosses it part of the way through its text.
    const QString nineNinetyNine(999, u'a');
    c.setSearchText(nineNinetyNine);
    EXPECT_EQ(beeps.take(), 0);

    c.typeSearch("bcd"); // one fits, two are dropped with a beep
    EXPECT_EQ(c.searchText().size(), 1000);
    EXPECT_TRUE(c.searchText().endsWith(u'b'));
    // One beep for the whole call, although two characters were dropped. take() also starts the
    // count again, which is why the next full-field case expects 1 and not 2.
    EXPECT_EQ(beeps.take(), 1);
    c.typeSearch("e"); // full: nothing changes
    EXPECT_EQ(c.searchText().size(), 1000);
    EXPECT_EQ(beeps.take(), 1);

    // An input method committing a megabyte in the middle of a text.
    c.setSearchText("ab");
    // Between "a" and "b", so the limit has to cut the inserted text and not the end of the field.
    c.searchCaret = 1;
    c.commitTyped(QString(1 << 20, u'x'));
    EXPECT_EQ(text::graphemeCount(c.searchText()), 1000);
    EXPECT_TRUE(c.searchText().startsWith(u'a'));
    EXPECT_TRUE(c.searchText().endsWith(u'b'));
    // "a" and "b" leave room for 998 of the inserted characters, so the caret stands at 1 + 998 =
    // 999, just before "b".
    EXPECT_EQ(c.caretPosition(), 999);
    EXPECT_EQ(beeps.take(), 1);

    // One character piled with ten thousand marks cannot hold the field either.
    c.setSearchText(QString());
    c.typeSearch(u'e' + QString(10000, QChar(0x0301)));
    // The letter with its marks is 10001 code units but a single character, so the limit of a
    // thousand characters would let it through. A second limit, counted in UTF-16 units, holds it.
    EXPECT_LE(c.searchText().size(), CommandsPart::searchTextUnitLimit);
    EXPECT_EQ(text::graphemeCount(c.searchText()), 1);

    // Ten stacked marks are one character, kept whole.
    c.setSearchText(QString());
    const QString stacked = u'a' + QString(10, QChar(0x0301));
    c.typeSearch(stacked + "b");
    EXPECT_EQ(c.searchText(), stacked + "b");
    // The first call removes "b", the second one the "a" together with its ten marks.
    c.deleteSearchCharacter();
    c.deleteSearchCharacter();
    EXPECT_TRUE(c.searchText().isEmpty());
}

TEST(SearchEditing, composingTextIsShownButNeverTyped) {
    test::FakeCommands c;
    setField(c, "ab|");
    // Composing text is cleaned like typed text: the control character is dropped and the kana
    // stays.
    c.setMarkedSearchText(u"\u304b\u0007"_qs);
    EXPECT_EQ(c.searchMarked, u"\u304b"_qs);
    EXPECT_EQ(c.searchText(), "ab");
    // Matching reads the typed text "ab" only, so an item named just like the composing text is
    // not found until that text is committed.
    EXPECT_FALSE(c.matches(SwitcherItem{.name = u"\u304b"_qs}));
    c.commitTyped(u"\u304b"_qs);
    EXPECT_EQ(c.searchMarked, "");
    EXPECT_EQ(field(c), u"ab\u304b|"_qs);
    c.setMarkedSearchText("x");
    c.commitTyped(QString()); // an empty commit only ends the composing
    EXPECT_EQ(c.searchMarked, "");
    EXPECT_EQ(field(c), u"ab\u304b|"_qs);
}

TEST(SearchEditing, copyCutAndPasteGoThroughThePasteboard) {
    struct Case {
        const char* what;
        QString before;
        // A pointer to member, so that one loop can run copy, cut and paste.
        void (CommandsPart::*op)();
        std::optional<QString> board; // before
        QString after;
        // No value means an empty pasteboard, which differs from one holding an empty text: a cut
        // without a search must leave it without a value.
        std::optional<QString> boardAfter;
        int beeps = 0;
        // The panel is asked to clear the field and keep the bar.
        bool clears = false;
    };
    // Copy and cut take the whole text when no part is selected. Cutting a part removes it from
    // the field directly, while cutting all leaves the field as it is and asks the panel to clear
    // it. Paste turns line breaks and tabs into blanks and trims the ends, so a board of line
    // breaks alone leaves nothing to type and beeps. The _qs literals carry their length, so the
    // \0 in the last row does not end the text.
    const Case cases[] = {
        {"copy with a caret copies all", "ab|c", &CommandsPart::copySearch, {}, "ab|c", "abc"},
        {"copy after select-all", "*abc|", &CommandsPart::copySearch, {}, "*abc|", "abc"},
        {"copy a partial selection",
         "a^b\u0301c|d",
         &CommandsPart::copySearch,
         {},
         "a^b\u0301c|d",
         "b\u0301c"},
        {"copy without a search beeps", "|", &CommandsPart::copySearch, "old", "|", "old", 1},
        {"cut a partial selection", "a^bc|d", &CommandsPart::cutSearch, {}, "a|d", "bc"},
        {"cut with a caret copies all and has the field cleared",
         "ab|c",
         &CommandsPart::cutSearch,
         {},
         "ab|c",
         "abc",
         0,
         true},
        {"cut without a search beeps", "|", &CommandsPart::cutSearch, {}, "|", {}, 1},
        {"paste at the caret", "a|d", &CommandsPart::pasteIntoSearch, "bc", "abc|d", "bc"},
        {"paste over a selection", "a^bc|d", &CommandsPart::pasteIntoSearch, "X", "aX|d", "X"},
        {"paste joins lines and tabs", "|", &CommandsPart::pasteIntoSearch, "  a b c d\r\ne\tf\n",
         "a b c d e f|", "  a b c d\r\ne\tf\n"},
        {"paste of line breaks only beeps", "x|", &CommandsPart::pasteIntoSearch, "\n\r\n ", "x|",
         "\n\r\n ", 1},
        {"paste with nothing on the board beeps",
         "x|",
         &CommandsPart::pasteIntoSearch,
         {},
         "x|",
         {},
         1},
        {"paste drops controls", "|", &CommandsPart::pasteIntoSearch, u"a\0\bb\u009b"_qs, "ab|",
         u"a\0\bb\u009b"_qs},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::FakeCommands c;
        test::FakePasteboard board;
        test::BeepCounter beeps;
        // The board is not handed to the part, so it has to stand ready before the op runs.
        board.text = k.board;
        setField(c, k.before);
        (c.*k.op)();
        EXPECT_EQ(field(c), k.after);
        EXPECT_EQ(board.text, k.boardAfter);
        EXPECT_EQ(beeps.count, k.beeps);
        EXPECT_EQ(c.calls.contains("clearSearch true"), k.clears);
    }

    // A long paste types its first 200 characters, in one pass.
    test::FakeCommands c;
    test::FakePasteboard board;
    // Far above both limits: paste stops at 200 characters, well before the thousand the field
    // could hold.
    board.text = QString(10000, u'w');
    c.pasteIntoSearch();
    EXPECT_EQ(c.searchText(), QString(200, u'w'));
}

TEST(SearchEditing, selectAllAndFind) {
    test::FakeCommands c;
    c.selectAllSearch(); // nothing to select
    EXPECT_FALSE(c.searchAllSelected);
    c.findCommand(); // has the panel open the empty bar
    EXPECT_EQ(c.calls.count("openSearchBar"), 1);
    EXPECT_TRUE(c.searchText().isEmpty());
    c.typeSearch("ab");
    c.findCommand(); // in a shown bar it selects all
    EXPECT_TRUE(c.searchAllSelected);
    c.typeSearch("z");
    // No "*" in the result: typing replaced both letters and dropped the select-all flag as well.
    EXPECT_EQ(field(c), "z|");
}

} // namespace
