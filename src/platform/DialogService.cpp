#include "platform/DialogService.h"

#include "app/dialogs/ProgramDialogs.h"

namespace platform {

namespace {
DialogService* g_installed = nullptr;
}

std::optional<QString> DialogService::askForName(const QString& title, const QString& initial) {
    AlertSpec alert{title, QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")}};
    QString text = initial;
    const int answer = runWithCursor(alert, text, QSizeF(240, 24));
    const QString trimmed = text.trimmed();
    if (answer != firstButton || trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

DialogService& DialogService::shared() {
    if (g_installed)
        return *g_installed;
    static ProgramDialogs service;
    return service;
}

void DialogService::setShared(DialogService* service) {
    g_installed = service;
}

} // namespace platform
