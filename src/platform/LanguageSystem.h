#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

struct Services;

// The question offering to restart in another language, written in the
// language switched to.
struct RestartQuestion {
    QString message;
    QString informativeText;
    QString restartButton;
    QString laterButton;
};

// What the interface language needs of the system. The program installs the
// standard filling with its services; tests replace parts of it.
struct LanguageSystem {
    // The user's preferred languages, most preferred first.
    std::function<QStringList()> preferredLanguages;
    // The program file to start again.
    std::function<QString()> programPath;
    // Starts a program with its arguments, on its own; false when it could not.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    // Asks the application to quit.
    std::function<void()> quit;
    // Shows the restart question; true when the user chose to restart.
    std::function<bool(const RestartQuestion&)> askToRestart;

    // The desktop's filling: QLocale's preferred languages (LANGUAGE,
    // LC_MESSAGES, LANG), QProcess, a message box.
    static LanguageSystem standard();
    // The installed services' one (see Services.h).
    static LanguageSystem& shared();
    // The service `record` holds, with the same stand-in as shared() when it
    // holds none. A part asks its own record through this.
    static LanguageSystem& of(const Services& record);
};

} // namespace platform
