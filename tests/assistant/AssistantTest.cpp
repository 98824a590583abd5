// The assistant's requests on fakes: a model that answers when told, the
// scheduler's virtual time and needs that record what they were asked.
#include "assistant/Assistant.h"

#include "assistant/AIWriterWindow.h"
#include "assistant/AssistantPart.h"
#include "assistant/RewriteWindow.h"
#include "language/HereWordings.h"
#include "language/Languages.h"
#include "model/PanelShowing.h"
#include "support/LabelFit.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using A = AIPlan::Action;
using Availability = platform::LanguageModel::Availability;

namespace {

// Stands in for both interfaces the assistant's side talks to, so one object can be passed twice
// to AssistantPart. What is asked of it lands in lists that the tests read afterwards; calls keeps
// the order across different methods.
class FakeNeeds final : public AssistantNeeds, public PanelShowing {
public:
    QObject owning;
    QString text;
    QStringList statuses;
    QStringList calls;
    QList<AIPlan> carried;
    // The positions matter: a row's index here is what customIndexForRowNamed returns and what
    // deleteRow is expected to receive, so "Ideas" is row 1.
    QStringList rows{"Work", "Ideas", "Studio"};
    QStringList workspaces{"Home"};

    QObject* owner() override { return &owning; }
    QString searchText() const override { return text; }
    void setStatus(const QString& s) override { statuses << s; }
    void layoutFooter() override { calls << "layoutFooter"; }
    // The window position tests reckon from this frame: its middle is at x = 100 + 800 / 2 = 500
    // and its top at y = 100.
    std::optional<QRect> panelFrame() const override { return QRect(100, 100, 800, 400); }
    bool showsSearchBar() const override { return !text.isEmpty(); }
    void clearSearch(bool keepOpen) override {
        // The bool is written as a number, so clearing without keeping the search open is recorded
        // as "clearSearch 0". The text is emptied as well, so a later searchText call sees an
        // empty field.
        calls << QStringLiteral("clearSearch %1").arg(keepOpen);
        text.clear();
    }
    void dismiss() override { calls << "dismiss"; }
    // These calls belong to the interface but the part is not expected to make them, so each one
    // fails the test that caused it. ADD_FAILURE does not stop the test, which is why a value is
    // still returned here.
    bool panelShowing() const override {
        ADD_FAILURE() << "the part asks whether the panel shows";
        return false;
    }
    void putPanelAway() override { ADD_FAILURE() << "the part puts the panel away"; }
    void bringProgramForward() override { ADD_FAILURE() << "the part brings the program forward"; }
    void stepPanelAside() override { ADD_FAILURE() << "the part steps the panel aside"; }
    void showPanel() override { calls << "showPanel"; }
    // What the user types into a dialog's field; none: the dialog is cancelled.
    std::optional<QString> typing;
    int askForText(const platform::AlertSpec& alert, QString& fieldText) override {
        calls << "ask " + alert.message;
        if (!typing)
            return platform::DialogService::firstButton + 1;
        fieldText = *typing;
        return platform::DialogService::firstButton;
    }
    void alert(const QString& title, const QString&) override { calls << "alert " + title; }
    void deleteRow(int index) override { calls << QStringLiteral("deleteRow %1").arg(index); }
    std::optional<int> customIndexForRowNamed(const QString& words) const override {
        // The match is exact, including case, and the first of equal names wins. A name that is
        // not in the list gives no index, which the assistant turns into its "no row called" hint.
        const qsizetype at = rows.indexOf(words);
        return at < 0 ? std::nullopt : std::optional<int>(int(at));
    }
    std::optional<QString> workspaceIDNamed(const QString& words) const override {
        return workspaces.contains(words) ? std::optional<QString>("id-" + words) : std::nullopt;
    }
    // The two levels of optional tell three answers apart. An empty outer value means the word is
    // no color, as with "teal"; a set outer value with an empty inner one means "none", a valid
    // request to take the color away; "blue" gives the stored name "Blue".
    std::optional<std::optional<QString>> rowColorName(const QString& word) const override {
        if (word == "none")
            return std::optional<QString>();
        if (word == "blue")
            return std::optional<QString>("Blue");
        return std::nullopt;
    }
    // Records the plan for its contents and the call for its place among the others.
    void carryOut(const AIPlan& plan) override {
        carried << plan;
        calls << "carryOut";
    }
};

class AssistantTest : public ::testing::Test {
protected:
    // The model is shared through the test environment, so its availability is set anew before
    // each test; a test for an unavailable model changes it afterwards.
    void SetUp() override { model().state = Availability::ready; }
    // The windows are reached through a static current(), so one left open would still be found by
    // the next test.
    void TearDown() override {
        if (RewriteWindow* w = RewriteWindow::current())
            delete w;
        if (AIWriterWindow* w = AIWriterWindow::current())
            delete w;
    }
    test::FakeLanguageModel& model() { return *test::env().languageModel; }
    // Builds a complete answer with plain values, then swaps in the extras, written as name=value
    // pairs with semicolons between them. Values are raw JSON, so a string needs its own quotes, a
    // value cannot contain a semicolon, and a name must be one of the plain fields.
    QByteArray planJson(const QString& action, const QString& extra = QString()) {
        QString fields = QStringLiteral(
            "\"rowCount\":1,\"rowNames\":[],\"items\":[],\"textToRewrite\":\"\",\"style\":\"\","
            "\"targetRow\":\"\",\"newName\":\"\",\"color\":\"\",\"workspace\":\"\",\"language\":"
            "\"\"");
        // The extra fields replace the plain ones of the same name.
        for (const QString& pair : extra.split(u';', Qt::SkipEmptyParts)) {
            const QString name = pair.section(u'=', 0, 0);
            const QString value = pair.section(u'=', 1);
            const qsizetype at = fields.indexOf("\"" + name + "\":");
            // A field ends where the next comma and quote begin, or at the end of the text. For
            // "rowCount=3" the match starts at 0 and ends before the comma ahead of "rowNames", so
            // only "rowCount":1 is replaced. Starting at at + 1 keeps the search inside the field.
            const qsizetype end = fields.indexOf(QRegularExpression(",\"|$"), at + 1);
            fields.replace(at, end - at, "\"" + name + "\":" + value);
        }
        return ("{\"action\":\"" + action + "\"," + fields + "}").toUtf8();
    }
    // Types the text, presses Return and lets the model answer with a plan.
    void request(const QString& text, const QByteArray& answer) {
        // The field must hold the same text as the request, because an answer is dropped when the
        // search text has changed in the meantime.
        needs.text = text;
        assistant.askAI(text);
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_TRUE(model().answer(QString::fromUtf8(answer)));
    }

