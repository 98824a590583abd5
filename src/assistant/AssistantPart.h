#pragma once

#include "controller/ControllerPart.h"

#include <QString>
#include <optional>

// The controller's part for the assistant: its stored properties and operations.
class AssistantPart : public ControllerPart<AssistantPart> {
public:
    // What the assistant did last, shown in the footer for a few seconds.
    std::optional<QString> doneNote;
};
