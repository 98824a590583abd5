#include "install/InstallPart.h"

#include "controller/QuillomarController.h"

QuillomarController& InstallPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& InstallPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}
