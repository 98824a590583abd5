#pragma once

#include "controller/ControllerPart.h"

#include <QtGlobal>

// The controller's part for the search field and commands: its stored properties and operations.
class CommandsPart : public ControllerPart<CommandsPart> {
public:
    // Selects the next (+1) or previous (-1) search match, wrapping; the
    // search fills it in.
    void moveBetweenMatches(int step) { (void)step; }

    // ---- Until the search field lands, each answers "nothing" ----------------
    // The search bar stays shown without text.
    bool searchBarKept = false;
    void applySearch(bool layoutChanged) { Q_UNUSED(layoutChanged); }
};
