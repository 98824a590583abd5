#pragma once

#include "platform/KeyTap.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct Services;

// The desktop's own keyboard shortcuts, for where no key tap can see other
// programs' keys (Wayland): the program asks the desktop to show and hide
// its panel on a key combination, and learns whether the desktop shows tray
// icons at all. Every answer arrives later on the main thread, at most once a
// question. Tests install a fake.
class DesktopShortcuts {
public:
    // How the desktop took (or would take) the binding.
    enum class Route {
        portal, // the desktop portal's global shortcuts, with the portal's own dialog
        gnome,  // one custom keyboard shortcut in GNOME's settings, running the command
        none    // neither: the user binds the command in the desktop's settings
    };
    struct Binding {
        Route route = Route::none;
        enum class State {
            bound,  // the desktop runs the toggle on `keys`
            taken,  // the desktop uses every candidate itself; nothing was bound
            failed, // refused, cancelled or not offered; nothing was bound
        };
        State state = State::failed;
        // The keys bound, or for `taken` the first candidate.
        std::optional<KeyCombination> keys;
        // The desktop's own words for the keys bound, when it gives them
        // (the portal's dialog lets the user choose other keys).
        QString described;
    };

    virtual ~DesktopShortcuts() = default;

    // Binds the first of `candidates` the desktop does not use itself to the
    // program's toggle: through the portal (the first candidate as its
    // suggestion; its dialog, which shows `description`, decides), else as
    // GNOME's custom shortcut named `description` running `command` (found
    // again and updated, never added twice). A later call replaces what an
    // earlier one bound.
    virtual void bind(const std::vector<KeyCombination>& candidates, const QStringList& command,
                      const QString& description, std::function<void(const Binding&)> done) = 0;
    // Takes away the shortcut the program wrote into the desktop's settings,
    // if there is one.
    virtual void unbind() = 0;
    // Whether the desktop shows tray icons: a StatusNotifier watcher on the
    // session bus, or an XEmbed tray on the X display.
    virtual void findTray(std::function<void(bool)> done) = 0;

    // The portal's shortcut was pressed: toggle the panel. Main thread.
    std::function<void()> onActivated;

    // The installed services' (see Services.h).
    static DesktopShortcuts& shared();
    // The service `record` holds, with a stand-in that binds nothing and
    // finds a tray when it holds none.
    static DesktopShortcuts& of(const Services& record);
    // Swaps the installed record's (tests); nullptr puts back the one the
    // record was installed with.
    static void setShared(DesktopShortcuts* shortcuts);
};

} // namespace platform
