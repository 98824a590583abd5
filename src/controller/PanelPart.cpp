#include "controller/PanelPart.h"

#include "controller/QuillomarController.h"

QuillomarController& PanelPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& PanelPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}

void PanelPart::reload() {
    // The rebuild of the displayed rows arrives with the panel.
}
