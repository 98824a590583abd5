// Switching workspaces, the layouts' remembered workspaces, and the footer's
// workspace button.
#include "language/Languages.h"
#include "platform/Beep.h"
#include "platform/SettingsStore.h"
#include "widgets/LinkButton.h"
#include "widgets/NamePill.h"
#include "workspaces/WorkspaceStore.h"
#include "workspaces/WorkspacesPart.h"

#include <QPalette>

// The pointer leads into the `workspaces` vector, so adding, erasing or moving entries can leave
// it dangling or on another record. Null when no id matches.
const Workspace* WorkspacesPart::workspaceWithID(const QString& id) const {
    for (const Workspace& w : workspaces)
        if (w.id == id)
            return &w;
    return nullptr;
}

// Null when activeWorkspaceID names no listed workspace, so callers must check.
const Workspace* WorkspacesPart::activeWorkspaceRecord() const {
    return workspaceWithID(activeWorkspaceID);
}

// Follows the stored layout, not how the panel shows at the moment; each layout thus remembers its
// own workspace.
QString WorkspacesPart::layoutWorkspaceKey() const {
    return m_needs.sidebarStored() ? sidebarWorkspaceKey : wideWorkspaceKey;
}

// The order matters: the live rows are stored while activeWorkspaceID still names the old
// workspace, then the id changes, then the target's rows go live. Changing the id first would put
// the old rows into the target's record. The active id and an unknown id return without a write.
void WorkspacesPart::switchWorkspace(const QString& id) {
    if (id == activeWorkspaceID)
        return;
    const Workspace* found = workspaceWithID(id);
    if (!found)
        return;
    auto& store = platform::SettingsStore::of(m_services);
    {
        // Every write of the switch reaches the file once.
        platform::SettingsStore::Batch batch(store);
        m_rows.storeRows();
        // The save above changed only the old record; the target is copied
        // before the list can change again.
        const Workspace target = *workspaceWithID(id);
        activeWorkspaceID = id;
        bool written = store.set(WorkspaceStore::activeKey, id);
        // The call stands before && so that it runs even after an earlier write failed, while
        // `written` still keeps that failure.
        written = store.set(layoutWorkspaceKey(), id) && written;
        m_needs.showRows(target.tabs, target.runningPosition);
        if (target.runningApps)
            written = target.runningApps->apply(platform::SettingsStore::of(m_services)) && written;
        // The id now names the target, so this second store goes to the target's record.
        m_rows.storeRows();
        m_needs.tellIfUnsaved(batch.finish() && written);
    }
    // Row edits of one workspace are never undone in another.
    m_needs.forgetRowUndo();
    updateWorkspaceUI();
    if (m_panel.panelShowing())
        m_needs.rebuildRows();
}

// A remembered workspace that still exists wins and is switched to. With none remembered, or one
// since removed, the current workspace stays and becomes the remembered one for this layout.
void WorkspacesPart::showWorkspaceForCurrentView() {
    const QString key = layoutWorkspaceKey();
    auto& store = platform::SettingsStore::of(m_services);
    if (const std::optional<QString> id = store.string(key); id && workspaceWithID(*id)) {
        if (*id != activeWorkspaceID)
            switchWorkspace(*id);
        return;
    }
    m_needs.tellIfUnsaved(store.set(key, activeWorkspaceID));
}

// Numbers count from 1: with three workspaces, 3 picks index 2, while 0 and 4 beep. The lower
// bound keeps 0 from giving index -1.
void WorkspacesPart::switchToWorkspace(int number) {
    if (number >= 1 && size_t(number) <= workspaces.size()) {
        switchWorkspace(workspaces[size_t(number - 1)].id);
        return;
    }
    platform::beep();
}

// A value that is not a string means the first workspace. A string naming no workspace is dropped
// by switchWorkspace.
void WorkspacesPart::focusChangedWorkspace(const QVariant& object) {
    QString id;
    if (object.typeId() == QMetaType::QString)
        id = object.toString();
    else
        id = workspaces.empty() ? QStringLiteral("default") : workspaces.front().id;
    switchWorkspace(id);
}

void WorkspacesPart::updateWorkspaceUI() {
    refreshPills();
    LinkButton* button = m_needs.footerWorkspaceButton();
    if (!button)
        return;
    const Workspace* active = activeWorkspaceRecord();
    const bool sidebar = m_needs.panelIsSidebar();
    // The button needs a second workspace to switch to, an active record for its title, and a
    // panel not shown as a sidebar.
    if (workspaces.size() < 2 || !active || sidebar) {
        button->hide();
    } else {
        button->setFont(pointFont(11.5, QFont::Medium));
        // A faint label, as the footer's hints.
        QPalette palette = button->palette();
        QColor ink = palette.color(QPalette::Text);
        ink.setAlphaF(float(m_needs.footerHintAlpha()));
        palette.setColor(QPalette::WindowText, ink);
        palette.setColor(QPalette::ButtonText, ink);
        button->setPalette(palette);
        // A button reads "&" as a shortcut's mark; the name shows it.
        QString title = WorkspacePillBar::shownName(active->name) + QStringLiteral(" ▾");
        // Doubled after shownName has cut the name, so a pair cannot be split: "R&D" is set as
        // "R&&D ▾" and reads "R&D ▾".
        button->setText(title.replace(u'&', QStringLiteral("&&")));
        button->adjustSize();
        button->show();
    }
    // Runs for a hidden button too, since its place in the footer is freed.
    m_needs.relayoutFooter();
}
