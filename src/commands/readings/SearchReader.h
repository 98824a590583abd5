#pragma once

#include "commands/AIPlan.h"
#include "commands/CommandsPart.h"
#include "commands/TypedCommand.h"

#include <QString>
#include <functional>
#include <optional>
#include <variant>

// Some tile matches the text; `tolerant` when only a mistyped name does.
struct TileMatch {
    bool tolerant = false;
};
// The text asks the assistant for something.
struct AssistantRequest {};

// What one reader made of the text.
using Meaning = std::variant<TileMatch, CommandsPart::QuickAnswer, CommandsPart::SettingsSuggestion,
                             TypedCommand, AIPlan, AssistantRequest>;

// What a reader is given of the text and the panel.
struct SearchInput {
    // The search text as typed.
    QString text;
    // Trimmed of blanks and unquoted.
    QString query;
    // The text is wrapped in quotes.
    bool quoted = false;
    // Whether some tile outside the found row matches the query by name, or
    // tolerantly.
    std::function<bool(bool tolerantly)> someTileMatches;
};

// The file look-up a reading asks for once the matching tiles are counted.
struct FileLookUp {
    // The name and kind to look for; nothing stops any running look-up.
    std::optional<TypedCommand> search{};
    // The status line in place of the count, when the reading answers the
    // text itself.
    QString status{};
};

// One reading of the search text. A reader keeps no state between texts.
class SearchReader {
public:
    virtual ~SearchReader() = default;
    using ReturnAction = CommandsPart::ReturnAction;

    // What the text means to this reader; nothing when it does not read it.
    virtual std::optional<Meaning> read(const SearchInput& input) const = 0;
    // What the status line says for what it read; empty keeps the count.
    virtual QString status(const Meaning&) const { return {}; }
    // What Return does with what it read.
    virtual ReturnAction onReturn(const Meaning&) const = 0;
    // The file look-up it asks for, given how many tiles match.
    virtual FileLookUp lookUp(const Meaning&, int matches) const {
        (void)matches;
        return {};
    }
};
