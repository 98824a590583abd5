#pragma once

#include "model/CustomTab.h"
#include "model/SwitcherRow.h"

#include <QString>
#include <vector>

// What the recent-files part needs of the rest of the program.
class RecentNeeds {
public:
    // The tile a row shows for a path.
    virtual SwitcherItem tileForPath(const QString& path) = 0;
    // The stored rows, in their order.
    virtual const std::vector<CustomTab>& storedRows() const = 0;
    // The same for a change; the change is kept by `storeRows`.
    virtual std::vector<CustomTab>& rowsToChange() = 0;
    // Keeps an undo step of the rows as they are, named by the edit.
    virtual void rememberRowEdit(const QString& what) = 0;
    // Stores the row list.
    virtual void storeRows() = 0;
    // Rebuilds the displayed rows.
    virtual void rebuildRows() = 0;
    virtual bool panelShowing() const = 0;
    virtual bool searchTyped() const = 0;
    // Steps the panel aside after an action.
    virtual void stepPanelAside() = 0;
    // Starts `app` with the document; false when it could not be started
    // (the user has been told).
    virtual bool launchWith(const QString& app, const QString& document) = 0;
    // Whether a path lies on a network mount, where looking may hang.
    virtual bool isOnNetworkMount(const QString& path) = 0;
    // Voice commands are in use; asks for their permissions.
    virtual bool voiceInUse() const = 0;
    virtual void askVoicePermission(bool tellIfMissing) = 0;

protected:
    ~RecentNeeds() = default;
};
