#include "app/dialogs/DialogsPart.h"

void DialogsPart::simpleAlert(const QString& title, const QString& text) {
    platform::DialogService::of(m_services).simpleAlert(title, text);
}

std::optional<QString> DialogsPart::askForName(const QString& title, const QString& initial) {
    // The prompt stands alone: the panel goes first and is not shown again
    // here; each caller decides whether it comes back.
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    return platform::DialogService::of(m_services).askForName(title, initial);
}

int DialogsPart::runWithCursor(const platform::AlertSpec& alert, QString& fieldText) {
    return platform::DialogService::of(m_services).runWithCursor(alert, fieldText);
}

int DialogsPart::runAlert(const platform::AlertSpec& alert) {
    return platform::DialogService::of(m_services).runAlert(alert);
}

int DialogsPart::runJugglerAlert(const QString& title, const QString& text,
                                 const QStringList& buttons) {
    return platform::DialogService::of(m_services).runJugglerAlert(title, text, buttons);
}
