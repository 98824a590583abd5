#pragma once

#include "commands/TypedCommand.h"
#include "controller/ControllerPart.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The controller's part for the search field and commands: its stored properties and operations.
class CommandsPart : public ControllerPart<CommandsPart> {
public:
    // Selects the next (+1) or previous (-1) search match, wrapping; the
    // search fills it in.
    void moveBetweenMatches(int step) { (void)step; }

    // ---- Until the search field lands, each answers "nothing" ----------------
    void applySearch(bool layoutChanged) { Q_UNUSED(layoutChanged); }

    using FindKind = ::FindKind;
    using TypedCommand = ::TypedCommand;

    // The search state the panel reads; the search field fills it.
    QString searchText;
    // Keeps the search bar shown while the search text is empty.
    bool searchBarKept = false;
    // The open or find command read from the search text, if it is one.
    std::optional<TypedCommand> typedCommand;

    // ---- Filled by a later issue (typed commands) ---------------------------

    // The text inside one pair of quotes; nothing when it is not quoted.
    static std::optional<QString> unquoted(const QString&) { return std::nullopt; }
};
