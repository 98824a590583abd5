#pragma once

#include "controller/ControllerPart.h"

// The controller's part for installation, updates and help: its stored properties and operations.
class InstallPart : public ControllerPart<InstallPart> {
public:
};
