/*
 * Turns typed text into model calls, and their replies into status lines, panel actions or result
 * windows. A text is either answered directly or first interpreted as a plan, which is checked and
 * then carried out, answered or handed to a writing call. The model calls share one pattern: mark
 * the state as thinking, register a task, and have the reply test the owner and the task before it
 * touches anything. The state holds one task at a time, so askAI cancels the running one before it
 * starts another.
 */
#include "assistant/Assistant.h"

#include "assistant/AIWriterWindow.h"
#include "assistant/AssistantWords.h"
#include "assistant/QuillomarAI.h"
#include "assistant/RewriteWindow.h"
#include "language/Languages.h"
#include "model/RowColor.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/TextRules.h"

#include <QPointer>

namespace {

QStringView trimmed(QStringView text, QStringView characters) {
    while (!text.isEmpty() && characters.contains(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && characters.contains(text.back()))
        text.chop(1);
    return text;
}

// The text without its last `count` characters.
QString withoutLast(const QString& text, qsizetype count) {
    // The boundaries include both ends of the text, so there is one more of them than there are
    // characters. For "abcd" they are 0, 1, 2, 3 and 4, and a count of 3 cuts at bounds[1],
    // leaving "a". Counting graphemes keeps a letter together with an accent typed as a separate
    // mark.
    const std::vector<qsizetype> bounds = text::graphemeBoundaries(text);
    const qsizetype characters = qsizetype(bounds.size()) - 1;
    if (count >= characters)
        return QString();
    return text.left(bounds[size_t(characters - count)]);
}

} // namespace

QString Assistant::unavailableMessage() const {
    switch (QuillomarAI::availability(platform::LanguageModel::of(m_services))) {
    case QuillomarAI::Availability::ready:
        return QString();
    case QuillomarAI::Availability::notEnabled:
        return L(QStringLiteral(
            "Quillomar AI needs Apple Intelligence: System Settings › Apple Intelligence & Siri"));
    case QuillomarAI::Availability::notReady:
        return L(
            QStringLiteral("Apple Intelligence is still getting ready — try again a little later"));
    case QuillomarAI::Availability::notSupported:
        return L(QStringLiteral("This Mac can’t run Apple Intelligence, which Quillomar AI uses"));
    }
    return QString();
}

// Copies of a task share one state, so cancelling the copy in `aiTask` also cancels the one a
// reply has captured. The previous task is replaced here without being cancelled.
AssistantState::AITask Assistant::startTask() {
    AssistantState::AITask task;
    m_state.aiTask = task;
    return task;
}

void Assistant::askAI(const QString& text) {
    if (const QString message = unavailableMessage(); !message.isEmpty()) {
        m_needs.setStatus(message);
        return;
    }
    // Ends the earlier call, whose reply could otherwise still act on the panel. The waiting plan
    // goes too, as it belonged to an earlier request.
    if (m_state.aiTask)
        m_state.aiTask->cancel();
    m_state.aiPending.reset();
    // A question that opens with a request verb still goes to interpretation: "make this shorter,
    // ok?" ends in a question mark but asks for work, while "what time is it" is answered
    // directly.
    if (assistantWords::looksLikeQuestion(text) && !assistantWords::looksLikeRequestVerb(text)) {
        answerQuestion(text);
        return;
    }
    m_state.aiThinking = true;
    m_needs.setStatus(L(QStringLiteral("✨ Thinking…")));

    const AssistantState::AITask task = startTask();
    QPointer<QObject> owner(m_needs.owner());
    task.setEnd(QuillomarAI::interpret(
        platform::LanguageModel::of(m_services), text,
        [this, owner, task, text](std::optional<AIPlan> plan) {
            // The owner is tested first because `m_needs` may be gone with it. A plan for a text
            // that has since been edited is dropped as well. The tests stand before aiThinking is
            // cleared, so a late reply of a cancelled task can't end the thinking state of its
            // successor.
            if (!owner || task.isCancelled() || m_needs.searchText() != text)
                return;
            m_state.aiThinking = false;
            if (!plan) {
                m_needs.setStatus(
                    L(QStringLiteral("Quillomar AI couldn’t do that — try saying it another way")));
                return;
            }
            // The number of parts is read from the user's own words, with the model's row count as
            // the fallback.
            if (plan->action == AIPlan::Action::createRows)
                plan->splitParts = assistantWords::splitRequest(text, plan->rowCount);
            handleAIPlan(std::move(*plan), text);
        }));
}

// A failed check ends in a hint on the status line and changes nothing. A plan that passes goes
// ahead at once, without waiting for Return.
void Assistant::handleAIPlan(AIPlan plan, const QString& original) {
    using A = AIPlan::Action;
    const auto hint = [this](const QString& english) { m_needs.setStatus(L(english)); };
    switch (plan.action) {
    case A::createRows:
    case A::hideRow:
    case A::showRow:
    case A::shrinkRow:
    case A::expandRow:
        actOn(plan);
        return;
    case A::newRowWithItems:
    case A::openItems:
        if (plan.items.isEmpty()) {
            hint(QStringLiteral("✨ Which apps? Try “New row with Safari and Mail”"));
            return;
        }
        actOn(plan);
        return;
    case A::addToRow:
    case A::renameRow:
    case A::deleteRow:
    case A::colorRow:
        // The row is looked up before the other details, so a plan wrong in several ways is asked
        // about its row first. The optional is tested, not the index, since row 0 is a valid
        // result.
        if (!m_needs.customIndexForRowNamed(plan.targetRow)) {
            hint(plan.targetRow.isEmpty() ? QStringLiteral("✨ Which row? Say its name")
                                          : QStringLiteral("✨ There’s no row called “") +
                                                plan.targetRow + QStringLiteral("”"));
            return;
        }
        if (plan.action == A::addToRow && plan.items.isEmpty()) {
            hint(QStringLiteral("✨ What should go in it? Try “Add Safari to Studio”"));
            return;
        }
        if (plan.action == A::renameRow && trimmed(plan.newName, u" \t").isEmpty()) {
            hint(QStringLiteral("✨ What’s the new name? Try “Rename Mixing to Final Mixes”"));
            return;
        }
        // Only the outer optional is tested: a word for no colour gives an inner nothing and
        // passes, while an unknown word gets the list of names.
        if (plan.action == A::colorRow && !m_needs.rowColorName(plan.color)) {
            hint(QStringLiteral("✨ Try a color: ") +
                 RowColor::names().join(QStringLiteral(", ")).toLower());
            return;
        }
        actOn(plan);
        return;
    case A::switchWorkspace:
        if (!m_needs.workspaceIDNamed(plan.workspace)) {
            hint(QStringLiteral("✨ There’s no workspace called “") + plan.workspace +
                 QStringLiteral("”"));
            return;
        }
        actOn(plan);
        return;
    case A::unknown:
        answerQuestion(original);
        return;
    case A::rewrite:
    case A::translate:
    case A::compose:
        write(plan, original);
        return;
    }
}

void Assistant::write(const AIPlan& plan, const QString& original) {
    QString text = plan.textToRewrite.trimmed().isEmpty() ? original : plan.textToRewrite;
    QString style = plan.style;
    // A closing instruction ("… make it longer") is the style, not the text.
    const QString lowered = trimmed(text.toLower(), u" .!?").toString();
    // "Hello world, make it longer." is matched without its full stop. The entry has 14
    // characters, so cutting 14 from `own` leaves "Hello world, ", and the trim leaves "Hello
    // world". The instruction becomes the style unless the plan already has one.
    if (const auto entry = assistantWords::closingInstruction(lowered)) {
        const QString own = trimmed(text, u" .!?").toString();
        text = trimmed(withoutLast(own, text::graphemeCount(*entry)), u" :-–—,").toString();
        if (style.isEmpty())
            style = *entry;
    }
    // A translation without a language goes on as a rewrite.
    const bool translating = plan.action == AIPlan::Action::translate && !plan.language.isEmpty();
    const bool composing = plan.action == AIPlan::Action::compose;

    m_state.aiThinking = true;
    m_needs.setStatus(L(translating                       ? QStringLiteral("✨ Translating…")
                        : composing                       ? QStringLiteral("✨ Writing…")
                        : QuillomarAI::wantsLonger(style) ? QStringLiteral("✨ Expanding…")
                                                          : QStringLiteral("✨ Rewriting…")));

    const AssistantState::AITask task = startTask();
    QPointer<QObject> owner(m_needs.owner());
    auto done = [this, owner, task, text](std::optional<QString> result) {
        // Unlike in askAI, the search text isn't compared: the result opens in a window of its
        // own, whatever the field says by then.
        if (!owner || task.isCancelled())
            return;
        m_state.aiThinking = false;
        if (!result) {
            m_needs.setStatus(L(QStringLiteral("Quillomar AI couldn’t rewrite that — try again")));
            return;
        }
        m_needs.setStatus(L(QStringLiteral("✨ Done — see the Quillomar AI window")));
        RewriteWindow::show(m_services, text, *result, m_needs.panelFrame(), std::nullopt, nullptr);
    };
    if (translating)
        task.setEnd(QuillomarAI::translate(platform::LanguageModel::of(m_services), text,
                                           plan.language, std::move(done)));
    else if (composing)
        task.setEnd(QuillomarAI::compose(platform::LanguageModel::of(m_services), original,
                                         std::move(done)));
    else
        task.setEnd(QuillomarAI::rewrite(platform::LanguageModel::of(m_services), text, style,
                                         std::move(done)));
}

void Assistant::actOn(const AIPlan& plan) {
    using A = AIPlan::Action;
    m_state.aiPending.reset();
    if (plan.action == A::deleteRow) {
        // deleteRow asks the user itself, so this path bypasses carryOut and leaves no note:
        // whether the row was removed isn't known here.
        const auto index = m_needs.customIndexForRowNamed(plan.targetRow);
        if (!index)
            return;
        m_needs.clearSearch(false);
        m_needs.deleteRow(*index);
        return;
    }
    std::optional<QString> note;
    // The note reuses the question: "Create 3 new rows?" loses its question mark and becomes
    // "Done: Create 3 new rows". Other actions leave no note.
    if (plan.action == A::createRows || plan.action == A::newRowWithItems ||
        plan.action == A::addToRow || plan.action == A::renameRow || plan.action == A::colorRow) {
        const QString question = assistantWords::aiQuestion(plan);
        const qsizetype aside = question.indexOf(QLatin1String(" ("));
        const QString sentence =
            trimmed(aside < 0 ? question : question.left(aside), u"? ").toString();
        // The footer translates the note with its frame ("✨ Done: …").
        note = QStringLiteral("Done: ") + sentence;
    }
    m_needs.carryOut(plan);
    if (note)
        showDoneNote(*note);
}

void Assistant::showDoneNote(const QString& note) {
    m_state.doneNote = note;
    m_needs.layoutFooter();
    // A new note must stop the old one's timer: with notes at 0 and 3 seconds, the first timer
    // would remove the second note at 5 seconds instead of 8.
    m_state.doneNoteClear.cancel();
    QPointer<QObject> owner(m_needs.owner());
    m_state.doneNoteClear =
        platform::after(m_services, doneNoteSeconds, m_needs.owner(), [this, owner] {
            if (!owner)
                return;
            m_state.doneNote.reset();
            m_needs.layoutFooter();
        });
}

void Assistant::answerQuestion(const QString& question) {
    m_state.aiThinking = true;
    m_needs.setStatus(L(QStringLiteral("✨ Thinking…")));
    const AssistantState::AITask task = startTask();
    QPointer<QObject> owner(m_needs.owner());
    task.setEnd(QuillomarAI::answer(
        platform::LanguageModel::of(m_services), question,
        [this, owner, task, question](std::optional<QString> answer) {
            if (!owner || task.isCancelled())
                return;
            m_state.aiThinking = false;
            if (!answer) {
                m_needs.setStatus(L(
                    QStringLiteral("Quillomar AI couldn’t answer that — try asking another way")));
                return;
            }
            m_needs.setStatus(L(QStringLiteral("✨ Done — see the Quillomar AI window")));
            // The callback can run after this reply is over, so it tests the owner again before it
            // dismisses the panel.
            RewriteWindow::show(m_services, question, *answer, m_needs.panelFrame(), question,
                                [this, owner] {
                                    if (owner)
                                        m_needs.dismiss();
                                });
        }));
}

void Assistant::openWriter(const QString& text) {
    if (const QString message = unavailableMessage(); !message.isEmpty()) {
        m_needs.setStatus(message);
        return;
    }
    // Read before dismiss(), since the frame is there only while the panel shows.
    const std::optional<QRect> near = m_needs.panelFrame();
    if (m_needs.showsSearchBar())
        m_needs.clearSearch(false);
    m_needs.dismiss();
    AIWriterWindow::show(m_services, text, near);
}

void Assistant::writerChosen() {
    QPointer<QObject> owner(m_needs.owner());
    platform::mainQueue(m_services, m_needs.owner(), [this, owner] {
        if (owner)
            openWriter(QString());
    });
}

void Assistant::toggleAI(platform::SettingsStore& store) {
    // A missing or non-Bool setting counts as on, so the first toggle stores false.
    const bool on = store.boolIfBool(aiKey).value_or(true);
    store.set(aiKey, QVariant(!on));
}
