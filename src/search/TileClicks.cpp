/*
 * Opens tiles through the needs.
 */
#include "search/SearchPart.h"

void SearchPart::activate(int row, int col) {
    m_needs.openTileAt(row, col);
}

void SearchPart::clickTile(int row, int col, int clickCount) {
    (void)clickCount;
    // Goes first, so no pending preview outlives the click.
    closePreview();
    activate(row, col);
}
