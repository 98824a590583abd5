#pragma once

#include "searchtext/SearchAnswer.h"

#include <QString>
#include <functional>
#include <memory>

// What a reader is given of the text and the panel.
struct SearchInput {
    // The search text as typed.
    QString text{};
    // Trimmed of blanks and unquoted.
    QString query{};
    // The text is wrapped in quotes.
    bool quoted = false;
    // The text is what the recogniser heard, not what was typed.
    bool spoken = false;
    // Whether some tile outside the found row matches the query by name, or
    // tolerantly.
    std::function<bool(bool tolerantly)> someTileMatches{};
};

// One reading of the search text. A reader keeps no state between texts.
class SearchReader {
public:
    virtual ~SearchReader() = default;

    // What the text means to this reader; nothing when it does not read it.
    virtual std::shared_ptr<const SearchAnswer> read(const SearchInput& input) const = 0;
    // What it answers for any text, whatever the other readings, from the
    // state of what it reads for (a plan waiting, a request being worked on);
    // nothing by default. Asked by each pass for the status line and again
    // by each Return, since that state changes without a pass.
    virtual std::shared_ptr<const SearchAnswer> standing(const QString& text) const {
        (void)text;
        return nullptr;
    }
};
