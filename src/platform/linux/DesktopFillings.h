#pragma once

#include "platform/Dock.h"
#include "platform/KeyCharacters.h"
#include "platform/KeyTap.h"
#include "platform/Launcher.h"
#include "platform/Pasteboard.h"
#include "platform/Places.h"
#include "platform/WindowService.h"
#include "platform/linux/AutostartLoginItem.h"
#include "platform/linux/DesktopCatalogue.h"
#include "platform/linux/DesktopIcons.h"
#include "platform/linux/DesktopRecentDocuments.h"
#include "platform/linux/DialogColorPicker.h"
#include "platform/linux/FileThumbnails.h"
#include "platform/linux/GioFolderIcons.h"
#include "platform/linux/LauncherEntries.h"
#include "platform/linux/ModelServerClient.h"
#include "platform/linux/MountDrives.h"
#include "platform/linux/NetworkHttpClient.h"
#include "platform/linux/QtFileChooser.h"
#include "platform/linux/SessionApplications.h"
#include "platform/linux/SessionShortcuts.h"
#include "platform/linux/SpeechOnDemand.h"

#include <memory>

namespace platform::xdg {

// The Linux fillings of the platform services, chosen here and nowhere else:
// main makes one after the application object and puts its members in the
// services record it installs.
struct DesktopFillings {
    // The open panel's texts go through `translate`, the program's own.
    explicit DesktopFillings(QtFileChooser::Translate translate);

    Places places;
    QtFileChooser fileChooser;
    DesktopIcons icons;
    // Before the running applications, which watch it.
    DesktopCatalogue applications;
    SessionApplications runningApplications;
    // Only under Qt's xcb platform does an X server stand behind the
    // program's windows and keys; elsewhere (offscreen, benchmarks) these know
    // no windows and tap nothing.
    std::unique_ptr<WindowService> windows;
    std::unique_ptr<KeyTap> keyTap;
    FileThumbnails thumbnails;
    std::unique_ptr<Launcher> launcher;
    NetworkHttpClient http;
    // Other applications' counts, heard on the session bus.
    LauncherEntries badges;
    ::xdg::DialogColorPicker colorPicker;
    // The Dock's preferences file when the places name one, else the
    // desktop's favourite applications.
    std::unique_ptr<DockSource> dock;
    MountDrives drives;
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<KeyCharacters> keyCharacters;
    // The applications recently used documents are matched against, and
    // the documents: the freedesktop recently-used file.
    DesktopEntryApplications knownApplications;
    DesktopRecentDocuments recentDocuments;
    // The assistant's model: a server the user runs on this computer.
    ModelServerClient languageModel;
    GioFolderIcons folderIcons;
    // Opening at login: an autostart entry of the program's own name.
    AutostartLoginItem loginItem;
    // Spoken commands: PocketSphinx's English model and the default microphone,
    // from the speech module once voice is first used.
    SpeechOnDemand speech;
    // Where no key tap works: the desktop's own shortcut for the panel, and
    // whether it shows tray icons.
    SessionShortcuts desktopShortcuts;
};

} // namespace platform::xdg
