#include "app/ProgramServices.h"

#include "language/Languages.h"
#include "platform/Badges.h"

// A store with no path keeps its values in memory only.
ProgramServices::ProgramServices(Settings kind)
    : desktop([](const QString& english) { return L(english); }),
      settings(kind == Settings::file ? desktop.places.settingsFile : QString()),
      language(platform::LanguageSystem::standard()) {
    // Not part of the record: badges are read off the main thread.
    platform::BadgeSource::setShared(&desktop.badges);
}

ProgramServices::~ProgramServices() {
    platform::BadgeSource::setShared(nullptr);
}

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
            .http = &desktop.http};
}
