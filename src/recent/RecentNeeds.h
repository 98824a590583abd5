#pragma once

#include "model/CustomTab.h"
#include "model/SwitcherRow.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// What the recent-files part needs of the rest of the program.
class RecentNeeds {
public:
    // The tile a row shows for a path.
    virtual SwitcherItem tileForPath(const QString& path) = 0;
    // Rebuilds the displayed rows.
    virtual void rebuildRows() = 0;
    virtual bool searchTyped() const = 0;
    // Starts `app` with the document; false when it could not be started
    // (the user has been told).
    virtual bool launchWith(const QString& app, const QString& document) = 0;
    // For a path on a network mount, where looking may hang: whether it
    // shows, as the rows' own entries of network mounts do (presumed present
    // until a look elsewhere says otherwise; the rows rebuilt when it does).
    // None for a path on no network mount.
    virtual std::optional<bool> showsNetworkEntry(const QString& path) = 0;
    // The look on the drives for names holding each of several words (in
    // lower case), for each word its paths: the file search's catalog walk,
    // bounded. Made here, on the main thread; run on a worker.
    using CatalogLook = std::function<std::vector<QStringList>(const QStringList& words)>;
    virtual CatalogLook catalogLook() = 0;
    // Voice commands are in use; asks for their permissions.
    virtual bool voiceInUse() const = 0;
    virtual void askVoicePermission(bool tellIfMissing) = 0;

protected:
    ~RecentNeeds() = default;
};