    // Members are built in this order and destroyed in reverse, so the needs and the state exist
    // before the assistant that is given them and outlast it.
    FakeNeeds needs;
    AssistantState state;
    Assistant assistant{needs, state, platform::services::current()};
};

TEST_F(AssistantTest, UnavailableModelSaysWhyAndChangesNothing) {
    const std::pair<Availability, QString> cases[] = {
        {Availability::notEnabled, "Quillomar AI needs Apple Intelligence: System Settings › "
                                   "Apple Intelligence & Siri"},
        {Availability::notReady,
         QStringLiteral("Apple Intelligence is still getting ready — try again a little later")},
        {Availability::notSupported,
         QStringLiteral("This Mac can’t run Apple Intelligence, which Quillomar AI uses")},
    };
    for (const auto& [availability, message] : cases) {
        model().state = availability;
        // A plan already waiting must survive the refused request, so one is put there before each
        // try.
        state.aiPending = AIPlan{.action = A::hideRow, .targetRow = "Work"};
        assistant.askAI("create 2 rows");
        EXPECT_EQ(needs.statuses.last(), message);
        EXPECT_TRUE(state.aiPending);
        EXPECT_FALSE(state.aiThinking);
        // The writer goes through the same check: it gives the same message and opens no window.
        assistant.openWriter("some text");
        EXPECT_EQ(needs.statuses.last(), message);
        EXPECT_EQ(AIWriterWindow::current(), nullptr);
    }
    // The refusal comes before the model is asked, not from a failed call.
    EXPECT_TRUE(model().calls.empty());
}

TEST_F(AssistantTest, QuestionsAreAnsweredInTheResultWindow) {
    // The wording reads as a question and begins with no request verb, so it goes straight to the
    // answering chat without a plan being made first.
    needs.text = "what is a tempo map?";
    assistant.askAI(needs.text);
    ASSERT_EQ(model().calls.size(), 1u);
    EXPECT_TRUE(model().calls[0]->chat.instructions.startsWith("You answer"));
    EXPECT_EQ(model().calls[0]->chat.prompt, "what is a tempo map?");
    EXPECT_TRUE(state.aiThinking);
    EXPECT_EQ(needs.statuses.last(), QStringLiteral("✨ Thinking…"));

    // The answer arrives with blank lines and spaces around it; the window must show it trimmed.
    model().answer("\n\n  A tempo map is …  \n");
    EXPECT_FALSE(state.aiThinking);
    EXPECT_EQ(needs.statuses.last(), QStringLiteral("✨ Done — see the Quillomar AI window"));
    RewriteWindow* window = RewriteWindow::current();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->textView()->toPlainText(), QStringLiteral("A tempo map is …"));
    // Only an answer to a question gets the button for searching the web; the results of writing
    // tasks have none.
    ASSERT_NE(window->searchButton(), nullptr);
    // Plain text keeps markup in the note from being rendered; it shows as the characters
    // themselves.
    EXPECT_EQ(window->note()->textFormat(), Qt::PlainText);

