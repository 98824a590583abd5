#pragma once

#include "platform/DialogService.h"

namespace platform {

// Plain Qt dialogs: message boxes and a line-edit prompt.
class QtDialogService final : public DialogService {
public:
    void simpleAlert(const QString& title, const QString& text) override;
    int runWithCursor(const AlertSpec& alert, QString& fieldText, QSizeF fieldSize) override;
    int runJugglerAlert(const QString& title, const QString& text,
                        const QStringList& buttons) override;
};

} // namespace platform
