#include "platform/DialogService.h"

#include "platform/Services.h"

#include <QDialog>
#include <QtGlobal>
#include <algorithm>

namespace platform {

namespace {

// Answers every dialog with its last button, the cancelling one, so that a
// release build that asks before the dialogs are installed changes nothing.
class NoDialogs final : public DialogService {
public:
    void simpleAlert(const QString& title, const QString&) override { warn(title); }
    int runWithCursor(const AlertSpec& alert, QString&, QSizeF) override {
        warn(alert.message);
        return cancelled(alert.buttons);
    }
    int runAlert(const AlertSpec& alert) override {
        warn(alert.message);
        return cancelled(alert.buttons);
    }
    int runJugglerAlert(const QString& title, const QString&, const QStringList& buttons) override {
        warn(title);
        return cancelled(buttons);
    }

private:
    static void warn(const QString& title) {
        qWarning("Quillomar: no dialogs installed; not shown: %s", qPrintable(title));
    }
    // The code of the last button: two buttons give 1000 + 2 - 1 = 1001. An empty list counts as
    // one button and gives 1000, so the result never drops below firstButton.
    static int cancelled(const QStringList& buttons) {
        return firstButton + static_cast<int>(std::max<qsizetype>(buttons.size(), 1)) - 1;
    }
};

} // namespace

std::optional<QString> DialogService::askForName(const QString& title, const QString& initial) {
    AlertSpec alert{title, QString(), {QStringLiteral("OK"), QStringLiteral("Cancel")}};
    QString text = initial;
    const int answer = runWithCursor(alert, text, QSizeF(240, 24));
    const QString trimmed = text.trimmed();
    if (answer != firstButton || trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

DialogService& DialogService::of(const Services& record) {
    if (DialogService* dialogs = record.dialogs)
        return *dialogs;
    services::missing("dialog service");
    static NoDialogs none;
    return none;
}

DialogService& DialogService::shared() {
    return of(services::current());
}

void DialogService::setShared(DialogService* service) {
    services::current().dialogs = service ? service : services::asInstalled().dialogs;
}

int DialogService::runWindow(QDialog& window) {
    return window.exec();
}

} // namespace platform
