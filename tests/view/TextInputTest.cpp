/*
 * Checks the view as a text-input client: input method events, the caret and marked text it
 * reports, and the edit commands and shortcuts it passes on. A host that logs its calls in order
 * stands behind the view, and the tests compare the whole log, so an extra, missing or swapped
 * call fails. What the view reports is read from the host at the time of asking, which is why the
 * tests change the host's fields between questions without telling the view.
 */
#include "view/SwitcherView.h"
#include "view/ViewFakes.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

using test::sendInput;

// Records what the text-input side and the edit commands reach.
class InputHost : public test::RecordingHost {
public:
    // Appended to in call order, so comparing the list also checks the order.
    QStringList ops;
    // Set by the tests alone: setMarkedSearchText logs its text without storing it here, so an
    // event does not change what the view later reads back.
    QString marked;
    // In screen coordinates. Left null, it stands for no caret.
    QRect caret;
    QString markedSearchText() const override { return marked; }
    void commitTyped(const QString& t) override { ops << "commit " + t; }
    // An empty text still logs "mark ", which keeps clearing the composition apart from not
    // calling at all.
    void setMarkedSearchText(const QString& t) override { ops << "mark " + t; }
    QRect searchCaretScreenRect() const override { return caret; }
    void undo() override { ops << "undo"; }
    void redo() override { ops << "redo"; }
    void cutSearch() override { ops << "cut"; }
    void copySearch() override { ops << "copy"; }
    void pasteIntoSearch() override { ops << "paste"; }
    void selectAllSearch() override { ops << "select all"; }
};

TEST(TextInput, inputMethodEventsCommitFirstThenCompose) {
    struct Case {
        QString preedit, commit;
        // The replacement range as the input method gives it, counted from the start of the
        // composed text. The case with -3 and 2 asks to replace earlier text, and the view is to
        // commit without acting on that.
        int replaceFrom, replaceLength;
        QStringList ops;
    };
    // An empty preedit leads to a mark call when nothing is committed either. With a commit, as
    // for the finished letter, the commit stands alone. When both are present, the commit comes
    // first, so the new composition follows the committed text.
    const std::vector<Case> cases = {
        {"\u00b4", "", 0, 0, {"mark \u00b4"}},   // a dead key composing
        {"", "\u00e9", 0, 0, {"commit \u00e9"}}, // and its letter
        {"\u306b", "\u65e5\u672c", 0, 0, {"commit \u65e5\u672c", "mark \u306b"}},
        {"", "x", -3, 2, {"commit x"}},              // the range is not ours
        {"", "", 0, 0, {"mark "}},                   // composing given up
        {"", "a\nb\r\n", 0, 0, {"commit a\nb\r\n"}}, // cleaned by the field
    };
    for (const Case& c : cases) {
        // A fresh host and view for each case, so no log or composition carries over.
        InputHost host;
        SwitcherView view(platform::services::current(), &host, &host);
        sendInput(view, c.preedit, c.commit, c.replaceFrom, c.replaceLength);
        EXPECT_EQ(host.ops, c.ops) << c.preedit.toStdString() << "|" << c.commit.toStdString();
    }
}

TEST(TextInput, theInputMethodIsToldTheCaretAndNoText) {
    InputHost host;
    SwitcherView view(platform::services::current(), &host, &host);
    view.resize(400, 200);
    view.move(30, 40);
    view.show();
    EXPECT_TRUE(view.testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(view.inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect()) << "no caret";
    // Taken after show(), when the window has its place, so the caret below lies at a known offset
    // from the view's corner.
    const QPoint origin = view.mapToGlobal(QPoint(0, 0));
    host.caret = QRect(origin + QPoint(120, 8), QSize(2, 20));
    // The host speaks in screen coordinates and the input method expects the widget's own, so the
    // view has to take its origin off again: (120, 8) remains and the size is unchanged.
    EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect(120, 8, 2, 20));
    host.marked = "ab";
    // Even with two letters marked, the positions stay 0 and the surrounding text empty: the input
    // method learns nothing of the search text.
    EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorPosition).toInt(), 0);
    EXPECT_EQ(view.inputMethodQuery(Qt::ImAnchorPosition).toInt(), 0);
    EXPECT_EQ(view.inputMethodQuery(Qt::ImSurroundingText).toString(), "");
}

