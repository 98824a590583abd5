#pragma once

#include "platform/DialogService.h"

#include <QDialog>
#include <QStringList>
#include <algorithm>

namespace bench {

// The benchmarks' dialogs: nobody is there to answer, so each answers at
// once with its last button (the cancelling one) and leaves any text as it
// is. A real modal dialog would wait for ever, and a note a fresh home shows
// at its first start would stop a start-up benchmark.
class AnsweringDialogs final : public platform::DialogService {
public:
    void simpleAlert(const QString&, const QString&) override {}
    int runWithCursor(const platform::AlertSpec& alert, QString&, QSizeF) override {
        return cancelling(alert.buttons);
    }
    int runAlert(const platform::AlertSpec& alert) override { return cancelling(alert.buttons); }
    int runJugglerAlert(const QString&, const QString&, const QStringList& buttons) override {
        return cancelling(buttons);
    }
    int runWindow(QDialog&) override { return QDialog::Rejected; }

private:
    static int cancelling(const QStringList& buttons) {
        return firstButton + int(std::max<qsizetype>(buttons.size() - 1, 0));
    }
};

} // namespace bench
