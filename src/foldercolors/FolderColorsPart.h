#pragma once

#include "controller/ControllerPart.h"

// The controller's part for folder colours: its stored properties and operations.
class FolderColorsPart : public ControllerPart<FolderColorsPart> {
public:
};
