/*
 * Forwards each step to the controller's panel and keeps no state of its own.
 */
#include "bench/support/PanelSteps.h"

#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"

namespace bench {

void showPanel(QuillomarController& c) {
    c.panel().buildPanel();
    c.panel().show();
}

bool panelShowing(const QuillomarController& c) {
    return c.panel().isPanelVisible();
}

void reloadRows(QuillomarController& c) {
    c.panel().reload();
}

void leaveOutWorkersLooks(QuillomarController& c) {
    // Takes the work handed to it and returns without calling it.
    c.panel().setLookBackground([](const std::function<void()>&) {});
}

std::vector<SwitcherRow>& shownRows(QuillomarController& c) {
    // The panel's own vector, so edits reach the panel directly.
    return c.panel().rows;
}

} // namespace bench
