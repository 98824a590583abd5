#pragma once

#include "controller/ControllerPart.h"

// The controller's part for the assistant: its stored properties and operations.
class AssistantPart : public ControllerPart<AssistantPart> {
public:
};
