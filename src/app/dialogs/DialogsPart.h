#pragma once

#include "app/dialogs/DialogsNeeds.h"
#include "platform/DialogService.h"

#include <QString>
#include <QStringList>
#include <optional>

// The controller's shared modal dialogs. Callers pass English texts; a
// button's answer is 1000 plus its index.
class DialogsPart {
public:
    explicit DialogsPart(DialogsNeeds& needs) : m_needs(needs) {}

    void simpleAlert(const QString& title, const QString& text);
    std::optional<QString> askForName(const QString& title, const QString& initial);
    int runWithCursor(const platform::AlertSpec& alert, QString& fieldText);
    int runAlert(const platform::AlertSpec& alert);
    int runJugglerAlert(const QString& title, const QString& text, const QStringList& buttons);

private:
    DialogsNeeds& m_needs;
};
