/*
 * Edits made through rowsToChange() change the very list storedRows() reads, at once; saving them
 * takes a separate storeRows(), and an undo step a separate rememberRowEdit().
 */
#include "controller/RowStoreMet.h"

#include "app/StartupPart.h"
#include "controller/QuillomarController.h"

const std::vector<CustomTab>& RowStoreMet::storedRows() const {
    return m_c.startup().customTabs;
}
std::vector<CustomTab>& RowStoreMet::rowsToChange() {
    return m_c.startup().customTabs;
}
void RowStoreMet::storeRows() {
    m_c.startup().saveTabs();
}
void RowStoreMet::rememberRowEdit(const QString& what) {
    m_c.startup().rememberForUndo(what);
}
const std::vector<SwitcherRow>& RowStoreMet::shownRows() const {
    return m_c.currentRows();
}
