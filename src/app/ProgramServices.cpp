/*
 * Builds the process-wide services and lends them out as one record of pointers. The record owns
 * none of them, so this object must outlive every user of it. The settings path is read from
 * desktop during construction, so desktop has to stay declared before settings.
 */
#include "app/ProgramServices.h"

#include "language/Languages.h"

// A store with no path keeps its values in memory only.
ProgramServices::ProgramServices(Settings kind)
    : desktop([](const QString& english) { return L(english); }),
      settings(kind == Settings::file ? desktop.places.settingsFile : QString()),
      language(platform::LanguageSystem::standard()) {
    // The installed applications that recently used documents are matched to.
    desktop.recentDocuments.setApplications(&desktop.knownApplications);
}

// Members go in reverse order of declaration, so desktop is destroyed last, after the settings
// store.
ProgramServices::~ProgramServices() = default;

// Designated initialisers must keep the order in which Services declares its fields. Entries taken
// with get() are borrowed from owners inside desktop.
platform::Services ProgramServices::record() {
    return {.settings = &settings,
            .scheduler = &scheduler,
            .dialogs = &dialogs,
            .fileChooser = &desktop.fileChooser,
            .icons = &desktop.icons,
            .places = &desktop.places,
            .language = &language,
            .runningApplications = &desktop.runningApplications,
            .windows = desktop.windows.get(),
            .keyTap = desktop.keyTap.get(),
            .thumbnails = &desktop.thumbnails,
            .launcher = desktop.launcher.get(),
            .http = &desktop.http,
            .colorPicker = &desktop.colorPicker,
            .badges = &desktop.badges,
            .dock = desktop.dock.get(),
            .drives = &desktop.drives,
            .pasteboard = desktop.pasteboard.get(),
            .keyCharacters = desktop.keyCharacters.get(),
            .applications = &desktop.applications,
            .recentDocuments = &desktop.recentDocuments,
            .languageModel = &desktop.languageModel,
            .folderIcons = &desktop.folderIcons,
            .loginItem = &desktop.loginItem,
            .speech = &desktop.speech,
            .desktopShortcuts = &desktop.desktopShortcuts};
}
