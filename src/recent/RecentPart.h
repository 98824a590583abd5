#pragma once

#include "controller/ControllerPart.h"

// The controller's part for recent files and the frequently used row: its stored properties and
// operations.
class RecentPart : public ControllerPart<RecentPart> {
public:
};
