#include "app/dialogs/DialogsPart.h"

void DialogsPart::simpleAlert(const QString& title, const QString& text) {
    platform::DialogService::shared().simpleAlert(title, text);
}

std::optional<QString> DialogsPart::askForName(const QString& title, const QString& initial) {
    // The prompt stands alone: the panel goes first and is not shown again
    // here; each caller decides whether it comes back.
    m_needs.putPanelAway();
    m_needs.bringProgramForward();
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
