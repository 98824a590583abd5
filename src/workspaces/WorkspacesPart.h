#pragma once

#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "platform/Services.h"
#include "workspaces/PillBarHost.h"
#include "workspaces/PillSettings.h"
#include "workspaces/Workspace.h"
#include "workspaces/WorkspacePillBar.h"
#include "workspaces/WorkspacesNeeds.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class QMenu;
class QWidget;

// The controller's part for workspaces: its stored properties and operations.
// It reaches the rest only through its needs, and answers the pill bar itself.
// Main thread.
class WorkspacesPart final : public PillBarHost {
public:
    WorkspacesPart(WorkspacesNeeds& needs, PanelShowing& panel, RowStore& rows,
                   const platform::Services& services)
        : m_needs(needs), m_panel(panel), m_rows(rows), m_services(services) {}
    WorkspacesPart(const WorkspacesPart&) = delete;
    WorkspacesPart& operator=(const WorkspacesPart&) = delete;

    // The workspace list in memory, in list order; the settings hold the
    // only persistent copy, always written back whole.
    std::vector<Workspace> workspaces;
    QString activeWorkspaceID = QStringLiteral("default");

    static inline const QString wideWorkspaceKey = QStringLiteral("wideWorkspaceID");
    static inline const QString sidebarWorkspaceKey = QStringLiteral("sidebarWorkspaceID");

    // Loads the list after the row list and makes one workspace active: its
    // rows become the live rows. An unreadable stored list is kept aside
    // before a new one replaces it.
    void loadWorkspaces();

    struct WorkspaceName {
        QString id;
        QString name;
    };
    // The workspaces other than the active one, in list order.
    std::vector<WorkspaceName> otherWorkspaces() const;

    // Copies the live rows and the running-apps row's position into the
    // active record, with the running-apps look now in force, and stores the
    // list; false only when that store failed (true with no active record).
    bool keepRowsInActiveWorkspace(const std::vector<CustomTab>& tabs, int runningPosition);

    // The active record: the first with the active id.
    const Workspace* activeWorkspaceRecord() const;
    // The first record with this id.
    const Workspace* workspaceWithID(const QString& id) const;

    // ---- Switching (WorkspaceSwitching.cpp) -----------------------------------
    // Makes the workspace with this id active: its rows become the live rows.
    void switchWorkspace(const QString& id) override;
    // Brings up the workspace remembered for the layout now in force.
    void showWorkspaceForCurrentView();
    // Ctrl+1 to Ctrl+9: the workspace of that number, else the bell.
    void switchToWorkspace(int number);
    // Another part asked for a workspace to come forward (the
    // WorkspaceStore::focusNotification notification); no text: the first.
    void focusChangedWorkspace(const QVariant& object);
    // Refreshes the pill bar, the footer's workspace button and the footer.
    void updateWorkspaceUI();
    // The key remembering the workspace of the layout now in force.
    QString layoutWorkspaceKey() const;

    // ---- Pills and colours (WorkspacePills.cpp) -------------------------------
    static bool showsWorkspacePills(const platform::Services& services) {
        return pills::shown().value(platform::SettingsStore::of(services));
    }
    static QString pillPosition(const platform::Services& services) {
        return pills::position().value(platform::SettingsStore::of(services));
    }
    // The pill bar's height for these names in a bar this wide.
    static double requiredHeight(const platform::Services& services, const QStringList& names,
                                 double width) {
        return WorkspacePillBar::requiredHeight(names, width, pillPosition(services));
    }
    std::vector<WorkspacePillBar::Pill> workspacePills() const;
    std::optional<QString> workspaceColor(const QString& id) const;
    void setWorkspaceColor(const std::optional<QString>& color, const QString& id);
    void moveWorkspace(int from, int to) override;
    void setShowsWorkspacePills(bool shown) override;
    void toggleWorkspacePillsChosen();
    QMenu* makePillPositionMenu(QWidget* parent) override;
    QMenu* makePillColorMenu(const QString& id, QWidget* parent) override;
    // Links the colour picker to this workspace's pill colour.
    void pickWorkspaceColor(const QString& id);
    void workspaceColorPickerChanged(const QColor& color);
    void workspaceColorPickerClosed();
    // The workspace whose pill colour the picker edits, while it does.
    std::optional<QString> colorPanelWorkspace;
    // Sets the bar's pills from the list.
    void refreshPills();

    // ---- Menu and dialogs (WorkspaceMenu.cpp) ---------------------------------
    QMenu* makeWorkspaceMenu(QWidget* parent);
    // The footer's workspace button: the menu 4 points under it.
    void workspaceButtonClicked(QWidget* button);
    void newWorkspace() override;
    void renameWorkspace(const QString& id) override;
    void removeWorkspace(const QString& id) override;
    void focusHelp();
    // While one of the pill bar's menus is open.
    void setShowingMenu(bool showing) override { m_needs.setShowingMenu(showing); }
    // The menu bar's title of the settings menu's workspace item.
    QString workspaceItemTitle() const;

private:
    WorkspacesNeeds& m_needs;
    PanelShowing& m_panel;
    RowStore& m_rows;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
    // Calls queued by menus and the colour picker are dropped once the part is gone.
    QObject m_context;
};
