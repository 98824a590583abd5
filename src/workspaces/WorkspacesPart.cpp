/*
 * Turns the stored workspace list into live state at start, and copies the live rows back into
 * that list when they are saved. loadWorkspaces fills the list, settles the active id and hands
 * that record's rows to the rest of the program through m_needs. keepRowsInActiveWorkspace relies
 * on that id later, and without a matching record it stores nothing. Each save passes the whole
 * list, not the changed record alone.
 */
#include "workspaces/WorkspacesPart.h"

#include "platform/Preferences.h"
#include "platform/SettingsStore.h"
#include "workspaces/WorkspaceStore.h"

#include <algorithm>

void WorkspacesPart::loadWorkspaces() {
    WorkspaceStore::ReadResult stored =
        WorkspaceStore::read(platform::SettingsStore::of(m_services));
    // The bytes are put aside before the saves below write a new list. The alert depends on the
    // answer, because its text promises that the old data is still in the settings.
    if (stored.unreadable &&
        m_needs.keepUnreadableAside(WorkspaceStore::unreadableKey, *stored.unreadable)) {
        m_needs.alertLater(QStringLiteral("Your workspaces could not be read."),
                           QStringLiteral("Quillomar keeps them unchanged in its settings under "
                                          "“workspacesUnreadable” and starts a new workspace "
                                          "from the current rows."));
    }
    workspaces = std::move(stored.workspaces);
    // Rows an older version stored take today's form, as the live rows do at start.
    for (Workspace& w : workspaces)
        for (CustomTab& tab : w.tabs)
            tab.migrateFolderPath();
    const RunningAppsLook look = RunningAppsLook::current(platform::SettingsStore::of(m_services));
    // From here on the list has at least one record, which front() and the fallback to begin()
    // below rely on.
    if (workspaces.empty()) {
        workspaces.push_back(Workspace{QStringLiteral("default"), QStringLiteral("Default"),
                                       m_rows.storedRows(), m_needs.runningRowPosition(),
                                       std::nullopt, look});
        // A list that could not be written stays in memory and goes with
        // the next save of the rows; the user hears it as any unsaved change.
        m_needs.tellIfUnsaved(
            WorkspaceStore::save(platform::SettingsStore::of(m_services), workspaces));
    }

    // Absent: the first workspace.
    static const platform::Preference<QString> active{WorkspaceStore::activeKey, QString()};
    const QString wanted =
        active.stored(platform::SettingsStore::of(m_services)).value_or(workspaces.front().id);
    auto target = std::find_if(workspaces.begin(), workspaces.end(),
                               [&](const Workspace& w) { return w.id == wanted; });
    // The stored id may name no record in the list; the first one then becomes active.
    if (target == workspaces.end())
        target = workspaces.begin();
    activeWorkspaceID = target->id;
    m_needs.showRows(target->tabs, target->runningPosition);

    bool changed = false;
    for (Workspace& w : workspaces) {
        // The active record takes the look now in force, and an inactive one takes it just when it
        // has none. With A active, B without a look and C with its own, A and B may change while C
        // stays. A default workspace made above already carries this look, so it causes no second
        // save.
        if ((!w.runningApps || &w == &*target) && w.runningApps != look) {
            w.runningApps = look;
            changed = true;
        }
    }
    if (changed)
        m_needs.tellIfUnsaved(
            WorkspaceStore::save(platform::SettingsStore::of(m_services), workspaces));
}

bool WorkspacesPart::keepRowsInActiveWorkspace(const std::vector<CustomTab>& tabs,
                                               int runningPosition) {
    const auto active = std::find_if(workspaces.begin(), workspaces.end(),
                                     [&](const Workspace& w) { return w.id == activeWorkspaceID; });
    // Nothing to store is not a failed store, so the caller has no failure to report.
    if (active == workspaces.end())
        return true;
    active->tabs = tabs;
    active->runningPosition = runningPosition;
    active->runningApps = RunningAppsLook::current(platform::SettingsStore::of(m_services));
    return WorkspaceStore::save(platform::SettingsStore::of(m_services), workspaces);
}

std::vector<WorkspacesPart::WorkspaceName> WorkspacesPart::otherWorkspaces() const {
    std::vector<WorkspaceName> out;
    for (const Workspace& w : workspaces)
        if (w.id != activeWorkspaceID)
            out.push_back({w.id, w.name});
    return out;
}
