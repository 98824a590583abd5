#pragma once

#include "commands/readings/SearchReader.h"
#include "language/Languages.h"

// A free request that Return hands to the assistant, when the assistant is
// used.
class AssistantRequestReader : public SearchReader {
public:
    explicit AssistantRequestReader(const CommandsPart& part) : m_part(part) {}

    std::optional<Meaning> read(const SearchInput& input) const override {
        if (CommandsPart::usesAI() && CommandsPart::looksLikeAIRequest(input.text))
            return Meaning(AssistantRequest{});
        return std::nullopt;
    }
    QString status(const Meaning&) const override { return L(m_part.aiLabel()); }
    ReturnAction onReturn(const Meaning&) const override { return ReturnAction::askAssistant; }

private:
    const CommandsPart& m_part;
};
