#pragma once

#include "commands/readings/SearchReader.h"
#include "language/Languages.h"

// A free request that Return hands to the assistant, when the assistant is
// used.
class AssistantRequestReader : public SearchReader {
public:
    explicit AssistantRequestReader(const CommandsPart& part) : m_part(part) {}

    // A text read as a request also has the model looked at, so that
    // Return finds it ready.
    std::optional<Meaning> read(const SearchInput& input) const override;
    QString status(const Meaning&) const override { return L(m_part.aiLabel()); }
    ReturnAction onReturn(const Meaning&) const override { return ReturnAction::askAssistant; }

private:
    const CommandsPart& m_part;
};
