#pragma once

#include "controller/ControllerPart.h"

// The controller's part for file search: its stored properties and operations.
class SearchPart : public ControllerPart<SearchPart> {
public:
};
