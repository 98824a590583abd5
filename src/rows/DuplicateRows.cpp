// Duplicating a row in place and copying it into another workspace.
#include "controller/QuillomarController.h"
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
    auto& c = ctl();
    if (customIndex < 0 || customIndex >= int(c.customTabs.size()))
        return;
    c.rememberForUndo(QStringLiteral("Duplicate Row"));
    CustomTab copy = standalone(c.customTabs[size_t(customIndex)]);
    copy.name = duplicateName(copy.name, c.customTabs);
    pendingSlotRequest.reset();
    pendingRowSlot = rowSlot(customIndex, true);
    c.addNewTab(std::move(copy));
    c.saveTabs();
    c.reloadEdited();
}

void RowEditingPart::copyRow(int customIndex, const QString& workspaceID) {
    auto& c = ctl();
    if (customIndex < 0 || customIndex >= int(c.customTabs.size()))
        return;
    // The active workspace's stored rows are written over by the next save
    // of the live rows: a copy there would be lost while the alert said it
    // had worked.
    if (workspaceID == c.activeWorkspaceID)
        return;
    const auto found = std::find_if(c.workspaces.begin(), c.workspaces.end(),
                                    [&](const Workspace& w) { return w.id == workspaceID; });
    if (found == c.workspaces.end())
        return;
    const size_t at = size_t(found - c.workspaces.begin());
    c.saveTabs();
    const CustomTab copy = standalone(c.customTabs[size_t(customIndex)]);
    Workspace& into = c.workspaces[at];
    into.tabs.push_back(copy);
    // A copy that could not be written waits in memory for the next save;
    // the user hears what any unsaved change tells, not "Row copied".
    const bool written = WorkspaceStore::save(c.workspaces);
    c.noteSaved(written);
    if (!written)
        return;
    c.dismiss();
    c.simpleAlert(QStringLiteral("Row copied"), QStringLiteral("“") + copy.name +
                                                    QStringLiteral("” is now also in the “") +
                                                    into.name + QStringLiteral("” workspace."));
    c.show();
}
