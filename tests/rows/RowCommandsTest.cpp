#include "rows/RowEditingPart.h"
#include "rows/RowEditingSupport.h"
#include "tiles/TileNames.h"

#include <QAction>
#include <QMenu>
#include <functional>
#include <memory>

using namespace rows_test;

namespace {

using Dialogs = test::FakeDialogService;
constexpr int add = platform::DialogService::firstButton;
constexpr int cancel = platform::DialogService::firstButton + 1;
const QString P = QStringLiteral("P");

// What an edit leaves: the rows as stored, the running-apps position and its
// pair identifier.
struct State {
    QByteArray tabs;
    int position;
    std::optional<QVariant> pair;
    bool operator==(const State&) const = default;
};

} // namespace

struct RowCommands : RowEditing {
    State state() const {
        return {CustomTab::encodeList(needs.stored), needs.running, runningPairSetting()};
    }
    Dialogs& dialogs = *test::env().dialogs;
};

// Undoing gives back what the undo point held: it is taken once, named, and
// before the rows change.
TEST_F(RowCommands, everyEditWithAnUndoNameTakesOneUndoPointBeforeItChangesTheRows) {
    for (const UndoableEdit& k : undoableEdits()) {
        SCOPED_TRACE(k.what);
        store().remove(PanelMetrics::runningPairKey);
        start(undoableRows(), 0);
        ASSERT_EQ(lines(), "* A+B C D E");
        if (QLatin1String(k.what) == QLatin1String("remove"))
            dialogs.answer(add);
        const State before = state();
        k.edit(part);
        ASSERT_NE(state(), before);
        ASSERT_EQ(needs.undoPoints.size(), 1u);
        EXPECT_EQ(needs.undoPoints.back().what, k.undoName);
        EXPECT_EQ(CustomTab::encodeList(needs.undoPoints.back().rows), before.tabs);
        EXPECT_EQ(needs.undoPoints.back().running, before.position);
        const qsizetype stored = needs.calls.indexOf(QStringLiteral("storeRows"));
        ASSERT_GE(stored, 0);
        EXPECT_LT(needs.calls.indexOf(QStringLiteral("rememberRowEdit ") + k.undoName), stored);
    }
}

TEST_F(RowCommands, editsWithoutAnUndoStepTakeNoUndoPoint) {
    const std::function<void(RowEditingPart&)> edits[] = {
        [](RowEditingPart& part) { part.splitRow(1); },
        [](RowEditingPart& part) { part.stackSplitRow(1); },
        [](RowEditingPart& part) { part.moveRowBy(1, 1); },
        [](RowEditingPart& part) { part.moveRow(1, 3); },
        [](RowEditingPart& part) { part.renameRow(0); },
        [](RowEditingPart& part) { part.renameRunningRow(); },
        [](RowEditingPart& part) { part.setRunningShrunk(true); },
        // Refused: nothing at all.
        [](RowEditingPart& part) { part.hideRow(9); },
        [](RowEditingPart& part) { part.deleteRow(-1); },
        [](RowEditingPart& part) { part.setRowShrunk(true, std::nullopt); },
        [](RowEditingPart& part) { part.showRow(0); },
        [](RowEditingPart& part) { part.joinSplitRow(3); },
    };
    int n = 0;
    for (const auto& edit : edits) {
        SCOPED_TRACE(n++);
        start({tab("A", P), tab("B", P), tab("C")}, 0);
        needs.names = {QStringLiteral("Work")};
        edit(part);
        EXPECT_TRUE(needs.undoPoints.empty()) << needs.calls.join(", ").toStdString();
    }
}

TEST_F(RowCommands, renamingAsksAndKeepsTheOldNameWhenAnsweredBlank) {
    start({tab("A"), tab("B")}, 2);
    // The prompt answers a trimmed name, or none when blank or cancelled.
    struct Case {
        std::optional<QString> answered;
        QString stored;
    };
    for (const Case& k : {Case{"Work", "Work B"}, Case{std::nullopt, "Work B"}}) {
        needs.names = {k.answered};
        needs.showing = false;
        part.renameRow(0);
        EXPECT_EQ(stored(), k.stored);
        EXPECT_EQ(needs.asked.back().title, "Rename row");
        EXPECT_TRUE(needs.showing) << "the panel comes back either way";
    }
    EXPECT_EQ(needs.asked[0].initial, "A");
    EXPECT_EQ(needs.asked[1].initial, "Work");

    // The running-apps row: stored as a setting, never back to empty.
    needs.names = {QStringLiteral("Open")};
    part.renameRunningRow();
    EXPECT_EQ(needs.asked.back().initial, "Running Apps");
    EXPECT_EQ(tiles::runningRowName(store()), "Open");
    needs.names = {std::nullopt};
    part.renameRunningRow();
    EXPECT_EQ(needs.asked.back().initial, "Open");
    EXPECT_EQ(tiles::runningRowName(store()), "Open");

    // A row that moves while the question is up is renamed where it is now;
    // a row that goes is not renamed at all.
    needs.names = {QStringLiteral("Later")};
    needs.whileAsked = [](FakeRowsNeeds& n) { std::swap(n.stored[0], n.stored[1]); };
    part.renameRow(0);
    EXPECT_EQ(stored(), "B Later");
    needs.names = {QStringLiteral("Gone")};
    needs.whileAsked = [](FakeRowsNeeds& n) { n.stored.pop_back(); };
    part.renameRow(1);
    EXPECT_EQ(stored(), "B");
}

