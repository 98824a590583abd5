/*
 * Runs the program's dialogs in real modal loops and drives them with keys, clicks and close(). A
 * run call blocks until its dialog ends, so each test first queues its actions with
 * test::whileModal() and then makes the call; the actions run inside the dialog's event loop and
 * the answer is checked afterwards. Queued after the call, they would come too late to end the
 * dialog. Answers are tags: 1000 for the first button, 1001 for the second and so on.
 */
#include "DialogDriving.h"
#include "app/dialogs/PictureAlert.h"
#include "app/dialogs/ProgramDialogs.h"
#include "app/dialogs/PromptPanel.h"
#include "language/Languages.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the program's own dialogs instead of the scripted fake.
class PromptRun : public ::testing::Test {
protected:
    void SetUp() override { platform::DialogService::setShared(&dialogs); }
    // Puts the environment's service back before the fixture's dialogs object is destroyed, so
    // that the shared pointer does not outlive it.
    void TearDown() override { platform::DialogService::setShared(test::env().dialogs.get()); }
    ProgramDialogs dialogs;
};

struct NameCase {
    const char* name;
    QString initial;
    QString typed; // typed after the dialog opens; empty types nothing
    int key;       // the key that ends the dialog
    std::optional<QString> result;
};

class AskForName : public PromptRun, public ::testing::WithParamInterface<NameCase> {};

// The field needs no clearing before typing: its old name is selected on opening, so the first key
// replaces it. That is how typingReplaces gets from "Games" to "Work".
TEST_P(AskForName, ReturnsTheTrimmedNameOnlyForOK) {
    const NameCase& c = GetParam();
    test::whileModal([&](PromptPanel* panel) {
        QWidget* target = test::keyTarget(panel);
        test::type(target, c.typed);
        test::sendKey(target, c.key);
    });
    EXPECT_EQ(platform::DialogService::shared().askForName(QStringLiteral("Rename"), c.initial),
              c.result);
    // A panel left open could be taken for the next test's dialog, as openPanel() returns the
    // first visible one it finds.
    EXPECT_EQ(test::openPanel(), nullptr);
}

// Enter confirms just as Return does. A name of blanks gives no result even when confirmed,
// whether it was typed or there from the start.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, AskForName,
    ::testing::Values(
        NameCase{"keepsInitial", "Games", "", Qt::Key_Return, QStringLiteral("Games")},
        NameCase{"typingReplaces", "Games", "  Work  ", Qt::Key_Return, QStringLiteral("Work")},
        NameCase{"typesIntoEmpty", "", "a a", Qt::Key_Enter, QStringLiteral("a a")},
        NameCase{"blankIsNone", "", "   ", Qt::Key_Return, std::nullopt},
        NameCase{"blankInitialIsNone", "   ", "", Qt::Key_Return, std::nullopt},
        NameCase{"escapeCancels", "Games", "", Qt::Key_Escape, std::nullopt},
        NameCase{"escapeAfterTyping", "Games", "New", Qt::Key_Escape, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptRun, OpensWithTheNameSelectedAndNoCaret) {
    // A failed ASSERT_TRUE in the queued function leaves that function, not the test; this flag
    // shows whether its checks were passed through.
    bool checked = false;
    test::whileModal([&](PromptPanel* panel) {
        auto* field = panel->findChild<QLineEdit*>();
        auto* caret = panel->findChild<QWidget*>("caret");
        ASSERT_TRUE(field && caret);
        EXPECT_EQ(panel->focusWidget(), field);
        EXPECT_EQ(field->selectedText(), QStringLiteral("Old name"));
        // The whole name is selected, and the overlay shows no caret during a selection.
        EXPECT_FALSE(caret->isVisible());
        checked = true;
        test::sendKey(field, Qt::Key_Escape);
    });
    QString text = QStringLiteral("Old name");
    const int answer = dialogs.runWithCursor(
        {QStringLiteral("Rename"), QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")}},
        text, QSizeF(260, 24));
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer, 1001);
}

TEST_F(PromptRun, EmptyFieldShowsTheBlinkingCaretAtItsStart) {
    bool checked = false;
    test::whileModal([&](PromptPanel* panel) {
        auto* field = panel->findChild<QLineEdit*>();
        auto* caret = panel->findChild<QWidget*>("caret");
        ASSERT_TRUE(field && caret);
        EXPECT_TRUE(caret->isVisible());
        // The placeholder shows as given, untranslated.
        EXPECT_EQ(field->placeholderText(), QStringLiteral("example.com"));
        const QPoint fieldLeft = field->mapTo(panel, QPoint(0, 0));
        // The caret keeps at least 3 pixels off the field's edge, and less than 12 means that it
        // stands at the start.
        EXPECT_GE(caret->x(), fieldLeft.x() + 3);
        EXPECT_LT(caret->x(), fieldLeft.x() + 12);
        // This caret runs on the environment's scheduler and has had no ticks yet. 0.525 s cross
        // ten ticks of 0.05 s with half a tick to spare, which hides it; another 0.5 s reach the
        // twentieth and show it again.
        test::env().scheduler->advance(0.525);
        EXPECT_FALSE(caret->isVisible());
        test::env().scheduler->advance(0.5);
        EXPECT_TRUE(caret->isVisible());
        test::type(field, QStringLiteral("abc"));
        test::sendKey(field, Qt::Key_Return);
        checked = true;
    });
    QString text;
    const int answer = dialogs.runWithCursor({QStringLiteral("Name"),
                                              QString(),
                                              {QStringLiteral("OK"), QStringLiteral("Cancel")},
                                              QStringLiteral("example.com")},
                                             text, QSizeF(260, 24));
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer, 1000);
    EXPECT_EQ(text, QStringLiteral("abc"));
}

