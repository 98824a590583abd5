/*
 * Gives the assistant its view of the panel and its way to act on rows, search and dialogs. Calls
 * go through the controller to the part that keeps the matter, and answers come back unchanged;
 * panelFrame alone checks something first. Nothing is cached here, so an answer holds for the
 * moment it was asked.
 */
#include "controller/AssistantNeedsMet.h"

#include "app/dialogs/DialogsPart.h"
#include "commands/CommandsPart.h"
#include "controller/QuillomarController.h"
#include "panel/PanelPart.h"
#include "rows/RowEditingPart.h"
#include "widgets/KeyablePanel.h"

QObject* AssistantNeedsMet::owner() {
    return &m_c;
}
QString AssistantNeedsMet::searchText() const {
    return m_c.commands().searchText();
}
void AssistantNeedsMet::setStatus(const QString& text) {
    m_c.commands().setStatus(text);
}
void AssistantNeedsMet::layoutFooter() {
    m_c.panel().layoutFooter();
}
std::optional<QRect> AssistantNeedsMet::panelFrame() const {
    // The pointer is tested before isVisible, so a panel that does not exist and a hidden one both
    // give no frame.
    if (m_c.panel().panel && m_c.panel().panel->isVisible())
        return m_c.panel().panel->frameGeometry();
    return std::nullopt;
}
bool AssistantNeedsMet::showsSearchBar() const {
    return m_c.panel().showsSearchBar();
}
void AssistantNeedsMet::clearSearch(bool keepOpen) {
    m_c.clearSearch(keepOpen);
}
void AssistantNeedsMet::dismiss() {
    m_c.panel().dismiss();
}
int AssistantNeedsMet::askForText(const platform::AlertSpec& alert, QString& fieldText) {
    return m_c.dialogs().runWithCursor(alert, fieldText);
}
void AssistantNeedsMet::alert(const QString& title, const QString& text) {
    m_c.dialogs().simpleAlert(title, text);
}
void AssistantNeedsMet::deleteRow(int customIndex) {
    m_c.rowEditing().deleteRow(customIndex);
}
std::optional<int> AssistantNeedsMet::customIndexForRowNamed(const QString& words) const {
    return m_c.commands().customIndexForRowNamed(words);
}
std::optional<QString> AssistantNeedsMet::workspaceIDNamed(const QString& words) const {
    return m_c.commands().workspaceIDNamed(words);
}
// The two optional layers stay apart: an empty outer value and an outer value holding an empty
// inner one are different answers, so callers test both.
std::optional<std::optional<QString>> AssistantNeedsMet::rowColorName(const QString& word) const {
    return CommandsPart::rowColorName(word);
}
void AssistantNeedsMet::carryOut(const AIPlan& plan) {
    m_c.commands().carryOut(plan);
}
