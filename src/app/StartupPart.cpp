#include "app/StartupPart.h"

#include <QtGlobal>

#include "controller/QuillomarController.h"

QuillomarController& StartupPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& StartupPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}

void StartupPart::rememberForUndo(const QString& what) {
    Q_UNUSED(what); // arrives with row storage
}

void StartupPart::saveTabs() {
    // arrives with row storage
}
