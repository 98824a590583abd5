/*
 * Each call is passed to the panel part at the moment it is made, so panelShowing() reports the
 * panel's current state and nothing is kept here.
 */
#include "controller/PanelShowingMet.h"

#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"

bool PanelShowingMet::panelShowing() const {
    return m_c.panel().isPanelVisible();
}
void PanelShowingMet::showPanel() {
    m_c.panel().show();
}
void PanelShowingMet::putPanelAway() {
    m_c.panel().dismiss();
}
void PanelShowingMet::bringProgramForward() {
    m_c.panel().bringToFront();
}
void PanelShowingMet::stepPanelAside() {
    m_c.panel().stepAside();
}
