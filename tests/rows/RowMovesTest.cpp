/*
 * Moves, combines and pairs rows through the editing part, then compares what is stored, what is
 * displayed and where the running-apps row stands. A test calls start() with stored rows and a
 * position, edits by displayed row number and reads stored() and lines(). In lines() the star is
 * the running-apps row and a plus joins rows on one line; stored() shows a pair identifier after a
 * colon and hidden rows in round brackets. Hidden rows are missing from lines(), so displayed and
 * stored numbers can differ. The running-apps row is not among the stored rows: needs.running
 * counts those before it.
 */
#include "model/TileKinds.h"
#include "rows/RowEditingPart.h"
#include "rows/RowEditingSupport.h"

#include <QSet>

using namespace rows_test;

TEST_F(RowEditing, movingARowOneStep) {
    // row is a displayed number and counts the running-apps row too, while position and
    // positionAfter count stored rows only.
    struct Case {
        const char* what;
        int position;
        int row;
        int by;
        QString stored;
        int positionAfter;
        QString lines;
    };
    // When a row changes places with the running-apps row, the stored order stays and only the
    // position moves: in A * B C, row 0 down gives * A B C, so the position goes from 1 to 0 and
    // the store still reads A B C.
    const Case cases[] = {
        {"the running-apps row up goes before the row above", 2, 2, -1, "A B C", 1, "A * B C"},
        {"the running-apps row down goes after the row below", 1, 1, 1, "A B C", 2, "A B * C"},
        {"a row down past the running-apps row", 1, 0, 1, "A B C", 0, "* A B C"},
        {"a row up past the running-apps row", 1, 2, -1, "A B C", 2, "A B * C"},
        {"two stored rows swap", 3, 1, 1, "A C B", 3, "A C B *"},
        {"the top row up changes nothing", 3, 0, -1, "A B C", 3, "A B C *"},
        {"the bottom row down changes nothing", 3, 3, 1, "A B C", 3, "A B C *"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        start({tab("A"), tab("B"), tab("C")}, k.position);
        part.moveRowBy(k.row, k.by);
        EXPECT_EQ(stored(), k.stored);
        EXPECT_EQ(needs.running, k.positionAfter);
        EXPECT_EQ(lines(), k.lines);
        // A single step records no undo point, whether or not it changed something.
        EXPECT_TRUE(needs.undoPoints.empty());
    }

    // Move Row Up on the second part of a line makes it the first.
    start({tab("A", Pair), tab("B", Pair), hidden(tab("H")), tab("C")}, 4);
    part.moveRowBy(1, -1);
    EXPECT_EQ(stored(), "B:P A:P (H) C");
    EXPECT_EQ(lines(), "B+A C *");
    // Hidden rows between two swapped rows stay where they are.
    part.moveRowBy(1, 1);
    // Displayed row 1 is A and the row below it is C, two places further on in the store. They
    // trade stored places 1 and 3 while H keeps place 2, and A keeps its identifier although B no
    // longer stands next to it.
    EXPECT_EQ(stored(), "B:P C (H) A:P");
}

TEST_F(RowEditing, aDraggedRowWalksThereStoredOnce) {
    start({tab("A"), tab("B"), tab("C"), tab("D")}, 4);
    part.moveRow(0, 3);
    EXPECT_EQ(stored(), "B C D A");
    // A passes B, C and D in three steps, but the store is written once for the whole walk.
    EXPECT_EQ(writes(), 1);
    EXPECT_TRUE(needs.undoPoints.empty());
    EXPECT_EQ(lines(), "B C D A *");

    // Across the running-apps row, both ways.
    part.moveRow(4, 0);
    EXPECT_EQ(lines(), "* B C D A");
    // Two rows step above the running-apps row on its way from 0 to 2, so the position ends at 2.
    part.moveRow(0, 2);
    EXPECT_EQ(lines(), "B C * D A");
    EXPECT_EQ(needs.running, 2);

    // Past the ends: the walk stops at the last row.
    part.moveRow(3, 9);
    // Displayed row 3 is D here. It can pass A and nothing more, so a target of 9 ends at row 4.
    EXPECT_EQ(lines(), "B C * A D");
}

TEST_F(RowEditing, aWalkStopsAtAStepThatChangesNothing) {
    start({tab("A"), tab("B"), tab("C")}, 3);
    // An automatic row between the dragged row and its target.
    std::vector<SwitcherRow> shown = needs.rows;
    // This row goes into the displayed rows alone, so the drag from 0 meets it at row 1 as its
    // first step. There is nothing stored to swap with, and going on would trade A with B and C
    // beyond it.
    SwitcherRow frequent("Frequently Used", {});
    frequent.isFrequent = true;
    shown.insert(shown.begin() + 1, frequent);
    needs.rows = shown;
    part.moveRow(0, 3);
    EXPECT_EQ(stored(), "A B C") << "the rows beyond it must not swap";
    // The first step changed nothing, so there is nothing to write, but the displayed rows are
    // still made afresh, which drops the inserted row.
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(lines(), "A B C *") << "rebuilt";
}

TEST_F(RowEditing, whichRowsCanBeCombinedOrPlaced) {
    CustomTab recent = tab("R");
    recent.recentFiles = true;
    start({tab("A", Pair), tab("B", Pair), tab("C"), recent, tab("E", "F"), tab("G", "F"),
           tab("H", "F"), tab("I", "F")},
          3);
    ASSERT_EQ(lines(), "A+B C * R E+G+H+I");
    // The found row is put in after the check of lines(), so the displayed numbers below are one
    // higher than in the text checked there.
    SwitcherRow found("Found", {});
    found.isFound = true;
    needs.rows.insert(needs.rows.begin(), found);
    // Displayed: 0 found, 1 A, 2 B, 3 C, 4 *, 5 R, 6 E, 7 G, 8 H, 9 I.
    struct Case {
        int from, to;
        bool combine, place;
    };
    // A line takes four rows at most: C may be combined with E but not stand beside it, while E
    // may leave its full line for C. The running-apps row and the recent-files row can be placed
    // but not combined, as the dragged row or as the target. The last two cases lie just outside
    // the displayed numbers 0 to 9.
    const Case cases[] = {
        {3, 1, true, true},   {1, 2, true, false},  // same line: combined, not placed
        {1, 1, false, false}, {4, 3, false, true},  // the running-apps row
        {3, 4, false, true},  {5, 3, false, true},  // a recent-files row
        {3, 5, false, true},  {0, 3, false, false}, // the found row
        {3, 0, false, false}, {3, 6, true, false},  // a line of four
        {6, 3, true, true},   {-1, 3, false, false}, {3, 10, false, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(part.canCombineRows(k.from, k.to), k.combine) << k.from << "→" << k.to;
        EXPECT_EQ(part.canPlaceRowBeside(k.from, k.to), k.place) << k.from << "→" << k.to;
    }
}

TEST_F(RowEditing, combiningARowAsksOnlyWhenTheTargetHoldsItems) {
    auto& dialogs = *test::env().dialogs;
    CustomTab drives = tab("Drives", {}, {"a1", "b1"});
    drives.paths.insert(1, tiles::newSeparatorEntry());
    drives.drivesRow = true;

    // Into a row of separators only: no question.
    CustomTab seps = tab("S");
    seps.paths = {tiles::newSeparatorEntry()};
    start({drives, seps, tab("C")}, 3);
    part.combineRow(0, 1);
    EXPECT_TRUE(dialogs.shown().empty());
    // The target's own separator stays first, then the dragged row's paths follow in order with
    // theirs. The drives mark goes along to the row that takes them.
    EXPECT_EQ(stored(), "S[sep,a1,sep,b1] C");
    EXPECT_TRUE(needs.stored[0].drivesRow.value_or(false));
    // The dragged row stood above the running-apps row, so its removal takes the position from 3
    // to 2.
    EXPECT_EQ(needs.running, 2);
    ASSERT_EQ(needs.undoPoints.size(), 1u);
    EXPECT_EQ(needs.undoPoints.back().what, "Add Row to Row");

    // Into a row with items: asked, and Cancel changes nothing.
    start({tab("A", {}, {"a1", "b1"}), tab("B", {}, {"b1", "c1"})}, 2);
    // Buttons are counted from firstButton, so one more is Cancel.
    dialogs.answer(platform::DialogService::firstButton + 1);
    part.combineRow(1, 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& asked = dialogs.shown().back();
    EXPECT_EQ(asked.kind, test::FakeDialogService::Kind::Juggler);
    EXPECT_EQ(asked.title, "Add row to existing row?");
    EXPECT_EQ(asked.text, "Everything in “B” goes to the end of “A”, and the “B” row is "
                          "removed.\n\nChanged your mind afterwards? Choose Undo (⌘Z).");
    EXPECT_EQ(asked.buttons, (QStringList{"Add to Row", "Cancel"}));
    EXPECT_EQ(stored(), "A[a1,b1] B[b1,c1]");
    EXPECT_TRUE(needs.undoPoints.empty());
    EXPECT_TRUE(needs.showing) << "the panel comes back";

    // Answered Add: only the new entries join, in the dragged row's order.
    dialogs.answer(platform::DialogService::firstButton);
    part.combineRow(1, 0);
    // A already has b1, so of B's two entries only c1 is added at the end.
    EXPECT_EQ(stored(), "A[a1,b1,c1]");
    EXPECT_TRUE(needs.showing);
}

TEST_F(RowEditing, aCombineWhoseRowsChangeDuringTheQuestionActsOnThemWhereTheyAreNow) {
    auto& dialogs = *test::env().dialogs;
    start({tab("A", {}, {"a1"}), tab("B", {}, {"b1"}), tab("C", {}, {"c1"})}, 3);
    // While asked, a row above both goes: the indices taken before now name
    // other rows.
    dialogs.answer(platform::DialogService::firstButton, std::nullopt,
                   [this] { needs.stored.erase(needs.stored.begin()); });
    // Rows 2 and 1 are C and B when the question opens. Once A is erased they are 1 and 0, and
    // number 2 is past the end, so both rows have to be found again after the answer.
    part.combineRow(2, 1);
    EXPECT_EQ(stored(), "B[b1,c1]");

    // The target is gone meanwhile: nothing happens.
    start({tab("A", {}, {"a1"}), tab("B", {}, {"b1"}), tab("C", {}, {"c1"})}, 3);
    dialogs.answer(platform::DialogService::firstButton, std::nullopt,
                   [this] { needs.stored.erase(needs.stored.begin() + 1); });
    // With B erased, C has the number that the target had, so that number must not be taken for
    // the target.
    part.combineRow(2, 1);
    EXPECT_EQ(stored(), "A[a1] C[c1]");
}

TEST_F(RowEditing, combiningOnePartLeavesItsPartnerAFullRow) {
    start({tab("A", Pair), tab("B", Pair), tab("C")}, 3);
    // The target is empty, so no question comes up. B goes into C, which leaves A alone with its
    // identifier, and an identifier without a partner is dropped.
    part.combineRow(1, 2);
    EXPECT_EQ(stored(), "A C");
    EXPECT_EQ(lines(), "A C *");
}

TEST_F(RowEditing, placingARowBesideAnother) {
    const QVariant p(Pair);
    struct Case {
        const char* what;
        std::vector<CustomTab> tabs;
        int position;
        // The running-apps row's identifier before the edit, kept in a setting because the row
        // itself is not stored; empty means that it stands alone.
        std::optional<QVariant> runningPair;
        int from, target;
        bool left;
        QString stored;
        int positionAfter;
        std::optional<QVariant> runningPairAfter;
        QString lines;
    };
    // A full row has no identifier, so placing a row beside it makes a new one for both, while a
    // target that has one passes it on. The moved row lands directly before or after the target:
    // with A+B+C on a line, D to the right of B gives A+B+D+C.
    const Case cases[] = {
        {"to the left of a full row: a new pair, the moved row first",
         {tab("A"), tab("B"), tab("C")},
         3,
         {},
         2,
         0,
         true,
         "C:N1 A:N1 B",
         3,
         {},
         "C+A B *"},
        {"to the right of the middle of three: it stands third of four",
         {tab("A", Pair), tab("B", Pair), tab("C", Pair), tab("D")},
         4,
         {},
         3,
         1,
         false,
         "A:P B:P D:P C:P",
         4,
         {},
         "A+B+D+C *"},
        {"the running-apps row beside a row",
         {tab("A"), tab("B")},
         0,
         {},
         0,
         2,
         false,
         "A B:N1",
         2,
         QVariant("N1"),
         "A B+*"},
        {"a row beside the running-apps row takes its identifier",
         {tab("A"), tab("B")},
         1,
         p,
         2,
         1,
         true,
         "A B:P",
         2,
         p,
         "A B+*"},
        {"the only partner placed elsewhere leaves a full row",
         {tab("A", Pair), tab("B", Pair), tab("C")},
         3,
         {},
         1,
         2,
         false,
         "A C:N1 B:N1",
         3,
         {},
         "A C+B *"},
        {"a refused drop only rebuilds",
         {tab("A", Pair), tab("B", Pair)},
         2,
         {},
         0,
         1,
         false,
         "A:P B:P",
         2,
         {},
         "A+B *"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The counter starts again so that the first identifier made is N1 in each case, and the
        // setting is removed so that one case's running-apps identifier does not reach the next.
        made = 0;
        store().remove(PanelMetrics::runningPairKey);
        start(k.tabs, k.position, k.runningPair);
        part.placeRowBeside(k.from, k.target, k.left);
        EXPECT_EQ(stored(), k.stored);
        EXPECT_EQ(needs.running, k.positionAfter);
        EXPECT_EQ(runningPairSetting(), k.runningPairAfter);
        EXPECT_EQ(lines(), k.lines);
    }
}

// Odd stored states: whatever the edit, no entry is lost and the position
// stays within the rows.
TEST_F(RowEditing, oddStoredRowsLoseNothing) {
    QString longName(10000, u'w');
    // Two characters replace two, a line break and a right-to-left letter, so the length stays
    // 10,000.
    longName.replace(5000, 2, QStringLiteral("\n\u05D0"));
    std::vector<CustomTab> many;
    // Each row has an entry of its own, e0 to e999, so a lost row shows up in the set of entries.
    // Names repeat, and so does the identifier: row 0 has none, rows 1 and 2 have it, row 3 has
    // none. Neither can tell rows apart.
    for (int i = 0; i < 1000; ++i)
        many.push_back(tab(i % 7 == 0 ? "X" : "Y",
                           i % 3 ? std::optional<QString>("not-a-uuid") : std::nullopt,
                           {QStringLiteral("e%1").arg(i)}));
    struct State {
        const char* what;
        std::vector<CustomTab> tabs;
        int position;
    };
    const State states[] = {
        {"a position below zero",
         {tab("A", Pair, {"a1"}), tab("B", Pair, {"b1"}), tab("C", {}, {"c1"})},
         -7},
        {"a position past the end",
         {tab("A", Pair, {"a1"}), hidden(tab("H", Pair, {"h1"})), tab("B", Pair, {"b1"})},
         99},
        {"a name of 10,000 characters", {tab("A", Pair, {"a1"}), CustomTab{longName, {"/l1"}}}, 1},
        {"1,000 rows", many, 500},
    };
    // The row numbers are not fitted to the states: some name the running-apps row or lie past the
    // end, as 999 does in the small states. Those edits must lose nothing either.
    const std::function<void(RowEditingPart&)> edits[] = {
        [](RowEditingPart& part) { part.splitRow(1); },
        [](RowEditingPart& part) { part.joinSplitRow(0); },
        [](RowEditingPart& part) { part.joinWithNeighbor(1); },
        [](RowEditingPart& part) { part.stackSplitRow(0); },
        [](RowEditingPart& part) { part.placeRowBeside(2, 0, false); },
        [](RowEditingPart& part) { part.placeRowBeside(0, 2, true); },
        [](RowEditingPart& part) { part.combineRow(1, 0); },
        [](RowEditingPart& part) { part.moveRow(0, 999); },
        [](RowEditingPart& part) { part.moveRowBy(2, -1); },
        [](RowEditingPart& part) { part.deleteRow(1); },
        [](RowEditingPart& part) { part.setRowShrunk(true, 0); },
        [](RowEditingPart& part) { part.hideRow(1); },
        [](RowEditingPart& part) { part.showRow(std::nullopt); },
        [](RowEditingPart& part) { part.tidySplitGroups(); },
    };
    // A set ignores order and the row an entry is in, so moves pass and only a vanished or new
    // entry is noticed.
    const auto entries = [this] {
        QSet<QString> all;
        for (const CustomTab& t : needs.stored)
            for (const QString& p : t.paths)
                all.insert(p);
        return all;
    };
    for (const State& s : states) {
        int n = 0;
        for (const auto& edit : edits) {
            SCOPED_TRACE(QStringLiteral("%1, edit %2").arg(s.what).arg(n++).toStdString());
            store().remove(PanelMetrics::runningPairKey);
            start(s.tabs, s.position);
            const QSet<QString> before = entries();
            // The second button is Cancel when rows are combined. With this answer deleteRow has
            // to keep the entries as well.
            test::env().dialogs->answer(platform::DialogService::firstButton + 1);
            edit(part);
            EXPECT_EQ(entries(), before);
            // The position may equal the number of stored rows, which puts the running-apps row
            // last. Starting positions of -7 and 99 have to end up within that range.
            EXPECT_GE(needs.running, 0);
            EXPECT_LE(needs.running, int(needs.stored.size()));
            // Its undo point holds every entry too.
            if (!needs.undoPoints.empty()) {
                undo();
                EXPECT_EQ(entries(), before);
            }
        }
    }
}
