#pragma once

#include "controller/ControllerPart.h"

#include <QPointer>

class SwitcherView;

// The controller's part for the rows view: its stored properties and operations.
class ViewPart : public ControllerPart<ViewPart> {
public:
    // The one rows view, made by the panel build.
    QPointer<SwitcherView> switcherView;

    // Marks the rows view as needing display: it draws the displayed rows
    // again as they stand, without a rebuild (pictures patched into tiles).
    void switcherViewNeedsDisplay();
};
