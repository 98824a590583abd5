#pragma once

#include "model/PanelShowing.h"
#include "platform/DialogService.h"
#include "platform/Services.h"

#include <QString>
#include <QStringList>
#include <optional>

// The controller's shared modal dialogs. Callers pass English texts; a
// button's answer is 1000 plus its index.
class DialogsPart {
public:
    DialogsPart(PanelShowing& panel, const platform::Services& services)
        : m_panel(panel), m_services(services) {}

    void simpleAlert(const QString& title, const QString& text);
    std::optional<QString> askForName(const QString& title, const QString& initial);
    int runWithCursor(const platform::AlertSpec& alert, QString& fieldText);
    int runAlert(const platform::AlertSpec& alert);
    int runJugglerAlert(const QString& title, const QString& text, const QStringList& buttons);

private:
    // A prompt stands alone: the panel goes first, and the program comes
    // forward so that the prompt takes the keyboard.
    PanelShowing& m_panel;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
};
