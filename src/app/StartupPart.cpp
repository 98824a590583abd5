#include "app/StartupPart.h"

#include "controller/QuillomarController.h"

QuillomarController& StartupPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& StartupPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}
