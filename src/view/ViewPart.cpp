#include "view/ViewPart.h"

#include "controller/QuillomarController.h"

QuillomarController& ViewPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& ViewPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}
