/*
 * Chooses the window, key tap and dock implementations at run time from Qt's platform name, the
 * session's environment and the places, then builds them with the other services in one
 * constructor. Each of these three factories ends in a substitute or second source, so its pointer
 * is never null. The choice is made once, at construction.
 */
#include "platform/linux/DesktopFillings.h"

#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/GnomeFavorites.h"
#include "platform/linux/ProcessLauncher.h"
#include "platform/linux/X11KeyTap.h"
#include "platform/linux/X11WindowService.h"
#include "platform/linux/XkbKeyCharacters.h"

#include <QGuiApplication>

namespace platform::xdg {

namespace {

bool underX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool isWaylandSession() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::unique_ptr<WindowService> makeWindowService() {
    if (underX11()) {
        // A null connection falls through to the service that knows no windows.
        if (auto x11 = X11WindowService::connect())
            return x11;
    }
    return std::make_unique<NoWindowService>();
}

std::unique_ptr<KeyTap> makeKeyTap() {
    // Tested before X11 because both can hold: under xcb with WAYLAND_DISPLAY set to wayland-0,
    // the tap is unsupported, though makeWindowService still tries X11.
    if (isWaylandSession())
        return std::make_unique<UnsupportedKeyTap>(KeyTap::InstallResult::unsupported);
    if (!underX11())
        return std::make_unique<UnsupportedKeyTap>(KeyTap::InstallResult::retryLater);
    return std::make_unique<x11::X11KeyTap>();
}

std::unique_ptr<DockSource> makeDock(const Places& places) {
    if (places.dockPreferences.isEmpty())
        return std::make_unique<GnomeFavorites>();
    return std::make_unique<DockPreferencesFile>(places.dockPreferences);
}

} // namespace

// Members initialise in their declared order, so places must stay declared before applications,
// dock, recentDocuments and loginItem, which read it.
DesktopFillings::DesktopFillings(QtFileChooser::Translate translate)
    : places(Places::linuxDesktop()), fileChooser(std::move(translate)),
      applications(CatalogueSources::of(places)), windows(makeWindowService()),
      keyTap(makeKeyTap()), launcher(makeSystemLauncher()), dock(makeDock(places)),
      pasteboard(makePasteboard()), keyCharacters(makeKeyCharacters()),
      recentDocuments(places.recentlyUsedFile), folderIcons(GioFolderIcons::isPlasmaDesktop()),
      loginItem(AutostartLoginItem::fromEnvironment(places.ownAppId, places.executablePath, {})),
      desktopShortcuts(SessionShortcuts::fromEnvironment()) {}

} // namespace platform::xdg
