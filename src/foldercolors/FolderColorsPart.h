#pragma once

#include "base/ControllerPart.h"
#include "foldercolors/FolderColorizer.h"

// The controller's part for folder colours. The service keeps its own state
// (FolderColorizer::shared()); the controller only starts its watching and
// the settings menu opens its palette.
class FolderColorsPart : public ControllerPart<FolderColorsPart> {
public:
};
