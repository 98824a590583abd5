// Whether the search text goes to the assistant, what the status line says
// while it does, and what Return does with the assistant's state.
#include "commands/readings/AssistantRequestReader.h"

#include "assistant/AssistantInUse.h"
#include "assistant/AssistantWords.h"
#include "commands/CommandsNeeds.h"
#include "language/Languages.h"
#include "platform/LanguageModel.h"

#include <utility>

bool CommandsPart::looksLikeAIRequest(const QString& text) {
    return assistantWords::looksLikeAIRequest(text);
}

QString CommandsPart::aiLabel() const {
    const AssistantState& assistant = m_needs.assistantState();
    // Thinking is tested before a waiting plan, so while both are set the label tells of the work.
    // Past the next test a plan is certain to exist, which the dereference relies on.
    if (assistant.aiThinking)
        return QStringLiteral("✨ Thinking…");
    if (!assistant.aiPending)
        return L(QStringLiteral("✨ Return asks Quillomar AI"));
    return QStringLiteral("✨ ") + assistantWords::aiQuestion(*assistant.aiPending) + u' ' +
           L(QStringLiteral("· Return does it"));
}

std::shared_ptr<const SearchAnswer> AssistantRequestReader::read(const SearchInput& input) const {
    // The use of the assistant is tested first, so when it is not in use neither the text nor the
    // model is looked at.
    if (!assistant::inUse(m_part.services()) || !CommandsPart::looksLikeAIRequest(input.text))
        return nullptr;
    (void)platform::LanguageModel::of(m_part.services()).availability();
    return answerFor();
}

QString AssistantRequestReader::Answer::status() const {
    return L(m_part.aiLabel());
}

// Asked for any text, so an idle assistant must give an empty status.
QString AssistantRequestReader::Standing::status() const {
    const AssistantState& assistant = m_part.needs().assistantState();
    if (assistant.aiWanted || assistant.aiThinking || assistant.aiPending)
        return L(m_part.aiLabel());
    return {};
}

std::optional<int>
AssistantRequestReader::Standing::returnPrecedence(Qt::KeyboardModifiers modifiers) const {
    // Lower numbers go first: 0 comes ahead of the quick answer's 10 and the settings pane's 20.
    // Nothing means that this answer makes no claim on Return.
    if (modifiers.testFlag(Qt::ControlModifier))
        return assistant::inUse(m_part.services()) ? std::optional(0) : std::nullopt;
    const AssistantState& assistant = m_part.needs().assistantState();
    // Not tied to the assistant being in use, because a row-visibility command also waits as a
    // plan.
    if (assistant.aiPending)
        return 30;
    if (assistant.aiThinking)
        return 40;
    if (assistant.aiWanted)
        return 50;
    return std::nullopt;
}

void AssistantRequestReader::Standing::act(Qt::KeyboardModifiers modifiers) const {
    AssistantState& assistant = m_part.needs().assistantState();
    // Tested before the modifiers, so Ctrl+Return too carries out a waiting plan instead of asking
    // anew.
    if (assistant.aiPending) {
        const AIPlan plan = *std::exchange(assistant.aiPending, std::nullopt);
        m_part.carryOut(plan);
        return;
    }
    // Return was claimed with 40 and ends here without effect.
    if (assistant.aiThinking)
        return;
    if (modifiers.testFlag(Qt::ControlModifier) || assistant.aiWanted)
        m_part.needs().askAssistant(m_text);
}
