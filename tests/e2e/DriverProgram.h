#pragma once

#include "app/ProgramServices.h"
#include "language/HereWordings.h"
#include "language/Languages.h"

#include <QApplication>
#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <unistd.h>

// What every end-to-end driver starts with: the application named as the
// program, the program's own services installed for the whole run, the
// settings read, the run's language decided and this desktop's wordings shown.
struct DriverProgram {
    DriverProgram(int& argc, char** argv,
                  ProgramServices::Settings settings = ProgramServices::Settings::file)
        : app(argc, argv), services(settings), installed(services.record()) {
        QApplication::setApplicationName(QStringLiteral("Quillomar"));
        services.settings.load();
        AppLanguage::decide();
        hereWordings::setInUse(true);
    }

    QApplication app;
    ProgramServices services;
    const platform::ServicesGuard installed;
};

// Commands from the test, one a line on the standard input, handed over one
// at a time; the end of the input ends the program.
class DriverCommands {
public:
    explicit DriverCommands(std::function<void(const QString&)> handle)
        : m_handle(std::move(handle)) {
        QObject::connect(&m_input, &QSocketNotifier::activated, [this] { readInput(); });
    }

private:
    void readInput() {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QApplication::quit();
            return;
        }
        m_pending.append(buffer, static_cast<int>(n));
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString command = QString::fromUtf8(m_pending.left(end).trimmed());
            m_pending.remove(0, end + 1);
            m_handle(command);
        }
    }

    std::function<void(const QString&)> m_handle;
    QSocketNotifier m_input{STDIN_FILENO, QSocketNotifier::Read};
    QByteArray m_pending;
};
