#include "workspaces/WorkspacesPart.h"

#include "controller/QuillomarController.h"

QuillomarController& WorkspacesPart::ctl() {
    return static_cast<QuillomarController&>(*this);
}

const QuillomarController& WorkspacesPart::ctl() const {
    return static_cast<const QuillomarController&>(*this);
}
