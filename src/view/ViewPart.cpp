/*
 * Carries the view's commands to the rest of the program: performViewCommand() unpacks the fields
 * each operation uses and makes one call, nearly always on the needs interface. The two functions
 * before it pass redraws and rebuilds the other way, to the view, and do nothing while there is
 * none.
 */
#include "view/ViewPart.h"

#include "view/SwitcherView.h"

void ViewPart::switcherViewNeedsDisplay() {
    // update() only schedules a paint, so several requests in a row can end in a single one.
    if (switcherView)
        switcherView->update();
}

void ViewPart::switcherRowsRebuilt() {
    if (switcherView)
        switcherView->rowsRebuilt();
}

bool ViewPart::canPerformViewCommand(ViewCommand::Op op) {
    using Op = ViewCommand::Op;
    switch (op) {
    case Op::setHovered:
    case Op::raisePanelToFront:
    case Op::closePreview:
    case Op::activate:
    case Op::clickTile:
    case Op::dropItem:
    case Op::dismiss:
    case Op::moveRow:
    case Op::combineRow:
    case Op::placeRowBeside:
    case Op::setRowShrunk:
    case Op::setRunningShrunk:
        return true;
    default:
        // Their subsystems have not landed: the placeholders answer nothing.
        return false;
    }
}

void ViewPart::performViewCommand(const ViewCommand& c) {
    ViewNeeds& n = m_needs;
    using Op = ViewCommand::Op;
    // Nothing here consults canPerformViewCommand(), so a new operation needs a case in both
    // switches.
    switch (c.op) {
    case Op::setHovered:
        // Row and column pass unchanged, including the -1, -1 that means no tile is hovered.
        n.hoverTile(c.row, c.col);
        break;
    case Op::raisePanelToFront:
        n.raisePanelToFront();
        break;
    case Op::closePreview:
        n.closePreview();
        break;
    case Op::activate:
        n.activateTile(c.row, c.col);
        break;
    case Op::clickTile:
        n.clickTile(c.row, c.col, c.count);
        break;
    case Op::dropItem:
        n.dropTile(c.row, c.col, c.toRow, c.toCol);
        break;
    case Op::moveRow:
        n.moveRow(c.row, c.toRow);
        break;
    case Op::combineRow:
        n.combineRow(c.row, c.toRow);
        break;
    case Op::placeRowBeside:
        n.placeRowBeside(c.row, c.toRow, c.flag);
        break;
    case Op::setRowShrunk:
        n.setRowShrunk(c.flag, c.custom);
        break;
    case Op::setRunningShrunk:
        n.setRunningShrunk(c.flag);
        break;
    case Op::dismiss:
        // The one command that goes to the panel instead of the needs interface.
        m_panel.putPanelAway();
        break;
    }
}