TEST(TextInput, theMarkedRangeCountsUtf16Units) {
    InputHost host;
    SwitcherView view(platform::services::current(), &host, &host);
    // A start of -1 means that nothing is marked. It differs from a range at 0, which is where
    // marked text starts.
    const std::pair<qsizetype, qsizetype> notFound{-1, 0};
    EXPECT_EQ(view.markedRange(), notFound);
    EXPECT_FALSE(view.hasMarkedText());
    host.marked = "ne\u0301"; // two letters and a combining accent
    // The accent counts as a unit of its own although it shares a letter's place on screen: n, e
    // and the accent make 3.
    EXPECT_EQ(view.markedRange(), (std::pair<qsizetype, qsizetype>{0, 3}));
    EXPECT_TRUE(view.hasMarkedText());
    host.marked = "\U0001F600";
    // One character outside the basic plane takes a surrogate pair, hence a length of 2.
    EXPECT_EQ(view.markedRange(), (std::pair<qsizetype, qsizetype>{0, 2}));
}

TEST(TextInput, withTheControllerGoneNothingIsCalledAndNothingIsMarked) {
    auto host = std::make_unique<InputHost>();
    // With the host alive this would give the range 0, 1. Its absence below therefore comes from
    // the host being gone.
    host->marked = "x";
    SwitcherView view(platform::services::current(), host.get(), host.get());
    host.reset();
    sendInput(view, "a", "b"); // nothing to call, and no crash
    EXPECT_FALSE(view.hasMarkedText());
    EXPECT_EQ(view.markedRange(), (std::pair<qsizetype, qsizetype>{-1, 0}));
    EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect());
    // The command counts as handled even without a host, so the caller does not look for another
    // taker.
    EXPECT_TRUE(view.performEdit(EditCommand::undo)) << "taken, doing nothing";
}

TEST(TextInput, editCommandsReachTheirOperation) {
    InputHost host;
    SwitcherView view(platform::services::current(), &host, &host);
    // The log is compared once after the loop, so this order must match that of the expected list.
    for (EditCommand command : {EditCommand::undo, EditCommand::redo, EditCommand::cut,
                                EditCommand::copy, EditCommand::paste, EditCommand::selectAll})
        EXPECT_TRUE(view.performEdit(command));
    EXPECT_EQ(host.ops, (QStringList{"undo", "redo", "cut", "copy", "paste", "select all"}));
}

TEST(TextInput, theViewClaimsKeysBeforeShortcutsExceptTheEditOnes) {
    InputHost host;
    SwitcherView view(platform::services::current(), &host, &host);
    auto claimed = [&](int key, Qt::KeyboardModifiers mods) {
        // Qt sends this event before it matches shortcuts. If the widget accepts it, the key
        // arrives as an ordinary press; if not, a shortcut may take it.
        QKeyEvent e(QEvent::ShortcutOverride, key, mods);
        // Events start out accepted, so without this an untouched event would look claimed.
        e.ignore();
        QApplication::sendEvent(&view, &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(claimed(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_FALSE(claimed(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(claimed(Qt::Key_V, Qt::ControlModifier));
    // Control alone does not decide it: a combination that is no edit command is claimed, so an
    // application shortcut can't take it from the view.
    EXPECT_TRUE(claimed(Qt::Key_R, Qt::ControlModifier));
    EXPECT_TRUE(claimed(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(claimed(Qt::Key_A, Qt::NoModifier));
}

} // namespace
