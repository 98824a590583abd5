#pragma once

#include "app/dialogs/ProgramDialogs.h"
#include "platform/LanguageSystem.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/linux/DesktopFillings.h"

#include <QString>

// The program's own fillings of the process-wide services, made once by main
// (after the application object) and installed for the whole run through
// `record()`. The settings store is not read yet: main loads it, tells the
// user when it could not, and then decides the run's language.
class ProgramServices {
public:
    enum class Settings {
        file,      // the settings file at the places' settingsFile
        memoryOnly // nothing read or written (benchmarks, the dialog driver)
    };
    explicit ProgramServices(Settings settings = Settings::file);
    ~ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    platform::Services record();

    platform::xdg::DesktopFillings desktop;
    platform::SettingsStore settings;
    platform::QtScheduler scheduler;
    ProgramDialogs dialogs;
    platform::LanguageSystem language;
};
