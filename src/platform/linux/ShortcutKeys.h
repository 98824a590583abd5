#pragma once

#include "platform/KeyTap.h"

#include <QString>
#include <QStringList>
#include <optional>

// Key combinations in the words of the desktops that bind them. Only the
// keys the hotkey choices use (Space, Tab) are named; modifiers follow the
// tap's rule: Ctrl is Command, Alt is Option, Super is Control.
namespace platform::xdg::shortcutKeys {

// GTK's accelerator form, as GNOME stores its shortcuts: "<Control>space".
QString toAccelerator(const KeyCombination& keys);
// Reads an accelerator; none for a key other than Space or Tab, or a
// modifier the hotkeys never use (Meta, Hyper), which can then match none.
std::optional<KeyCombination> fromAccelerator(const QString& accelerator);
// The desktop portal's trigger form, as the portal documents it: "CTRL+space".
QString toPortalTrigger(const KeyCombination& keys);
// One command line as GLib's shell parser reads it back: each argument quoted.
QString shellCommand(const QStringList& arguments);

} // namespace platform::xdg::shortcutKeys
