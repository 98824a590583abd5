#pragma once

#include "controller/ControllerPart.h"

// The controller's part for the search field and commands: its stored properties and operations.
class CommandsPart : public ControllerPart<CommandsPart> {
public:
};