TEST_F(PromptRun, EscapeWithoutACancelButtonLeavesThePromptOpen) {
    bool stayed = false;
    test::whileModal([&](PromptPanel* panel) {
        test::sendKey(test::keyTarget(panel), Qt::Key_Escape);
        stayed = panel->isVisible();
        // Escape did not end the run, so a click on the third button does, with its own tag 1002.
        panel->buttons()[2]->click();
    });
    QString text;
    const int answer = dialogs.runWithCursor(
        {QStringLiteral("Which?"), QStringLiteral("Pick one"), {"One", "Two", "Three"}}, text,
        QSizeF(240, 24));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(answer, 1002);
}

struct AlertCase {
    const char* name;
    QStringList buttons;
    int key;
    int answer;
};

class PictureAlertKeys : public PromptRun, public ::testing::WithParamInterface<AlertCase> {};

TEST_P(PictureAlertKeys, AnswerWithTheirButtonsTag) {
    const AlertCase& c = GetParam();
    test::whileModal([&](PromptPanel* panel) { test::sendKey(test::keyTarget(panel), c.key); });
    EXPECT_EQ(platform::DialogService::shared().runJugglerAlert(
                  QStringLiteral("Update"), QStringLiteral("A new version is out"), c.buttons),
              c.answer);
}

