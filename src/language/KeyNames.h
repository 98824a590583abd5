#pragma once

#include <QString>

// Shows the keys a translated text names as the keys the user presses here:
// ⌘ is Ctrl, ⌥ is Alt, ⌃ is Super. A symbol that leads into a key ("⌘Z",
// "⌥ Space", "⌥Return") gives "Ctrl+Z", "Alt+Space", "Alt+Return"; one that
// stands alone gives the key's name. Applied after L, never stored.
QString shownKeys(const QString& text);
