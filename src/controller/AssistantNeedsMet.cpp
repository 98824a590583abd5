#include "controller/AssistantNeedsMet.h"

#include "controller/QuillomarController.h"
#include "widgets/KeyablePanel.h"

QObject* AssistantNeedsMet::owner() {
    return &m_c;
}
QString AssistantNeedsMet::searchText() const {
    return m_c.searchText();
}
void AssistantNeedsMet::setStatus(const QString& text) {
    m_c.setStatus(text);
}
void AssistantNeedsMet::layoutFooter() {
    m_c.layoutFooter();
}
std::optional<QRect> AssistantNeedsMet::panelFrame() const {
    if (m_c.panel && m_c.panel->isVisible())
        return m_c.panel->frameGeometry();
    return std::nullopt;
}
bool AssistantNeedsMet::showsSearchBar() const {
    return m_c.showsSearchBar();
}
void AssistantNeedsMet::clearSearch(bool keepOpen) {
    m_c.clearSearch(keepOpen);
}
void AssistantNeedsMet::dismiss() {
    m_c.dismiss();
}
void AssistantNeedsMet::showPanel() {
    m_c.show();
}
int AssistantNeedsMet::askForText(const platform::AlertSpec& alert, QString& fieldText) {
    return m_c.runWithCursor(alert, fieldText);
}
void AssistantNeedsMet::alert(const QString& title, const QString& text) {
    m_c.simpleAlert(title, text);
}
void AssistantNeedsMet::deleteRow(int customIndex) {
    m_c.deleteRow(customIndex);
}
std::optional<int> AssistantNeedsMet::customIndexForRowNamed(const QString& words) const {
    return m_c.customIndexForRowNamed(words);
}
std::optional<QString> AssistantNeedsMet::workspaceIDNamed(const QString& words) const {
    return m_c.workspaceIDNamed(words);
}
std::optional<std::optional<QString>> AssistantNeedsMet::rowColorName(const QString& word) const {
    return QuillomarController::rowColorName(word);
}
void AssistantNeedsMet::carryOut(const AIPlan& plan) {
    m_c.carryOut(plan);
}