    // Searching the web closes the window, then the panel, then opens the page.
    window->searchWebClicked();
    EXPECT_EQ(RewriteWindow::current(), nullptr);
    EXPECT_EQ(needs.calls.last(), "dismiss");
    ASSERT_EQ(test::env().launcher->opened.size(), 1u);
    // Comparing the decoded query keeps the test independent of how spaces and the question mark
    // are escaped in the address.
    EXPECT_EQ(test::env().launcher->opened.front().query(QUrl::FullyDecoded),
              "q=what is a tempo map?");
}

TEST_F(AssistantTest, ARequestVerbGoesToInterpretationAndAPlanIsCarriedOut) {
    // The model's answer says only rowCount 3. The split parts are not in its form, so they must
    // come from the typed word "split" together with the count, and the note then speaks of one
    // row with 3 parts.
    request("create 3 split rows", planJson("createRows", "rowCount=3"));
    EXPECT_TRUE(model().calls[0]->chat.instructions.startsWith("You help people use Quillomar"));
    ASSERT_EQ(needs.carried.size(), 1);
    EXPECT_EQ(needs.carried[0].splitParts, 3);
    EXPECT_EQ(state.doneNote, QStringLiteral("Done: Create a split row with 3 parts side by side"));
    EXPECT_FALSE(state.aiThinking);

    // "rewrite this?" looks like a question but begins with a request verb.
    needs.text = "rewrite this?";
    assistant.askAI(needs.text);
    EXPECT_TRUE(model().calls.back()->chat.instructions.startsWith("You help people use"));
}

TEST_F(AssistantTest, AnAnswerAfterTheTextChangedActsOnNothing) {
    needs.text = "create 2 rows";
    assistant.askAI(needs.text);
    // The comparison is with the field as it stands when the answer arrives, so a single added
    // letter is enough to drop the plan.
    needs.text = "create 2 rowsx";
    model().answer(QString::fromUtf8(planJson("createRows", "rowCount=2")));
    EXPECT_TRUE(needs.carried.isEmpty());
    EXPECT_TRUE(state.aiThinking); // the search field clears it with the change
}

TEST_F(AssistantTest, CancellingEndsTheCallAndDropsItsResult) {
    needs.text = "create 2 rows";
    assistant.askAI(needs.text);
    ASSERT_TRUE(state.aiTask);
    // Cancelling through the handle in the state reaches the model's own call, after which the
    // fake has no open call and answer returns false.
    state.aiTask->cancel();
    EXPECT_TRUE(model().calls[0]->cancelled);
    EXPECT_FALSE(model().answer(QString::fromUtf8(planJson("createRows"))));
    // A new request cancels the one before.
    assistant.askAI(needs.text);
    assistant.askAI(needs.text);
    // Call 0 was cancelled by hand above; of the two new ones, call 1 gives way to call 2, so one
    // request at a time stays alive.
    EXPECT_TRUE(model().calls[1]->cancelled);
    EXPECT_FALSE(model().calls[2]->cancelled);
}

