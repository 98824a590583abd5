#pragma once

#include "model/CustomTab.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class LinkButton;
class WorkspacePillBar;

// What the workspaces part needs of the rest of the program.
class WorkspacesNeeds {
public:
    // The running-apps row's place among the live rows.
    virtual int runningRowPosition() const = 0;
    // Makes these the live rows.
    virtual void showRows(std::vector<CustomTab> tabs, qint64 position) = 0;
    // Forgets the row edits that could be undone or redone.
    virtual void forgetRowUndo() = 0;
    // Tells the user once when a write failed; the change stays in memory.
    virtual void tellIfUnsaved(bool written) = 0;
    // Keeps an unreadable stored value under `keptKey`; true when newly kept.
    virtual bool keepUnreadableAside(const QString& keptKey, const QVariant& value) = 0;
    // An alert shown once the current event is handled.
    virtual void alertLater(const QString& title, const QString& text) = 0;

    // Rebuilds the displayed rows.
    virtual void rebuildRows() = 0;
    // Whether the stored layout is the sidebar, and whether the panel shows as one now.
    virtual bool sidebarStored() const = 0;
    virtual bool panelIsSidebar() const = 0;
    virtual void bringPanelForward() = 0;
    // Raises and activates a showing panel.
    virtual void raiseShowingPanel() = 0;
    // The footer's workspace button and the pill bar, while the panel has them.
    virtual LinkButton* footerWorkspaceButton() = 0;
    virtual WorkspacePillBar* pillBar() = 0;
    // The footer's hints' opacity, and laying out the footer again.
    virtual double footerHintAlpha() const = 0;
    virtual void relayoutFooter() = 0;
    // Whether a menu of the panel is open.
    virtual void setShowingMenu(bool showing) = 0;
    // Ends the colour picker's link to a row: it serves one link at a time.
    virtual void endRowColorLink() = 0;
    // Asks for a name; none when cancelled.
    virtual std::optional<QString> askName(const QString& title, const QString& initial) = 0;

protected:
    ~WorkspacesNeeds() = default;
};
