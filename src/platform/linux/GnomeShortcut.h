#pragma once

#include "platform/DesktopShortcuts.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace platform::xdg {

// The program's one custom keyboard shortcut in GNOME's settings (the
// media-keys plugin's custom-keybindings list and an entry at the program's
// own path), for a GNOME without the portal's global shortcuts. GNOME's
// settings daemon runs the entry's command on its keys. Each call reads and
// writes GSettings and may wait on the settings' writer: call it on a worker,
// one call at a time.
class GnomeShortcut {
public:
    // The entry's path under the media-keys plugin.
    static inline const QString entryPath = QStringLiteral(
        "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/quillomar/");

    // `keyfile` empty: GSettings' own backend (dconf); else that key file,
    // read and written as GSETTINGS_BACKEND=keyfile does (tests).
    explicit GnomeShortcut(QString keyfile = {});

    // Whether GNOME's custom shortcuts exist here (their schemas are installed).
    static bool available();
    // Writes the entry for the first candidate GNOME does not use (its window
    // manager's, shell's and settings daemon's shortcuts and other custom ones
    // are read), named `name` and running `command`; updates an entry written before.
    DesktopShortcuts::Binding bind(const std::vector<KeyCombination>& candidates,
                                   const QStringList& command, const QString& name) const;
    // Removes the entry and its place in the list; false when there was none.
    bool unbind() const;
    // The key combinations GNOME uses now, the entry's own left out.
    std::vector<KeyCombination> used() const;

private:
    QString m_keyfile;
};

} // namespace platform::xdg
