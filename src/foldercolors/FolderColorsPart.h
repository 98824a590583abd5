#pragma once

#include "base/ControllerPart.h"
#include "base/Placeholders.h"

// The controller's part for folder colours: its stored properties and operations.
class FolderColorsPart : public ControllerPart<FolderColorsPart> {
public:
};

// Colours the folders the user chose; filled by the folder-colours issue.
class FolderColorizer {
public:
    static FolderColorizer& shared() {
        static FolderColorizer colorizer;
        return colorizer;
    }
    // Keeps the chosen folders' colours when their contents change.
    void startWatching() { placeholders::reached("FolderColorizer.startWatching"); }
};
