#pragma once

class QuillomarController;

// The controller's part for the panel: construction, start, rebuild and layout: its stored properties and operations.
class PanelPart {
public:
    QuillomarController& ctl();
    const QuillomarController& ctl() const;
};
