/*
 * Runs row edits as commands and checks what they leave behind: the stored rows, the running-apps
 * row's position and pair setting, the undo and redo stacks, the questions asked and whether the
 * panel is visible. A test puts rows in force with start(), queues an answer where the edit will
 * ask, runs the edit through rowEditing() and compares short summaries of the stored rows and
 * displayed lines. The answer has to be queued first, because the question comes up and is
 * answered while the edit is running. A chosen Show Row item is itself queued, so the scheduler's
 * pending work must run before its result can be seen.
 */
#include "app/StartupPart.h"
#include "platform/SettingsStore.h"
#include "rows/RowEditingPart.h"
#include "rows/RowEditingSupport.h"
#include "tiles/TileNames.h"
#include "tiles/TilesPart.h"

#include <QAction>
#include <QMenu>
#include <functional>
#include <memory>

using namespace rows_test;

namespace {

using Dialogs = test::FakeDialogService;
// Answers name a button by its place in the question: the first one confirms, the next one is
// Cancel, as in the removal question's "Remove", "Cancel".
constexpr int add = platform::DialogService::firstButton;
constexpr int cancel = platform::DialogService::firstButton + 1;
// Neighbouring rows with this same pair identifier share a line; given as the running-apps pair
// setting, it brings that row into the line too.
const QString P = QStringLiteral("P");

// What an edit leaves: the rows as stored, the running-apps position and its
// pair identifier.
struct State {
    // Encoded, so that one comparison covers whatever the encoding writes, not just the fields the
    // summaries print.
    QByteArray tabs;
    int position;
    // Empty when the setting is absent, so an undo that left a value behind where there was none
    // would show as a difference.
    std::optional<QVariant> pair;
    bool operator==(const State&) const = default;
};

} // namespace

struct RowCommands : RowEditing {
    State state() const {
        return {CustomTab::encodeList(c.startup().customTabs), c.startup().runningPosition,
                runningPairSetting()};
    }
    Dialogs& dialogs = *test::env().dialogs;
};

