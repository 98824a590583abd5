// Whether the search text goes to the assistant, what the status line says
// while it does, and what Return does with the assistant's state.
#include "assistant/AssistantRequestReader.h"

#include "assistant/AssistantInUse.h"
#include "assistant/AssistantWords.h"
#include "language/Languages.h"
#include "platform/LanguageModel.h"

#include <utility>

// Thinking is tested before a waiting plan. A plan for three rows reads "✨ Create 3 new rows? ·
// Return does it" when untranslated.
QString assistantStatus(const AssistantState& state) {
    if (state.aiThinking)
        return QStringLiteral("✨ Thinking…");
    if (!state.aiPending)
        return L(QStringLiteral("✨ Return asks Quillomar AI"));
    return QStringLiteral("✨ ") + assistantWords::aiQuestion(*state.aiPending) + u' ' +
           L(QStringLiteral("· Return does it"));
}

std::shared_ptr<const SearchAnswer> AssistantRequestReader::read(const SearchInput& input) const {
    // The settings come first, so the text isn't examined at all while the assistant is out of
    // use.
    if (!assistant::inUse(m_services) || !assistantWords::looksLikeAIRequest(input.text))
        return nullptr;
    (void)platform::LanguageModel::of(m_services).availability();
    return answerFor();
}

// The state is fetched at each call, so an answer made earlier still shows what the assistant is
// doing now.
QString AssistantRequestReader::Answer::status() const {
    return L(assistantStatus(m_reader.m_reaches.state()));
}

QString AssistantRequestReader::Standing::status() const {
    const AssistantState& assistant = m_reader.m_reaches.state();
    if (assistant.aiWanted || assistant.aiThinking || assistant.aiPending)
        return L(assistantStatus(assistant));
    return {};
}

std::optional<int>
AssistantRequestReader::Standing::returnPrecedence(Qt::KeyboardModifiers modifiers) const {
    // Lower numbers go first: Ctrl+Return takes 0, ahead of the 30, 40 and 50 of a plain Return.
    if (modifiers.testFlag(Qt::ControlModifier))
        return assistant::inUse(m_reader.m_services) ? std::optional(0) : std::nullopt;
    const AssistantState& assistant = m_reader.m_reaches.state();
    if (assistant.aiPending)
        return 30;
    if (assistant.aiThinking)
        return 40;
    if (assistant.aiWanted)
        return 50;
    return std::nullopt;
}

void AssistantRequestReader::Standing::act(Qt::KeyboardModifiers modifiers) const {
    AssistantState& assistant = m_reader.m_reaches.state();
    // Tested before the modifier, so Ctrl+Return also runs a waiting plan instead of handing the
    // text over.
    if (assistant.aiPending) {
        const AIPlan plan = *std::exchange(assistant.aiPending, std::nullopt);
        m_reader.m_reaches.carryOut(plan);
        return;
    }
    // Return was claimed at 40 for this case, and doing nothing here is what uses it up.
    if (assistant.aiThinking)
        return;
    if (modifiers.testFlag(Qt::ControlModifier) || assistant.aiWanted)
        m_reader.m_reaches.ask(m_text);
}
