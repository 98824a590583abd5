#include "search/SearchPart.h"

#include "controller/QuillomarController.h"

QuillomarController& SearchPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& SearchPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}
