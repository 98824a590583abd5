#include "controller/QuillomarController.h"
#include "search/SearchPart.h"

void SearchPart::activate(int row, int col) {
    auto& c = ctl();
    c.selRow = row;
    c.selCol = col;
    c.activateSelected();
}

void SearchPart::clickTile(int row, int col, int clickCount) {
    (void)clickCount;
    closePreview();
    activate(row, col);
}
