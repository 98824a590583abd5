#pragma once

#include "controller/ControllerPart.h"

// The controller's part for the rows view: its stored properties and operations.
class ViewPart : public ControllerPart<ViewPart> {
public:
};
