#pragma once

#include "commands/readings/SearchReader.h"
#include "language/Languages.h"

// A command that hides, shows, shrinks or expands rows, read as a plan that
// Return carries out.
class RowVisibilityReader : public SearchReader {
public:
    explicit RowVisibilityReader(const CommandsPart& part) : m_part(part) {}

    std::optional<Meaning> read(const SearchInput& input) const override {
        if (auto plan = m_part.rowVisibilityPlan(input.text))
            return Meaning(std::move(*plan));
        return std::nullopt;
    }
    QString status(const Meaning&) const override { return L(m_part.aiLabel()); }
    ReturnAction onReturn(const Meaning&) const override { return ReturnAction::carryOutPlan; }

private:
    const CommandsPart& m_part;
};
