#include "view/ViewPart.h"

#include "controller/QuillomarController.h"
#include "view/SwitcherView.h"

void ViewPart::switcherViewNeedsDisplay() {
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
    auto& ctl = this->ctl();
    using Op = ViewCommand::Op;
    switch (c.op) {
    case Op::setHovered:
        ctl.setHovered(c.row, c.col);
        break;
    case Op::raisePanelToFront:
        ctl.raisePanelToFront();
        break;
    case Op::closePreview:
        ctl.closePreview();
        break;
    case Op::activate:
        ctl.activate(c.row, c.col);
        break;
    case Op::clickTile:
        ctl.clickTile(c.row, c.col, c.count);
        break;
    case Op::dropItem:
        ctl.dropItem(c.row, c.col, c.toRow, c.toCol);
        break;
    case Op::moveRow:
        ctl.moveRow(c.row, c.toRow);
        break;
    case Op::combineRow:
        ctl.combineRow(c.row, c.toRow);
        break;
    case Op::placeRowBeside:
        ctl.placeRowBeside(c.row, c.toRow, c.flag);
        break;
    case Op::setRowShrunk:
        ctl.setRowShrunk(c.flag, c.custom);
        break;
    case Op::setRunningShrunk:
        ctl.setRunningShrunk(c.flag);
        break;
    case Op::dismiss:
        ctl.dismiss();
        break;
    }
}
