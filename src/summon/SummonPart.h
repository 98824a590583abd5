#pragma once

#include "controller/ControllerPart.h"

// The controller's part for summoning and dismissing the panel: its stored properties and
// operations.
class SummonPart : public ControllerPart<SummonPart> {
public:
};