TEST_F(AssistantTest, AFailedOrUndecodablePlanSaysSo) {
    // An empty optional is a call that failed; the other two are answers that arrive but do not
    // decode. The user sees the same message for each, and the thinking state must end.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>("{\"action\":\"Unknown\"}"),
          std::optional<QString>("not json")}) {
        needs.text = "create 2 rows";
        assistant.askAI(needs.text);
        model().answer(answer);
        EXPECT_EQ(needs.statuses.last(),
                  QStringLiteral("Quillomar AI couldn’t do that — try saying it another way"));
        EXPECT_FALSE(state.aiThinking);
    }
}

// The checks run before a plan is carried out, and the first thing missing decides the hint: a row
// name that is empty, then one that matches no row, then what the action itself needs. Hiding is
// the exception in this table: "Whatever" matches no row and the plan still goes through.
TEST_F(AssistantTest, PlanChecksAndTheirHints) {
    struct Case {
        AIPlan plan;
        QString hint; // empty: carried out
    } cases[] = {
        {{.action = A::openItems},
         QStringLiteral("✨ Which apps? Try “New row with Safari and Mail”")},
        {{.action = A::newRowWithItems, .items = {"Mail"}}, {}},
        {{.action = A::renameRow, .targetRow = ""}, QStringLiteral("✨ Which row? Say its name")},
        {{.action = A::deleteRow, .targetRow = "Nope"},
         QStringLiteral("✨ There’s no row called “Nope”")},
        {{.action = A::addToRow, .targetRow = "Studio"},
         QStringLiteral("✨ What should go in it? Try “Add Safari to Studio”")},
        {{.action = A::renameRow, .targetRow = "Work", .newName = " \t "},
         QStringLiteral("✨ What’s the new name? Try “Rename Mixing to Final Mixes”")},
        {{.action = A::renameRow, .targetRow = "Work", .newName = "\n"}, {}},
        {{.action = A::colorRow, .targetRow = "Work", .color = "teal"},
         QStringLiteral("✨ Try a color: blue, red, green, yellow, orange, purple, grey, black")},
        {{.action = A::colorRow, .targetRow = "Work", .color = "none"}, {}},
        {{.action = A::switchWorkspace, .workspace = "Away"},
         QStringLiteral("✨ There’s no workspace called “Away”")},
        {{.action = A::switchWorkspace, .workspace = "Home"}, {}},
        {{.action = A::hideRow, .targetRow = "Whatever"}, {}},
    };
    for (const Case& c : cases) {
        // The cases share one fake, so what the case before left in the lists has to go first.
        needs.statuses.clear();
        needs.carried.clear();
        assistant.handleAIPlan(c.plan, "typed");
        if (c.hint.isEmpty()) {
            EXPECT_EQ(needs.carried.size(), 1) << int(c.plan.action);
            EXPECT_TRUE(needs.statuses.isEmpty());
        } else {
            EXPECT_TRUE(needs.carried.isEmpty()) << c.hint.toStdString();
            // value(0) gives an empty string when no status was set, so a missing hint fails the
            // comparison instead of stopping the program on a bad index.
            EXPECT_EQ(needs.statuses.value(0), c.hint);
        }
    }
}

TEST_F(AssistantTest, DeletingAsksThroughTheRowsAndLeavesNoNote) {
    needs.text = "delete the Ideas row";
    assistant.handleAIPlan({.action = A::deleteRow, .targetRow = "Ideas"}, needs.text);
    // The search is cleared before the row is deleted, and the row goes by its index, not through
    // carryOut. As the deletion is handed on to the rows, no "Done" note is left to claim it has
    // happened.
    EXPECT_EQ(needs.calls, QStringList({"clearSearch 0", "deleteRow 1"}));
    EXPECT_TRUE(needs.carried.isEmpty());
    EXPECT_FALSE(state.doneNote);
}

