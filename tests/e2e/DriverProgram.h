#pragma once

#include "app/ProgramServices.h"
#include "app/language/Languages.h"

#include <QApplication>

// What every end-to-end driver starts with: the application named as the
// program, the program's own services installed for the whole run, the
// settings read and the run's language decided.
struct DriverProgram {
    DriverProgram(int& argc, char** argv,
                  ProgramServices::Settings settings = ProgramServices::Settings::file)
        : app(argc, argv), services(settings), installed(services.record()) {
        QApplication::setApplicationName(QStringLiteral("Quillomar"));
        services.settings.load();
        AppLanguage::decide();
    }

    QApplication app;
    ProgramServices services;
    const platform::ServicesGuard installed;
};
