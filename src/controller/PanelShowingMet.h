#pragma once

#include "model/PanelShowing.h"

class QuillomarController;

// Showing and putting away the panel, met once for every part that is given it.
class PanelShowingMet final : public PanelShowing {
public:
    explicit PanelShowingMet(QuillomarController& c) : m_c(c) {}
    bool panelShowing() const override;
    void showPanel() override;
    void putPanelAway() override;
    void bringProgramForward() override;
    void stepPanelAside() override;

private:
    QuillomarController& m_c;
};