TEST_F(AssistantTest, NotesWithoutAQuestionAndNoteTiming) {
    // Switching a workspace and opening items are carried out without a note, so they lay out no
    // footer either.
    assistant.handleAIPlan({.action = A::switchWorkspace, .workspace = "Home"}, "x");
    assistant.handleAIPlan({.action = A::openItems, .items = {"Mail"}}, "x");
    EXPECT_FALSE(state.doneNote);

    auto& clock = *test::env().scheduler;
    assistant.handleAIPlan({.action = A::createRows, .rowCount = 2}, "x");
    EXPECT_EQ(state.doneNote, QStringLiteral("Done: Create 2 new rows"));
    // The second note arrives 3 seconds into the first and must get its full time. At 3 + 4.9 =
    // 7.9 seconds it still stands, although a timer left over from the first note would have
    // removed it by then; at 8.1 it is gone.
    clock.advance(3);
    assistant.handleAIPlan({.action = A::renameRow, .targetRow = "Work", .newName = "Play"}, "x");
    EXPECT_EQ(state.doneNote, QStringLiteral("Done: Rename “Work” to “Play”"));
    clock.advance(4.9);
    EXPECT_TRUE(state.doneNote);
    clock.advance(0.2);
    EXPECT_FALSE(state.doneNote);
    // Two layouts for the notes that appear and one for the removal. Replacing a note does not lay
    // out an extra time for the old one.
    EXPECT_EQ(needs.calls.count("layoutFooter"), 3);
}

TEST_F(AssistantTest, UnknownPlansAreAnsweredAsQuestions) {
    // The plan itself carries no text, so the question sent to the model is what the user typed,
    // passed as the second argument.
    assistant.handleAIPlan({.action = A::unknown}, "tell me a joke please");
    ASSERT_EQ(model().calls.size(), 1u);
    EXPECT_EQ(model().calls[0]->chat.prompt, "tell me a joke please");
    EXPECT_TRUE(model().calls[0]->chat.instructions.startsWith("You answer"));
}

TEST_F(AssistantTest, WritingTasks) {
    // Pairs a plan with the words typed, since the prompt may draw on either: the plan's text
    // where the model gave one, the typed words where it did not.
    struct Case {
        AIPlan plan;
        QString original;
        QString label;
        QString prompt;
        QString shownOriginal;
    } cases[] = {
        {{.action = A::rewrite},
         "Thanks for coming tonight. make it longer",
         QStringLiteral("✨ Expanding…"),
         "Expand this text (make it longer):\n\nThanks for coming tonight.",
         "Thanks for coming tonight."},
        {{.action = A::translate, .textToRewrite = "Bonjour", .style = "make it friendlier"},
         "traduis Bonjour",
         QStringLiteral("✨ Rewriting…"),
         "Rewrite this text (make it friendlier):\n\nBonjour",
         "Bonjour"},
        {{.action = A::translate, .textToRewrite = "Bonjour", .language = "English"},
         "translate Bonjour to English",
         QStringLiteral("✨ Translating…"),
         "Translate this text into English:\n\nBonjour",
         "Bonjour"},
        {{.action = A::compose, .textToRewrite = "a note"},
         "write a thank-you note to my drummer",
         QStringLiteral("✨ Writing…"),
         "write a thank-you note to my drummer",
         "a note"},
    };
    for (const Case& c : cases) {
        assistant.handleAIPlan(c.plan, c.original);
        EXPECT_EQ(needs.statuses.last(), c.label);
        EXPECT_TRUE(state.aiThinking);
        EXPECT_EQ(model().calls.back()->chat.prompt, c.prompt);
        model().answer(QStringLiteral("\n The result \n"));
        EXPECT_FALSE(state.aiThinking);
        ASSERT_NE(RewriteWindow::current(), nullptr);
        EXPECT_EQ(RewriteWindow::current()->textView()->toPlainText(), "The result");
        // These results answer no question, so there is nothing to search the web for.
        EXPECT_EQ(RewriteWindow::current()->searchButton(), nullptr);
    }
    // A failed call has its own message for writing, different from the one for a plan that
    // failed.
    assistant.handleAIPlan({.action = A::rewrite, .textToRewrite = "x"}, "x");
    model().answer(std::nullopt);
    EXPECT_EQ(needs.statuses.last(),
              QStringLiteral("Quillomar AI couldn’t rewrite that — try again"));
}

