#pragma once

#include "commands/readings/SearchReader.h"

// The text matches tiles by name; when none matches and the query has more
// than 3 characters, by the tolerant test for mistyped names.
class TileMatchReader : public SearchReader {
public:
    std::optional<Meaning> read(const SearchInput& input) const override;
    ReturnAction onReturn(const Meaning&) const override { return ReturnAction::openSelection; }
};
