#include "commands/CommandsPart.h"

#include "controller/QuillomarController.h"

QuillomarController& CommandsPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& CommandsPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}
