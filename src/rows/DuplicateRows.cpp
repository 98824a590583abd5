// Duplicating a row in place and copying it into another workspace.
#include "platform/DialogService.h"
#include "rows/RowEditingPart.h"
#include "rows/RowsNeeds.h"
#include "workspaces/WorkspaceStore.h"

#include <QSet>

namespace {

// A copy stands on a line of its own and is shown.
CustomTab standalone(CustomTab tab) {
    tab.pairID.reset();
    tab.hidden.reset();
    return tab;
}

} // namespace

QString RowEditingPart::duplicateName(const QString& name, const std::vector<CustomTab>& tabs) {
    QSet<QString> taken;
    taken.reserve(qsizetype(tabs.size()));
    for (const CustomTab& tab : tabs)
        taken.insert(tab.name.toLower());
    QString candidate = name + QStringLiteral(" Copy");
    // At most one number past the row count can be taken, so this ends.
    for (qsizetype n = 2; taken.contains(candidate.toLower()); ++n)
        candidate = name + QStringLiteral(" Copy ") + QString::number(n);
    return candidate;
}

void RowEditingPart::duplicateRow(int customIndex) {
    if (customIndex < 0 || customIndex >= int(m_rows.storedRows().size()))
        return;
    m_rows.rememberRowEdit(QStringLiteral("Duplicate Row"));
    CustomTab copy = standalone(m_rows.storedRows()[size_t(customIndex)]);
    copy.name = duplicateName(copy.name, m_rows.storedRows());
    pendingSlotRequest.reset();
    pendingRowSlot = rowSlot(customIndex, true);
    addNewTab(std::move(copy));
    m_rows.storeRows();
    m_needs.rebuildEdited();
}

void RowEditingPart::copyRow(int customIndex, const QString& workspaceID) {
    if (customIndex < 0 || customIndex >= int(m_rows.storedRows().size()))
        return;
    // The active workspace's stored rows are written over by the next save
    // of the live rows: a copy there would be lost while the alert said it
    // had worked.
    if (workspaceID == m_needs.activeWorkspace())
        return;
    std::vector<Workspace>& workspaces = m_needs.workspacesToChange();
    const auto found = std::find_if(workspaces.begin(), workspaces.end(),
                                    [&](const Workspace& w) { return w.id == workspaceID; });
    if (found == workspaces.end())
        return;
    const size_t at = size_t(found - workspaces.begin());
    m_rows.storeRows();
    const CustomTab copy = standalone(m_rows.storedRows()[size_t(customIndex)]);
    Workspace& into = workspaces[at];
    into.tabs.push_back(copy);
    // A copy that could not be written waits in memory for the next save;
    // the user hears what any unsaved change tells, not "Row copied". That
    // is known once the store's writer is done with it.
    auto& store = platform::SettingsStore::of(m_services);
    const bool accepted = WorkspaceStore::save(store, workspaces);
    const QString name = copy.name;
    const QString intoName = into.name;
    store.whenWritten(m_needs.owner(), [this, accepted, name, intoName](bool ok) {
        const bool written = accepted && ok;
        m_needs.tellIfUnsaved(written);
        if (!written)
            return;
        m_panel.putPanelAway();
        platform::DialogService::of(m_services)
            .simpleAlert(QStringLiteral("Row copied"),
                         QStringLiteral("“") + name + QStringLiteral("” is now also in the “") +
                             intoName + QStringLiteral("” workspace."));
        m_panel.showPanel();
    });
}
