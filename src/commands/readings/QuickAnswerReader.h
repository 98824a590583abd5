#pragma once

#include "commands/readings/SearchReader.h"

// Arithmetic and conversions, answered beside the status line; Return copies
// the answer.
class QuickAnswerReader : public SearchReader {
public:
    std::optional<Meaning> read(const SearchInput& input) const override {
        if (auto answer = CommandsPart::quickAnswerFor(input.text))
            return Meaning(std::move(*answer));
        return std::nullopt;
    }
    QString status(const Meaning& meaning) const override;
    ReturnAction onReturn(const Meaning&) const override { return ReturnAction::copyAnswer; }
};
