#include "recent/RecentPart.h"

#include "controller/QuillomarController.h"

QuillomarController& RecentPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& RecentPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}
