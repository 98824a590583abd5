#pragma once

#include <QString>

// Texts that would be false on this desktop (they name the Finder, the Mac,
// the menu bar, Spotlight or System Settings) have wordings of their own here,
// each with its own row in the translation table. L shows them, with the keys
// named as the user presses them (shownKeys), once the program turns them on;
// tests keep the texts as written.
namespace hereWordings {

// The wording shown here for an English text; the text itself when it is true here.
QString of(const QString& english);

// Whether L shows this desktop's wordings (off until the program says so).
bool inUse();
void setInUse(bool on);

} // namespace hereWordings
