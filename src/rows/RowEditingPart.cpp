/*
 * Appends a new row to the controller's stored rows.
 */
#include "rows/RowEditingPart.h"

#include "controller/QuillomarController.h"

void RowEditingPart::addNewTab(CustomTab tab) {
    ctl().customTabs.push_back(std::move(tab));
}