TEST_F(RowCommands, removingARowAsksEveryTime) {
    start({tab("A", P), tab("B", P), tab("C")}, 3);
    dialogs.answer(cancel);
    part.deleteRow(0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& asked = dialogs.shown().back();
    EXPECT_EQ(asked.kind, Dialogs::Kind::Alert);
    EXPECT_EQ(asked.title, "Remove the row “A”?");
    EXPECT_EQ(asked.text, "This only removes the row from the switcher. Your apps, folders and "
                          "files on your Mac are not touched.");
    EXPECT_EQ(asked.buttons, (QStringList{"Remove", "Cancel"}));
    EXPECT_EQ(stored(), "A:P B:P C");
    EXPECT_TRUE(needs.showing);

    // Remove: the partner keeps its identifier and shows as a full row.
    dialogs.answer(add);
    part.deleteRow(0);
    EXPECT_EQ(stored(), "B:P C");
    EXPECT_EQ(needs.running, 2);
    EXPECT_EQ(lines(), "B C *");
    ASSERT_EQ(needs.undoPoints.size(), 1u);
    EXPECT_EQ(needs.undoPoints.back().what, "Remove Row");
    undo();
    EXPECT_EQ(stored(), "A:P B:P C");

    // The rows are replaced while asked: the row is found by its name again.
    dialogs.answer(add, std::nullopt, [this] { needs.stored.erase(needs.stored.begin()); });
    part.deleteRow(1);
    EXPECT_EQ(stored(), "C");
    dialogs.answer(add, std::nullopt, [this] { needs.stored.clear(); });
    part.deleteRow(0);
    EXPECT_EQ(stored(), "");
}

TEST_F(RowCommands, shrinkingTakesTheWholeLineButNotTheRunningAppsRow) {
    start({tab("A", P), hidden(tab("H", P)), tab("B", P), tab("C")}, 0, QVariant(P));
    ASSERT_EQ(lines(), "*+A+B C");
    part.setRowShrunk(true, 2);
    EXPECT_EQ(stored(), "A:P_ (H:P_) B:P_ C");
    EXPECT_FALSE(needs.runningShrunk);
    EXPECT_FALSE(needs.rows[0].isShrunk);
    part.setRowShrunk(false, 0);
    EXPECT_EQ(stored(), "A:P (H:P) B:P C");
    EXPECT_EQ(needs.undoPoints.back().what, "Expand Row");

    part.setRunningShrunk(true);
    EXPECT_EQ(store().object(PanelMetrics::runningShrunkKey), QVariant(true));
    EXPECT_TRUE(needs.runningShrunk);
    EXPECT_TRUE(needs.rows[0].isShrunk);
}

TEST_F(RowCommands, theShowRowMenuListsHiddenRowsAndExpandAll) {
    auto menuOf = [this] {
        auto menu = std::unique_ptr<QMenu>(part.makeShowRowMenu(nullptr));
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
    // As the panel reads the setting again when it changes.
    store().set(PanelMetrics::runningShrunkKey, true);
    rebuildLines(needs);
    EXPECT_EQ(menuOf(), (QStringList{"No Hidden Rows (off)", "-", "Expand All Shrunk Rows"}));
    store().remove(PanelMetrics::runningShrunkKey);
    start({hidden(tab("H1")), tab("A"), hidden(tab("H2"))}, 3);
    EXPECT_EQ(menuOf(), (QStringList{"H1 =0", "H2 =2", "-", "Show All Rows"}));
}

TEST_F(RowCommands, aShowRowItemShowsTheRowItNamesOrEveryHiddenRow) {
    struct Case {
        const char* what;
        QVariant data;
        QString stored;
    };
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
        needs.showing = false;
        part.showRowChosen(k.data);
        EXPECT_EQ(stored(), "(H1) A (H2)") << "queued, not at once";
        test::env().scheduler->runPending();
        EXPECT_EQ(stored(), k.stored);
        EXPECT_TRUE(needs.showing) << "the panel is shown first";
    }

    // Showing the panel first replaced the rows: the row is found by name.
    start({hidden(tab("H1")), tab("A"), hidden(tab("H2"))}, 3);
    part.showRowChosen(QVariant(2));
    needs.stored.erase(needs.stored.begin() + 1);
    test::env().scheduler->runPending();
    EXPECT_EQ(stored(), "(H1) H2");
    part.showRowChosen(QVariant(0));
    needs.stored.erase(needs.stored.begin());
    test::env().scheduler->runPending();
    EXPECT_EQ(stored(), "H2") << "a row that no longer resolves is not shown";
}

TEST_F(RowCommands, expandAllShowsThePanelAndExpandsEveryRow) {
    start({shrunk(tab("A")), shrunk(tab("B")), tab("C")}, 3);
    store().set(PanelMetrics::runningShrunkKey, true);
    rebuildLines(needs);
    ASSERT_TRUE(needs.runningShrunk);
    needs.showing = false;
    part.expandAllRowsChosen();
    test::env().scheduler->runPending();
    EXPECT_TRUE(needs.showing);
    EXPECT_EQ(stored(), "A B C");
    EXPECT_EQ(store().object(PanelMetrics::runningShrunkKey), QVariant(false));
    EXPECT_FALSE(needs.runningShrunk);
    ASSERT_EQ(needs.undoPoints.size(), 1u);
    EXPECT_EQ(needs.undoPoints.back().what, "Expand All Rows");
}
