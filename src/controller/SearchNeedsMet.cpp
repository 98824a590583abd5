/*
 * Answers the file search's requests by passing them to the controller's panel, view, tiles and
 * commands parts. Nothing is kept here but the controller reference, so an answer reflects the
 * parts at the moment of the call. The selection lives in the panel part as a row and a column.
 */
#include "controller/SearchNeedsMet.h"

#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "tiles/TilesPart.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
#include "widgets/KeyablePanel.h"

QObject* SearchNeedsMet::owner() {
    return &m_c;
}
QWidget* SearchNeedsMet::panelWindow() const {
    // Null until the panel is built; the panel part keeps ownership.
    return m_c.panel().panel.get();
}
SwitcherView* SearchNeedsMet::rowsView() const {
    return m_c.view().switcherView;
}
void SearchNeedsMet::takeKeyboardBack() {
    // Asked as a pager asks.
    m_c.panel().bringToFront();
    // Asks once, and only while the panel is visible; the focus is set whatever it returns.
    m_c.panel().insistOnKeyboard();
    if (m_c.view().switcherView)
        m_c.view().switcherView->setFocus();
}
CardView* SearchNeedsMet::makeCard(const QRect& frame, double radius) {
    return m_c.panel().makeCard(frame, radius);
}
int SearchNeedsMet::selectedRow() const {
    return m_c.panel().selRow;
}
int SearchNeedsMet::selectedColumn() const {
    return m_c.panel().selCol;
}
void SearchNeedsMet::moveSelection(int dx, int dy) {
    m_c.move(dx, dy);
}
void SearchNeedsMet::openSelected() {
    m_c.tiles().activateSelected();
}
void SearchNeedsMet::openTileAt(int row, int col) {
    // activateSelected takes no position, so both numbers must be stored before it runs.
    m_c.panel().selRow = row;
    m_c.panel().selCol = col;
    m_c.tiles().activateSelected();
}
void SearchNeedsMet::openFound(const QUrl& url) {
    m_c.commands().openFound(url);
}
std::optional<TypedCommand> SearchNeedsMet::typedCommand() const {
    const TypedCommand* command = m_c.commands().searchReading.typedCommand();
    // Copied out, so the caller holds no pointer into the reading.
    return command ? std::optional(*command) : std::nullopt;
}
void SearchNeedsMet::applySearch(bool layoutChanged) {
    m_c.commands().applySearch(layoutChanged);
}
void SearchNeedsMet::setStatus(const QString& text) {
    m_c.commands().setStatus(text);
}
