#pragma once

#include "platform/KeyTap.h"
#include "platform/SettingsStore.h"

#include <QString>
#include <optional>
#include <vector>

// The hotkey choices and the rules that turn a stored choice into what the
// tap watches for. Identifiers, flags and key codes are those stored in
// settings files, so files from elsewhere keep working.
namespace hotkeys {

using platform::EventFlags;
using platform::KeyCombination;

struct Choice {
    QString id;
    QString name; // the English menu title, shown through L
};

inline const QString hotkeyKey = QStringLiteral("switcherHotkey");
inline const QString sidebarHotkeyKey = QStringLiteral("sidebarHotkey");
inline const QString defaultHotkey = QStringLiteral("doubleOption");
inline const QString off = QStringLiteral("off");

// The main hotkeys and the sidebar hotkeys, in menu order.
const std::vector<Choice>& hotkeyChoices();
const std::vector<Choice>& sidebarHotkeyChoices();

// The main hotkey stored in `store`: "doubleOption" when nothing, no text or an unknown
// text is stored (the stored value stays as it is).
QString savedHotkey(const platform::SettingsStore& store);
// The stored sidebar hotkey: any stored text unchanged (an unknown one acts as
// off); otherwise "doubleControl" when the main hotkey is "doubleShift", else
// "doubleShift".
QString savedSidebarHotkey(const platform::SettingsStore& store);

// The modifier of a double-tap hotkey identifier; none for anything else.
std::optional<EventFlags> doubleTapFlag(const QString& id);
// The main hotkey's double-tap modifier.
std::optional<EventFlags> doubleTapModifier(const QString& hotkey);
// The sidebar's modifier, none when it is the main hotkey's (the main wins).
std::optional<EventFlags> sidebarTapModifier(const QString& sidebarHotkey, const QString& hotkey);
// The modifiers and key of a combination hotkey; none for a double tap.
std::optional<KeyCombination> hotkeyCombination(const QString& hotkey);

// What the desktop is asked to bind where it, not the key tap, runs the
// hotkey: a combination hotkey as it is; for a double tap, which no desktop
// can bind, Ctrl+Space, then the menu's combinations in order, the first the
// desktop does not use itself.
std::vector<KeyCombination> desktopCandidates(const QString& hotkey);
// A combination as the user presses it here, in the symbols L's texts use
// ("⌘ Space"); shownKeys turns it into "Ctrl+Space".
QString keySymbols(const KeyCombination& keys);

} // namespace hotkeys
