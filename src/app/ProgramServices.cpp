#include "app/ProgramServices.h"

#include "app/language/Languages.h"

// A store with no path keeps its values in memory only.
ProgramServices::ProgramServices(Settings kind)
    : places(platform::Places::linuxDesktop()),
      settings(kind == Settings::file ? places.settingsFile : QString()),
      fileChooser([](const QString& english) { return L(english); }),
      language(platform::LanguageSystem::standard()) {}

platform::Services ProgramServices::record() {
    return {&settings, &scheduler, &dialogs, &fileChooser, &icons, &places, &language};
}
