#include "assistant/AssistantPart.h"

#include "controller/QuillomarController.h"

QuillomarController& AssistantPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& AssistantPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}