TEST_F(AssistantTest, TheWriterOpensAwayFromThePanel) {
    needs.text = "typed";
    assistant.openWriter("a long pasted text");
    // The search is cleared and the panel dismissed, in that order, when the writer opens.
    EXPECT_EQ(needs.calls, QStringList({"clearSearch 0", "dismiss"}));
    ASSERT_NE(AIWriterWindow::current(), nullptr);
    EXPECT_EQ(AIWriterWindow::current()->textView()->toPlainText(), "a long pasted text");
    // The window is placed from the panel's frame: 340 to the left of its middle at x = 500 and 40
    // below its top at y = 100, which gives (160, 140).
    EXPECT_EQ(AIWriterWindow::current()->pos(), QPoint(500 - 340, 100 + 40));

    // Choosing the writer while it is open must keep its text, even though the search field is
    // empty by now. The scheduler is run so that work put off until later has happened before the
    // check.
    assistant.writerChosen();
    test::env().scheduler->runPending();
    EXPECT_EQ(AIWriterWindow::current()->textView()->toPlainText(), "a long pasted text");
}

TEST_F(AssistantTest, TogglingTheAssistant) {
    auto& store = platform::SettingsStore::standard();
    // With nothing stored the assistant counts as on, so the first toggle stores false and not
    // true.
    Assistant::toggleAI(platform::SettingsStore::standard());
    EXPECT_EQ(store.boolIfBool(Assistant::aiKey), false);
    Assistant::toggleAI(platform::SettingsStore::standard());
    EXPECT_EQ(store.boolIfBool(Assistant::aiKey), true);
    // A value that is not a bool counts like a missing one, as on, so toggling replaces it with
    // false.
    store.set(Assistant::aiKey, QVariant(QStringLiteral("yes")));
    Assistant::toggleAI(platform::SettingsStore::standard());
    EXPECT_EQ(store.boolIfBool(Assistant::aiKey), false);
}

TEST_F(AssistantTest, WriterLimitsControlsAndOriginal) {
    AIWriterWindow::show(platform::services::current(), QString(), std::nullopt);
    AIWriterWindow* w = AIWriterWindow::current();
    ASSERT_NE(w, nullptr);
    // The tests reach the buttons by position: the first improves and the second elaborates. The
    // cast is unchecked, so a widget of another kind at these places would break it.
    QPushButton* improve = static_cast<QPushButton*>(w->buttons().front());

    w->quickClicked(improve);
    EXPECT_EQ(w->status()->text(), "Type or paste some text first.");
    // 6000 characters after trimming run; 6001 do not. An emoji is one.
    w->textView()->setPlainText("  \n" + QString(5999, u'a') + QStringLiteral("🙂") + "\n ");
    w->quickClicked(improve);
    ASSERT_EQ(model().calls.size(), 1u);
    EXPECT_TRUE(
        model().calls[0]->chat.prompt.endsWith(QString(5999, u'a') + QStringLiteral("🙂")));
    EXPECT_EQ(w->status()->text(), QStringLiteral("✨ Working…"));
    for (QWidget* control : w->buttons())
        EXPECT_FALSE(control->isEnabled());
    // These two stay usable during a request because each can end it: the original button by
    // cancelling, the instruction by starting a newer request.
    EXPECT_TRUE(w->originalButton()->isEnabled());
    EXPECT_TRUE(w->instruction()->isEnabled());

    // A newer request drops the older one.
    w->instruction()->setText("  make it a haiku ");
    w->instructionEntered();
    EXPECT_TRUE(model().calls[0]->cancelled);
    // The first 32 characters are enough to show that the instruction was trimmed, since "make"
    // follows the bracket directly.
    EXPECT_EQ(model().calls[1]->chat.prompt.left(32), "Rewrite this text (make it a hai");
    model().answer(QStringLiteral("A haiku"));
    EXPECT_EQ(w->textView()->toPlainText(), "A haiku");
    for (QWidget* control : w->buttons())
        EXPECT_TRUE(control->isEnabled());

    // Original during a request cancels it and brings back the opening text.
    w->textView()->setPlainText(QString(6001, u'b'));
    w->quickClicked(static_cast<QPushButton*>(w->buttons()[1]));
    EXPECT_EQ(w->status()->text(), QStringLiteral("That’s a lot of text — Apple’s built-in AI can "
                                                  "take about 6000 characters at a time."));
    w->textView()->setPlainText("Some text");
    w->quickClicked(static_cast<QPushButton*>(w->buttons()[1]));
    EXPECT_EQ(w->status()->text(), QStringLiteral("✨ Elaborating…"));
    w->originalClicked();
    EXPECT_TRUE(model().calls.back()->cancelled);
    // The window was opened with no text, so the original is empty; "Some text" was entered later
    // and does not become the original.
    EXPECT_EQ(w->textView()->toPlainText(), QString());
    EXPECT_EQ(w->status()->text(), "Your original text is back.");

    // Translating sends the English name of the language.
    w->textView()->setPlainText("Bonjour");
    w->translateChosen(0);
    // Counted after index 0 was chosen, so the one new call belongs to index 2, French.
    const size_t before = model().calls.size();
    w->translateChosen(2);
    ASSERT_EQ(model().calls.size(), before + 1);
    EXPECT_EQ(model().calls.back()->chat.prompt, "Translate this text into French:\n\nBonjour");
    model().answer(std::nullopt);
    // A failed call leaves the text in place, so nothing the user wrote is lost.
    EXPECT_EQ(w->textView()->toPlainText(), "Bonjour");
    EXPECT_EQ(w->status()->text(),
              QStringLiteral("Quillomar AI couldn’t do that — try again, or with less text."));

    // Loading a text during a request cancels it.
    w->quickClicked(improve);
    // Showing the writer again loads the text into the window already open, so w stays valid and
    // its original changes to the new text.
    AIWriterWindow::show(platform::services::current(), "Loaded", std::nullopt);
    EXPECT_TRUE(model().calls.back()->cancelled);
    EXPECT_EQ(w->original(), "Loaded");
    w->copyClicked();
    EXPECT_EQ(test::env().pasteboard->plainText(), QStringLiteral("Loaded"));
}

