#pragma once

// Showing and putting away the panel, which most parts ask for: given to a part
// beside its own needs, so that each of them need not say it again.
class PanelShowing {
public:
    virtual bool panelShowing() const = 0;
    virtual void showPanel() = 0;
    virtual void putPanelAway() = 0;
    // Brings the program in front of the others, for a window of its own.
    virtual void bringProgramForward() = 0;
    // Lets another application's window come in front of the panel.
    virtual void stepPanelAside() = 0;

protected:
    ~PanelShowing() = default;
};