// Later and Cancel both take Escape when they stand after the first button; in cancelEscape that
// is index 2, so 1002.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, PictureAlertKeys,
    ::testing::Values(AlertCase{"downloadReturn", {"Download", "Later"}, Qt::Key_Return, 1000},
                      AlertCase{"laterEscape", {"Download", "Later"}, Qt::Key_Escape, 1001},
                      AlertCase{"cancelEscape", {"Add", "Skip", "Cancel"}, Qt::Key_Escape, 1002},
                      AlertCase{"singleReturn", {"OK"}, Qt::Key_Return, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

// A standard alert: Return answers the button it is given (the first unless
// said), Escape the last.
TEST_F(PromptRun, ButtonAlertsAnswerReturnWithTheirReturnButton) {
    // The value returnButton is an index into the titles. Set to 1 it hands Return to Cancel, and
    // as Escape stays with the last button, both keys then answer 1001 and neither picks "Turn On
    // Anyway".
    const struct {
        const char* what;
        int returnButton;
        int key;
        int answer;
    } cases[] = {
        {"Return, first by default", 0, Qt::Key_Return, 1000},
        {"Escape, the last", 0, Qt::Key_Escape, 1001},
        {"Return, Cancel when risky", 1, Qt::Key_Return, 1001},
        {"Escape, still Cancel", 1, Qt::Key_Escape, 1001},
    };
    for (const auto& c : cases) {
        test::whileModal([&](PromptPanel* panel) { test::sendKey(test::keyTarget(panel), c.key); });
        EXPECT_EQ(dialogs.runAlert({QStringLiteral("Couldn’t back up"),
                                    QStringLiteral("Go on?"),
                                    {QStringLiteral("Turn On Anyway"), QStringLiteral("Cancel")},
                                    {},
                                    {},
                                    c.returnButton}),
                  c.answer)
            << c.what;
    }
}

// In French the buttons show French titles and keep their keys.
TEST_F(PromptRun, FrenchButtonsAnswerTheSameKeys) {
    LanguageOverride french(QStringLiteral("fr"));
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        const bool accept = key == Qt::Key_Return;
        QStringList titles;
        const auto answerWith = [&](PromptPanel* panel) {
            for (QPushButton* b : panel->buttons())
                titles.append(b->text());
            test::sendKey(test::keyTarget(panel), key);
        };

        test::whileModal(answerWith);
        EXPECT_EQ(platform::DialogService::shared().askForName(QStringLiteral("Rename"),
                                                               QStringLiteral("Jeux")),
                  accept ? std::optional(QStringLiteral("Jeux")) : std::nullopt);
        // OK reads the same in French. Escape must still find its button although the title shown
        // is no longer Cancel, or Later in the next dialog.
        EXPECT_EQ(titles, (QStringList{"OK", "Annuler"}));

        // The same function appends the second dialog's titles, so those of the first have to go.
        titles.clear();
        test::whileModal(answerWith);
        EXPECT_EQ(dialogs.runJugglerAlert(QStringLiteral("Update"), QString(),
                                          {QStringLiteral("Download"), QStringLiteral("Later")}),
                  accept ? 1000 : 1001);
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Télécharger"), "Plus tard"}));
    }
}

// Given an empty list, both kinds of dialog add an OK button with the tag 1000, so that Return has
// something to answer.
TEST_F(PromptRun, DialogsWithoutButtonsGetAnOKButton) {
    for (const bool picture : {false, true}) {
        QStringList titles;
        test::whileModal([&](PromptPanel* panel) {
            for (QPushButton* b : panel->buttons())
                titles.append(b->text());
            test::sendKey(test::keyTarget(panel), Qt::Key_Return);
        });
        QString text;
        const int answer = picture ? dialogs.runJugglerAlert(QStringLiteral("Done"), QString(), {})
                                   : dialogs.runWithCursor({QStringLiteral("Name"), QString(), {}},
                                                           text, QSizeF(240, 24));
        EXPECT_EQ(answer, 1000);
        EXPECT_EQ(titles, QStringList{QStringLiteral("OK")});
    }
}

// Closing goes the way of Escape: to Later, tag 1001. With Yes and No there is no button for
// Escape, so the second dialog stays open and the test ends it with a click on the first button.
TEST_F(PromptRun, ClosingTheWindowCountsAsEscape) {
    test::whileModal([](PromptPanel* panel) { panel->close(); });
    EXPECT_EQ(dialogs.runJugglerAlert(QStringLiteral("Update"), QString(), {"Download", "Later"}),
              1001);
    bool stayed = false;
    test::whileModal([&](PromptPanel* panel) {
        panel->close();
        stayed = panel->isVisible();
        panel->buttons()[0]->click();
    });
    EXPECT_EQ(dialogs.runJugglerAlert(QStringLiteral("Update"), QString(), {"Yes", "No"}), 1000);
    EXPECT_TRUE(stayed);
}

// The tag follows from the position, not the title: the middle of three gives 1001.
TEST_F(PromptRun, ClickingAButtonAnswersItsTag) {
    test::whileModal([](PromptPanel* panel) { panel->buttons()[1]->click(); });
    EXPECT_EQ(dialogs.runJugglerAlert(QStringLiteral("Eject"), QString(), {"A", "B", "C"}), 1001);
}

// No answer comes back from simpleAlert(), so the evidence is gathered inside the run: shown turns
// true if a dialog opened with exactly one button. That button takes both keys.
TEST_F(PromptRun, SimpleAlertClosesWithReturnOrEscape) {
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        bool shown = false;
        test::whileModal([&](PromptPanel* panel) {
            shown = panel->buttons().size() == 1;
            test::sendKey(test::keyTarget(panel), key);
        });
        dialogs.simpleAlert(QStringLiteral("Couldn't save"), QStringLiteral("The disk is full."));
        EXPECT_TRUE(shown);
        EXPECT_EQ(test::openPanel(), nullptr);
    }
}

