#pragma once

#include "controller/ControllerPart.h"

#include <QPointer>

class SwitcherView;

// The controller's part for the rows view: its stored properties and operations.
class ViewPart : public ControllerPart<ViewPart> {
public:
    // The one rows view, made by the panel build.
    QPointer<SwitcherView> switcherView;
};