// Each case starts from the same rows: the edit must leave exactly one named step, undo must bring
// back the earlier state and redo the later one, both compared as whole State values.
TEST_F(RowCommands, everyEditWithAnUndoNameIsUndoneAndRedoneExactly) {
    struct Case {
        const char* what;
        std::function<void(QuillomarController&)> edit;
        QString undoName;
    };
    // Two kinds of row number appear here. Line edits take displayed rows, where * is 0 and A is
    // 1, so joinSplitRow(1) acts on the line A+B. Showing and shrinking take stored indices, where
    // A is 0: showRow(5) means F, which is not displayed at all, and setRowShrunk(false, 2) means
    // C, the one shrunk row.
    const Case cases[] = {
        {"join", [](QuillomarController& c) { c.rowEditing().joinSplitRow(1); },
         "Join Into One Row"},
        {"join parts", [](QuillomarController& c) { c.rowEditing().joinWithNeighbor(1); },
         "Join Parts"},
        {"combine", [](QuillomarController& c) { c.rowEditing().combineRow(4, 3); },
         "Add Row to Row"},
        // The running-apps row placed beside a row that has a partner: after
        // the undo it must not stay in their line.
        {"place", [](QuillomarController& c) { c.rowEditing().placeRowBeside(0, 1, true); },
         "Place Side by Side"},
        {"remove", [](QuillomarController& c) { c.rowEditing().deleteRow(0); }, "Remove Row"},
        {"hide", [](QuillomarController& c) { c.rowEditing().hideRow(2); }, "Hide Row"},
        {"show one", [](QuillomarController& c) { c.rowEditing().showRow(5); }, "Show Row"},
        {"show all", [](QuillomarController& c) { c.rowEditing().showRow(std::nullopt); },
         "Show All Rows"},
        {"shrink", [](QuillomarController& c) { c.rowEditing().setRowShrunk(true, 0); },
         "Shrink Row"},
        {"expand", [](QuillomarController& c) { c.rowEditing().setRowShrunk(false, 2); },
         "Expand Row"},
        {"expand all",
         [](QuillomarController& c) { c.rowEditing().setRowShrunk(false, std::nullopt); },
         "Expand All Rows"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A case ends with its edit redone, so a pair setting it wrote is still there, and start()
        // writes that setting only when it is given one. Left in place, it could put the
        // running-apps row in the A+B line of the next case.
        store().remove(QuillomarController::runningPairKey);
        // Displayed: * A+B C D E; hidden F and G.
        start({tab("A", P, {"a1"}), tab("B", P, {"b1"}), shrunk(tab("C")), tab("D"),
               tab("E", {}, {"e1"}), hidden(tab("F")), hidden(tab("G"))},
              0);
        ASSERT_EQ(lines(), "* A+B C D E");
        // Emptied so that the single step counted below can only come from the edit.
        c.startup().undoSnapshots.clear();
        c.startup().redoSnapshots.clear();
        // Removing goes ahead only on the first button, so that answer must be waiting before the
        // edit starts.
        if (QLatin1String(k.what) == QLatin1String("remove"))
            dialogs.answer(add);
        const State before = state();
        k.edit(c);
        const State after = state();
        // An edit that did nothing would also pass the undo and redo comparisons, so a real change
        // is required first.
        ASSERT_NE(after, before);
        ASSERT_EQ(c.startup().undoSnapshots.size(), 1u);
        EXPECT_EQ(c.startup().undoSnapshots.back().what, k.undoName);
        c.undo();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(lines(), "* A+B C D E");
        c.redo();
        EXPECT_EQ(state(), after);
    }
}

TEST_F(RowCommands, editsWithoutAnUndoStepLeaveBothStacksAlone) {
    // The displayed rows are * A+B C. Among the refused edits, 9 lies past the end and -1 before
    // the start, shrinking has no form for all rows, stored row 0 is not hidden, and displayed row
    // 3 is C, which has no partner to join.
    const std::function<void(QuillomarController&)> edits[] = {
        [](QuillomarController& c) { c.rowEditing().splitRow(1); },
        [](QuillomarController& c) { c.rowEditing().stackSplitRow(1); },
        [](QuillomarController& c) { c.rowEditing().moveRowBy(1, 1); },
        [](QuillomarController& c) { c.rowEditing().moveRow(1, 3); },
        [](QuillomarController& c) { c.rowEditing().renameRow(0); },
        [](QuillomarController& c) { c.rowEditing().renameRunningRow(); },
        [](QuillomarController& c) { c.rowEditing().setRunningShrunk(true); },
        // Refused: nothing at all.
        [](QuillomarController& c) { c.rowEditing().hideRow(9); },
        [](QuillomarController& c) { c.rowEditing().deleteRow(-1); },
        [](QuillomarController& c) { c.rowEditing().setRowShrunk(true, std::nullopt); },
        [](QuillomarController& c) { c.rowEditing().showRow(0); },
        [](QuillomarController& c) { c.rowEditing().joinSplitRow(3); },
    };
    int n = 0;
    for (const auto& edit : edits) {
        SCOPED_TRACE(n++);
        start({tab("A", P), tab("B", P), tab("C")}, 0);
        c.startup().undoSnapshots.clear();
        // Undoing this one step moves it to the redo stack. The counts expected after the edit are
        // therefore 0 and 1: a snapshot pushed by the edit would raise the first, and a cleared
        // redo stack would lower the second.
        c.startup().rememberForUndo("Earlier");
        c.undo(); // one step on each stack
        // Needed by the two renames, which ask for a name.
        dialogs.answer(add, QStringLiteral("Work"));
        edit(c);
        ASSERT_EQ(c.startup().undoSnapshots.size(), 0u);
        ASSERT_EQ(c.startup().redoSnapshots.size(), 1u);
        EXPECT_EQ(c.startup().redoSnapshots.back().what, "Earlier");
    }
}

TEST_F(RowCommands, renamingAsksAndKeepsTheOldNameWhenAnsweredBlank) {
    start({tab("A"), tab("B")}, 2);
    struct Case {
        int button;
        QString typed;
        QString stored;
    };
    // The cases build on each other, since the rows are not started anew: the first trims "  Work
    // " to "Work", the blank answer then keeps "Work" rather than going back to "A", and Cancel
    // ignores the typed "Play".
    for (const Case& k : {Case{add, "  Work  ", "Work B"}, Case{add, "   ", "Work B"},
                          Case{cancel, "Play", "Work B"}}) {
        dialogs.answer(k.button, k.typed);
        c.rowEditing().renameRow(0);
        EXPECT_EQ(stored(), k.stored);
        EXPECT_EQ(dialogs.shown().back().title, "Rename row");
        EXPECT_TRUE(c.isPanelVisible()) << "the panel comes back either way";
    }
    // The second question, counted from 0, was asked after the first rename, so its field already
    // holds the new name.
    EXPECT_EQ(dialogs.shown()[1].fieldText, "Work");

    // The running-apps row: stored as a setting, never back to empty.
    dialogs.answer(add, QStringLiteral("Open"));
    c.rowEditing().renameRunningRow();
    EXPECT_EQ(dialogs.shown().back().fieldText, "Running Apps");
    EXPECT_EQ(tiles::runningRowName(platform::SettingsStore::standard()), "Open");
    // An empty answer keeps the last name given, "Open", and does not bring back "Running Apps".
    dialogs.answer(add, QString());
    c.rowEditing().renameRunningRow();
    EXPECT_EQ(tiles::runningRowName(platform::SettingsStore::standard()), "Open");

    // A row that moves while the question is up is renamed where it is now;
    // a row that goes is not renamed at all.
    dialogs.answer(add, QStringLiteral("Later"),
                   [this] { std::swap(c.startup().customTabs[0], c.startup().customTabs[1]); });
    // The question is about "Work" at index 0, but the swap moves that row to index 1 before the
    // answer arrives. Using the old index would have renamed B.
    c.rowEditing().renameRow(0);
    EXPECT_EQ(stored(), "B Later");
    dialogs.answer(add, QStringLiteral("Gone"), [this] { c.startup().customTabs.pop_back(); });
    // Here "Later" is taken away while its question is up, so the answer "Gone" has no row to go
    // to and B keeps its name.
    c.rowEditing().renameRow(1);
    EXPECT_EQ(stored(), "B");
}

TEST_F(RowCommands, removingARowAsksEveryTime) {
    start({tab("A", P), tab("B", P), tab("C")}, 3);
    dialogs.answer(cancel);
    c.rowEditing().deleteRow(0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& asked = dialogs.shown().back();
    EXPECT_EQ(asked.kind, Dialogs::Kind::Alert);
    EXPECT_EQ(asked.title, "Remove the row “A”?");
    EXPECT_EQ(asked.text, "This only removes the row from the switcher. Your apps, folders and "
                          "files on your Mac are not touched.");
    EXPECT_EQ(asked.buttons, (QStringList{"Remove", "Cancel"}));
    // Cancel leaves the rows as they were, and the panel is visible again afterwards.
    EXPECT_EQ(stored(), "A:P B:P C");
    EXPECT_TRUE(c.isPanelVisible());

    // Remove: the partner keeps its identifier and shows as a full row.
    dialogs.answer(add);
    c.rowEditing().deleteRow(0);
    EXPECT_EQ(stored(), "B:P C");
    // The position is the number of stored rows before the running-apps row, so it drops from 3 to
    // 2 when A goes.
    EXPECT_EQ(c.startup().runningPosition, 2);
    EXPECT_EQ(lines(), "B C *");
    c.undo();
    EXPECT_EQ(stored(), "A:P B:P C");

    // The rows are replaced while asked: the row is found by its name again.
    dialogs.answer(add, std::nullopt,
                   [this] { c.startup().customTabs.erase(c.startup().customTabs.begin()); });
    // Index 1 is B when the question comes up. With A erased meanwhile, B is at 0 and C at 1, so
    // removing by the old index would have taken C.
    c.rowEditing().deleteRow(1);
    EXPECT_EQ(stored(), "C");
    dialogs.answer(add, std::nullopt, [this] { c.startup().customTabs.clear(); });
    // No row is left by the time of the answer, so the old index 0 must not be used.
    c.rowEditing().deleteRow(0);
    EXPECT_EQ(stored(), "");
}

TEST_F(RowCommands, shrinkingTakesTheWholeLineButNotTheRunningAppsRow) {
    start({tab("A", P), hidden(tab("H", P)), tab("B", P), tab("C")}, 0, QVariant(P));
    ASSERT_EQ(lines(), "*+A+B C");
    // Index 2 is B in the stored rows. Every row of its line gets shrunk, the hidden H included,
    // while C on the next line does not.
    c.rowEditing().setRowShrunk(true, 2);
    EXPECT_EQ(stored(), "A:P_ (H:P_) B:P_ C");
    EXPECT_FALSE(PanelMetrics::read(platform::SettingsStore::standard()).runningRowShrunk());
    // Any part of the line will do: naming A expands B and H as well.
    c.rowEditing().setRowShrunk(false, 0);
    EXPECT_EQ(stored(), "A:P (H:P) B:P C");
    EXPECT_EQ(c.startup().undoSnapshots.back().what, "Expand Row");

    // The running-apps row has a setting of its own for this, and the displayed row has to follow
    // it.
    c.rowEditing().setRunningShrunk(true);
    EXPECT_TRUE(PanelMetrics::read(platform::SettingsStore::standard()).runningRowShrunk());
    EXPECT_TRUE(c.rows[0].isShrunk);
}

TEST_F(RowCommands, theShowRowMenuListsHiddenRowsAndExpandAll) {
    auto menuOf = [this] {
        // Made without a parent, so the pointer here owns the menu and frees it after each
        // listing.
        auto menu = std::unique_ptr<QMenu>(c.rowEditing().makeShowRowMenu(nullptr));
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                out << "-";
            else
                out << a->text() + (a->isEnabled() ? "" : " (off)") +
                           (a->data().isValid() ? " =" + a->data().toString() : "");
        }
        return out;
    };
    start({tab("A")}, 1);
    EXPECT_EQ(menuOf(), QStringList{"No Hidden Rows (off)"});
    // One shrunk row is enough for the expand item, even when it is the running-apps row, and the
    // next menu made already has it.
    store().set(QuillomarController::runningShrunkKey, true);
    EXPECT_EQ(menuOf(), (QStringList{"No Hidden Rows (off)", "-", "Expand All Shrunk Rows"}));
    store().remove(QuillomarController::runningShrunkKey);
    start({hidden(tab("H1")), tab("A"), hidden(tab("H2"))}, 3);
    // The data are stored indices, not places in the menu: H2 is the second item but carries 2,
    // because A lies between.
    EXPECT_EQ(menuOf(), (QStringList{"H1 =0", "H2 =2", "-", "Show All Rows"}));
}

TEST_F(RowCommands, aShowRowItemShowsTheRowItNamesOrEveryHiddenRow) {
    struct Case {
        const char* what;
        QVariant data;
        QString stored;
    };
    // Only a number picks out a row. The text "2" counts as no index, so it shows every hidden row
    // just as missing data does, whereas a number that fits no hidden row shows none.
    const Case cases[] = {
        {"its index", QVariant(2), "(H1) A H2"},
        {"no data", QVariant(), "H1 A H2"},
        {"text", QVariant(QStringLiteral("2")), "H1 A H2"},
        {"out of range", QVariant(7), "(H1) A (H2)"},
        {"negative", QVariant(-1), "(H1) A (H2)"},
        {"a row that is not hidden", QVariant(1), "(H1) A (H2)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        start({hidden(tab("H1")), tab("A"), hidden(tab("H2"))}, 3);
        // Hidden first, so that finding the panel visible at the end proves the command showed it.
        c.dismiss();
        c.rowEditing().showRowChosen(k.data);
        EXPECT_EQ(stored(), "(H1) A (H2)") << "queued, not at once";
        test::env().scheduler->runPending();
        EXPECT_EQ(stored(), k.stored);
        EXPECT_TRUE(c.isPanelVisible()) << "the panel is shown first";
    }

    // Showing the panel first replaced the rows: the row is found by name.
    start({hidden(tab("H1")), tab("A"), hidden(tab("H2"))}, 3);
    c.rowEditing().showRowChosen(QVariant(2));
    // Erasing A moves H2 from index 2 to 1 while the command waits, yet H2 is still the row that
    // gets shown.
    c.startup().customTabs.erase(c.startup().customTabs.begin() + 1);
    test::env().scheduler->runPending();
    EXPECT_EQ(stored(), "(H1) H2");
    c.rowEditing().showRowChosen(QVariant(0));
    // H1, the row chosen, is gone before the command runs; H2 was already shown by the step
    // before.
    c.startup().customTabs.erase(c.startup().customTabs.begin());
    test::env().scheduler->runPending();
    EXPECT_EQ(stored(), "H2") << "a row that no longer resolves is not shown";
}

TEST_F(RowCommands, expandAllShowsThePanelAndExpandsEveryRow) {
    start({shrunk(tab("A")), shrunk(tab("B")), tab("C")}, 3);
    // The running-apps row is not among the stored rows, so its shrunk state is set here, and
    // checked below, apart from theirs.
    store().set(QuillomarController::runningShrunkKey, true);
    c.dismiss();
    c.rowEditing().expandAllRowsChosen();
    test::env().scheduler->runPending();
    EXPECT_TRUE(c.isPanelVisible());
    EXPECT_EQ(stored(), "A B C");
    EXPECT_FALSE(PanelMetrics::read(platform::SettingsStore::standard()).runningRowShrunk());
    EXPECT_EQ(c.startup().undoSnapshots.back().what, "Expand All Rows");
}
