#include "controller/PanelPart.h"

void PanelPart::reload() {
    // The rebuild of the displayed rows arrives with the panel.
}
