// Whether the search text goes to the assistant, and what the status line
// says while it does.
#include "commands/readings/AssistantRequestReader.h"

#include "assistant/AssistantInUse.h"
#include "assistant/AssistantWords.h"
#include "commands/CommandsNeeds.h"
#include "language/Languages.h"
#include "platform/LanguageModel.h"

bool CommandsPart::looksLikeAIRequest(const QString& text) {
    return assistantWords::looksLikeAIRequest(text);
}

QString CommandsPart::aiLabel() const {
    const AssistantState& assistant = m_needs.assistantState();
    if (assistant.aiThinking)
        return QStringLiteral("✨ Thinking…");
    if (!assistant.aiPending)
        return L(QStringLiteral("✨ Return asks Quillomar AI"));
    return QStringLiteral("✨ ") + assistantWords::aiQuestion(*assistant.aiPending) + u' ' +
           L(QStringLiteral("· Return does it"));
}

std::optional<Meaning> AssistantRequestReader::read(const SearchInput& input) const {
    if (!assistant::inUse(m_part.services()) || !CommandsPart::looksLikeAIRequest(input.text))
        return std::nullopt;
    (void)platform::LanguageModel::of(m_part.services()).availability();
    return Meaning(AssistantRequest{});
}
