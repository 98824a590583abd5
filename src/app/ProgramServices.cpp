#include "app/ProgramServices.h"

#include "app/language/Languages.h"

// A store with no path keeps its values in memory only.
ProgramServices::ProgramServices(Settings kind)
    : desktop([](const QString& english) { return L(english); }),
      settings(kind == Settings::file ? desktop.places.settingsFile : QString()),
      language(platform::LanguageSystem::standard()) {}

platform::Services ProgramServices::record() {
    return {&settings,      &scheduler,      &dialogs, &desktop.fileChooser,
            &desktop.icons, &desktop.places, &language};
}
