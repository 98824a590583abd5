#include "view/ViewPart.h"

#include "view/SwitcherView.h"

void ViewPart::switcherViewNeedsDisplay() {
    if (switcherView)
        switcherView->update();
}