TEST_F(AssistantTest, OneResultWindowAtATime) {
    RewriteWindow::show(platform::services::current(), "a", "first", std::nullopt, std::nullopt,
                        nullptr);
    // The first window may be deleted or only hidden once the second opens. QPointer turns null on
    // deletion, so the check below can allow for both.
    QPointer<RewriteWindow> first = RewriteWindow::current();
    RewriteWindow::show(platform::services::current(), "b", "second", QRect(0, 0, 1000, 500),
                        std::nullopt, nullptr);
    RewriteWindow* second = RewriteWindow::current();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(!first || !first->isVisible());
    // The frame's middle is at x = 500 and its top at y = 0, so the window stands at (240, 60).
    // These offsets differ from the writer's.
    EXPECT_EQ(second->pos(), QPoint(500 - 260, 60));
    EXPECT_EQ(second->searchButton(), nullptr);
    // Copying must take the text as edited in the window, not the result it was opened with.
    second->textView()->setPlainText("edited");
    second->copyClicked();
    EXPECT_EQ(test::env().pasteboard->plainText(), QStringLiteral("edited"));
    EXPECT_EQ(second->copyButton()->text(), QStringLiteral("Copied ✓"));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->minimumSize(), QSize(360, 220));
}

// "Quillomar AI" is ticked only while the assistant is in use: switched on,
// the smart features on, and a model server named.
TEST(AssistantPartTest, TheAssistantsTickSaysWhetherItIsInUse) {
    const struct {
        const char* what;
        std::optional<bool> smart, ai;
        const char* server;
        bool checked, enabled;
    } cases[] = {
        {"nothing stored, no server", {}, {}, "", false, true},
        {"switched on, no server", true, true, "", false, true},
        {"a blank server", true, true, "   ", false, true},
        {"on with a server", {}, {}, "http://127.0.0.1:8080", true, true},
        {"switched off", true, false, "http://127.0.0.1:8080", false, true},
        {"smart features off", false, true, "http://127.0.0.1:8080", false, false},
    };
    auto& store = platform::SettingsStore::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto put = [&store](const QString& key, std::optional<bool> value) {
            if (value)
                store.set(key, *value);
            else
                store.remove(key);
        };
        put(QStringLiteral("smartFeatures"), c.smart);
        put(Assistant::aiKey, c.ai);
        platform::modelServer::url.set(store, QString::fromLatin1(c.server));
        FakeNeeds needs;
        AssistantPart part(needs, needs, platform::services::current());
        QMenu menu;
        part.addAssistantItems(menu);
        // value(0) gives null for an empty menu, so the assertion below reports it.
        QAction* item = menu.actions().value(0);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), QStringLiteral("Quillomar AI"));
        EXPECT_EQ(item->isChecked(), c.checked);
        EXPECT_EQ(item->isEnabled(), c.enabled);
    }
}

