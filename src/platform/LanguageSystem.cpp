/*
 * Fills the system functions that a language switch needs with Qt's own, and finds the filling a
 * services record holds. `standard` lists its functions by position, so their order must match the
 * fields of `LanguageSystem`.
 */
#include "platform/LanguageSystem.h"

#include "platform/Services.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace platform {

namespace {

bool askWithMessageBox(const RestartQuestion& question) {
    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setText(question.message);
    box.setInformativeText(question.informativeText);
    QPushButton* restart = box.addButton(question.restartButton, QMessageBox::AcceptRole);
    box.addButton(question.laterButton, QMessageBox::RejectRole);
    box.setDefaultButton(restart);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The program has no window of its own in front; bring the question there.
    box.show();
    box.raise();
    box.activateWindow();
    // Runs its own event loop and returns once the box is closed. Closing it without a choice
    // counts as later, since only the restart button gives true.
    box.exec();
    return box.clickedButton() == restart;
}

} // namespace

LanguageSystem LanguageSystem::standard() {
    return {
        [] { return QLocale::system().uiLanguages(); },
        [] { return QCoreApplication::applicationFilePath(); },
        [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        },
        [] { QCoreApplication::quit(); },
        askWithMessageBox,
    };
}

LanguageSystem& LanguageSystem::of(const Services& record) {
    if (LanguageSystem* system = record.language)
        return *system;
    services::missing("language system");
    static LanguageSystem unset = standard();
    return unset;
}

LanguageSystem& LanguageSystem::shared() {
    return of(services::current());
}

} // namespace platform
