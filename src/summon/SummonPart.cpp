#include "summon/SummonPart.h"

#include "controller/QuillomarController.h"

QuillomarController& SummonPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& SummonPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}
