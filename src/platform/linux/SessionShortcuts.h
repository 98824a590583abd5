#pragma once

#include "platform/DesktopShortcuts.h"
#include "platform/linux/PortalShortcut.h"

#include <QDBusConnection>
#include <QObject>
#include <QThreadPool>
#include <optional>

namespace platform::xdg {

// Whether the X display `display` (as DISPLAY names one) has an XEmbed tray:
// an owner of the _NET_SYSTEM_TRAY_S selection of its first screen. Waits on
// the X server: call it on a worker.
bool hasXEmbedTray(const QByteArray& display);

// The desktop's shortcuts and tray on Linux: the portal's global shortcuts
// where the session's portal offers them, else GNOME's custom shortcuts where
// the desktop is GNOME, else nothing. GSettings is read and written on a
// thread of its own, one call after another.
class SessionShortcuts final : public QObject, public DesktopShortcuts {
public:
    struct Setup {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Whether the session is GNOME's (XDG_CURRENT_DESKTOP names it).
        bool gnome = false;
        // GSettings' key file instead of its own backend (tests).
        QString gnomeKeyfile;
        // The X display to look for an XEmbed tray on; empty: none.
        QByteArray xDisplay;
    };
    // The session's: its bus, its desktop, its display when Qt runs on X11.
    static Setup fromEnvironment();

    explicit SessionShortcuts(Setup setup);
    ~SessionShortcuts() override;

    void bind(const std::vector<KeyCombination>& candidates, const QStringList& command,
              const QString& description, std::function<void(const Binding&)> done) override;
    void unbind() override;
    void findTray(std::function<void(bool)> done) override;

private:
    void bindThroughGnome(const std::vector<KeyCombination>& candidates, const QStringList& command,
                          const QString& description, std::function<void(const Binding&)> done);

    Setup m_setup;
    PortalShortcut m_portal;
    std::optional<bool> m_portalOffered;
    QThreadPool m_gsettings;
};

} // namespace platform::xdg
