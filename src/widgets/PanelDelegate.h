#pragma once

// What the panel asks of its delegate: Escape that no child handled.
class PanelDelegate {
public:
    virtual void escapePressed() = 0;

protected:
    ~PanelDelegate() = default;
};
