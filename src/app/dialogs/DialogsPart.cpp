#include "app/dialogs/DialogsPart.h"

void DialogsPart::simpleAlert(const QString& title, const QString& text) {
    platform::DialogService::shared().simpleAlert(title, text);
}

std::optional<QString> DialogsPart::askForName(const QString& title, const QString& initial) {
    // The prompt brings the program to the front itself. The launcher panel
    // has to step aside first: call ctl().dismiss() here once the panel exists.
    return platform::DialogService::shared().askForName(title, initial);
}

int DialogsPart::runWithCursor(const platform::AlertSpec& alert, QString& fieldText) {
    return platform::DialogService::shared().runWithCursor(alert, fieldText);
}

int DialogsPart::runAlert(const platform::AlertSpec& alert) {
    return platform::DialogService::shared().runAlert(alert);
}

int DialogsPart::runJugglerAlert(const QString& title, const QString& text,
                                 const QStringList& buttons) {
    return platform::DialogService::shared().runJugglerAlert(title, text, buttons);
}
