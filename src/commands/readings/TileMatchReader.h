#pragma once

#include "searchtext/SearchReader.h"

// The text matches tiles by name; when none matches and the query has more
// than 3 characters, by the tolerant test for mistyped names. Return opens
// the selected tile, as it does when nothing else takes it.
class TileMatchReader : public SearchReader {
public:
    class Answer : public SearchAnswer {
    public:
        explicit Answer(bool tolerant) : m_tolerant(tolerant) {}
        bool matchesTolerantly() const override { return m_tolerant; }

    private:
        bool m_tolerant;
    };

    std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const override;
};
