// Opens the program's four dialogs one after another for the end-to-end test
// and prints each answer: "open N" before dialog N, "answer N: …" after it.
#include "app/ProgramServices.h"
#include "app/dialogs/AppIcon.h"
#include "app/language/Languages.h"
#include "platform/DialogService.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace {
void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillomar"));
    QApplication::setWindowIcon(appIcon());
    ProgramServices services(ProgramServices::Settings::memoryOnly);
    const platform::ServicesGuard installed(services.record());
    AppLanguage::decide();

    QTimer::singleShot(0, [&app] {
        platform::DialogService& dialogs = platform::DialogService::shared();

        say(QStringLiteral("open 1"));
        dialogs.simpleAlert(QStringLiteral("Couldn't save the settings file."),
                            QStringLiteral("The disk is full."));
        say(QStringLiteral("answer 1: closed"));

        say(QStringLiteral("open 2"));
        const auto name = dialogs.askForName(QStringLiteral("Rename Row"), QStringLiteral("Games"));
        say(QStringLiteral("answer 2: ") +
            (name ? QStringLiteral("name=") + *name : QStringLiteral("none")));

        say(QStringLiteral("open 3"));
        QString address;
        const int added = dialogs.runWithCursor({QStringLiteral("Add Website"),
                                                 QStringLiteral("Type the address of the site."),
                                                 {QStringLiteral("Add"), QStringLiteral("Cancel")}},
                                                address, QSizeF(300, 24));
        say(QStringLiteral("answer 3: %1 text=%2").arg(added).arg(address));

        say(QStringLiteral("open 4"));
        const int update =
            dialogs.runJugglerAlert(QStringLiteral("A new version is available"),
                                    QStringLiteral("Quillomar 2.0 is ready to download."),
                                    {QStringLiteral("Download"), QStringLiteral("Later")});
        say(QStringLiteral("answer 4: %1").arg(update));
        app.quit();
    });
    return app.exec();
}