// An alert asked for while a dialog is up (a note queued at start beside the
// unreadable-settings message) comes once that dialog closes, never above it.
TEST_F(PromptRun, AnAlertAskedForWhileADialogIsUpComesOnceItCloses) {
    const auto dialogsShown = [] {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += qobject_cast<PromptPanel*>(w) && w->isVisible();
        return shown;
    };
    int mostAtOnce = 0;
    int laterShown = 0;
    // A timer with interval 0 fires whenever the event loop has no other work, in modal loops too,
    // so it can look at the dialogs while runAlert() blocks. It ends the later alert, known by its
    // single button; the first has two and is left to the Return key.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        mostAtOnce = std::max(mostAtOnce, dialogsShown());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* panel = qobject_cast<PromptPanel*>(w);
                panel && panel->isVisible() && panel->buttons().size() == 1) {
                // Counted and ended in the same step, so that the next pass does not count it
                // again.
                ++laterShown;
                panel->done(0);
            }
    });
    test::whileModal([&](PromptPanel* panel) {
        // This call has to come back without waiting for its alert, or the Return for the first
        // dialog would not be sent.
        dialogs.simpleAlert(QStringLiteral("Quillomar has no icon on this desktop"), QString());
        test::sendKey(test::keyTarget(panel), Qt::Key_Return);
    });
    watch.start();
    const platform::AlertSpec first{
        QStringLiteral("Your settings file could not be read."), QString(), {"Remove", "Cancel"}};
    EXPECT_EQ(dialogs.runAlert(first), 1000);
    watch.stop();
    // Both counts are final here, since the watch has stopped: the later alert must have come and
    // gone before runAlert() returned, with no more than one panel visible at a time.
    EXPECT_EQ(mostAtOnce, 1);
    EXPECT_EQ(laterShown, 1);
    EXPECT_EQ(test::openPanel(), nullptr);
}

TEST_F(PromptRun, TenThousandCharacterTextsStayUsable) {
    const QString text(10000, u'w');
    std::optional<QRect> frame;
    test::whileModal([&](PromptPanel* panel) {
        // Copied during the run, while the panel is on screen. If it is still empty afterwards,
        // the queued function did not run.
        frame = panel->frameGeometry();
        test::type(test::keyTarget(panel), QStringLiteral(" Box "));
        test::sendKey(test::keyTarget(panel), Qt::Key_Return);
    });
    EXPECT_EQ(platform::DialogService::shared().askForName(text, QString()), QStringLiteral("Box"));
    ASSERT_TRUE(frame);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(*frame));
}

// Unlike prompts and picture alerts, a standard alert gives Escape to its last button whatever the
// title: Keep answers 1002.
TEST_F(PromptRun, AStandardAlertAnswersReturnWithTheFirstButtonAndEscapeWithTheLast) {
    struct Case {
        QStringList buttons;
        int key;
        int answer;
    };
    const Case cases[] = {
        {{"Remove", "Cancel"}, Qt::Key_Return, 1000},
        {{"Remove", "Cancel"}, Qt::Key_Escape, 1001},
        {{"Save", "Discard", "Keep"}, Qt::Key_Escape, 1002},
        {{"Save", "Discard", "Keep"}, Qt::Key_Enter, 1000},
    };
    for (const Case& k : cases) {
        QStringList shown;
        test::whileModal([&](PromptPanel* panel) {
            for (QAbstractButton* b : panel->buttons())
                shown << b->text();
            test::sendKey(test::keyTarget(panel), k.key);
        });
        const platform::AlertSpec alert{QStringLiteral("Remove the row “A”?"),
                                        QStringLiteral("Only the row goes."), k.buttons};
        EXPECT_EQ(dialogs.runAlert(alert), k.answer) << qPrintable(k.buttons.join(u','));
        // The list from buttons() keeps the order in which the titles were given, the same order
        // the tags count in.
        EXPECT_EQ(shown, k.buttons);
        EXPECT_EQ(test::openPanel(), nullptr);
    }
}

} // namespace