// The result window's note fits in either language, however long it is
// worded here (a longer note wraps and the text moves down), and the text
// stands 6 points in from the sides of its frame and 8 from its top.
TEST_F(AssistantTest, TheResultWindowsNoteFitsAndItsTextIsInset) {
    // The destructor switches the wordings back even when an assertion leaves the test early.
    struct Here {
        Here() { hereWordings::setInUse(true); }
        ~Here() { hereWordings::setInUse(false); }
    } here;
    QStringList cut;
    for (const char* language : {"en", "fr"}) {
        LanguageOverride run{QString::fromLatin1(language)};
        // Both forms of the window are measured, since the note and the buttons differ when there
        // is a question to search for.
        for (const bool answer : {false, true}) {
            RewriteWindow::show(platform::services::current(), "q", "The answer", std::nullopt,
                                answer ? std::optional<QString>("q") : std::nullopt, nullptr);
            RewriteWindow* w = RewriteWindow::current();
            ASSERT_TRUE(w);
            for (const QString& label : test::cutLabels(*w))
                cut << QString::fromLatin1(language) + QStringLiteral(": ") + label;
            // QRect's bottom is top + height - 1, so a note at y = 10 with height 20 ends at 29
            // and the text may start at 30.
            EXPECT_GE(w->textView()->y(), w->note()->geometry().bottom() + 1)
                << "the text starts under the note";
        }
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();

    QPlainTextEdit* text = RewriteWindow::current()->textView();
    // The caret at the start of the document marks where the first letter stands. Its rectangle is
    // in the viewport's coordinates, so it is mapped to the text view and then measured from
    // inside the frame.
    const QRect caret = text->cursorRect(QTextCursor(text->document()));
    const QPoint first = text->viewport()->mapTo(text, caret.topLeft());
    EXPECT_EQ(first - text->contentsRect().topLeft(), QPoint(6, 8));
}

// The server address dialog, on the part built over the fake needs: only an
// address on this computer is kept; empty turns the assistant off.
TEST(AssistantPartTest, TheModelServerAddressIsCheckedBeforeItIsKept) {
    struct Case {
        std::optional<QString> typed;
        QString stored;
        bool refused;
    };
    const QString before = QStringLiteral("http://127.0.0.1:8080");
    const Case cases[] = {
        {std::nullopt, before, false},
        {QStringLiteral("  http://localhost:11434 "), QStringLiteral("http://localhost:11434"),
         false},
        {QStringLiteral("   "), QString(), false},
        {QStringLiteral("http://example.com:8080"), before, true},
        {QStringLiteral("ftp://127.0.0.1"), before, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.value_or(QStringLiteral("(cancelled)")).toStdString());
        // Each case starts from the same stored address, so a refused or cancelled entry can be
        // told from one that was kept.
        platform::modelServer::url.set(platform::SettingsStore::standard(), before);
        FakeNeeds needs;
        needs.typing = k.typed;
        AssistantPart part(needs, needs, platform::services::current());
        part.localModelServerChosen();
        // Spaces around an address are trimmed before it is stored, and an entry of spaces stores
        // an empty one. The host and the scheme both count: example.com is refused for its host,
        // ftp for its scheme although its host is this computer.
        EXPECT_EQ(platform::modelServer::url.value(platform::SettingsStore::standard()), k.stored);
        EXPECT_EQ(needs.calls.contains("alert That address can’t be used"), k.refused);
        // The panel was showing: it is put away for the dialog and comes back.
        EXPECT_EQ(needs.calls.first(), "dismiss");
        EXPECT_EQ(needs.calls.last(), "showPanel");
    }
}

} // namespace
