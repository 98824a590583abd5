#pragma once

#include "model/CustomTab.h"
#include "model/SwitcherRow.h"
#include "model/TileRef.h"
#include "widgets/KeyablePanel.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QObject;

// What the tiles part needs of the rest of the program.
class TilesNeeds {
public:
    // What the part's timers, queued calls, watches and searches hold: once
    // it is gone, they do nothing. The part lives no longer than it.
    virtual QObject* owner() = 0;

    // ---- The displayed rows ---------------------------------------------------------

    // The shown rows for a change: arriving pictures, badges and running
    // dots are patched into them without a rebuild.
    virtual std::vector<SwitcherRow>& shownRowsToChange() = 0;
    virtual TileRef selection() const = 0;
    virtual void rebuildRows() = 0;
    // Draws the displayed rows again as they stand.
    virtual void redrawRows() = 0;
    // Draws these displayed tiles again, where they are on screen.
    virtual void redrawTiles(const std::vector<TileRef>& tiles) = 0;

    // ---- The stored rows ------------------------------------------------------------

    // A row placed beside another goes only while that row is still there:
    // false when it has gone.
    virtual bool settleNewRowPlace() = 0;
    // Inserts a new stored row where the next new row goes.
    virtual void addNewRow(CustomTab row) = 0;
    // The add tile of stored row `custom`: the user picks what to add.
    virtual void addItemsToRow(int custom) = 0;
    // The running-apps row's place among the stored rows.
    virtual int runningRowPosition() const = 0;
    // The running-apps row is shown; with a pair identifier it shares its
    // line with the stored row of that identifier.
    virtual void showRunningRow() = 0;
    virtual void pairRunningRow(const QString& pairID) = 0;

    // ---- The panel ----------------------------------------------------------------

    // The sidebar is in force and stays open while the user works elsewhere.
    virtual bool panelPinnedOpen() const = 0;
    // Closes the panel and gives the keyboard back to the application that had it.
    virtual void putPanelAwayAndReturn() = 0;
    // Whether opening the tile keeps the panel on screen; then it drops
    // behind the application the user turns to.
    virtual bool staysOpen(const SwitcherItem& tile) const = 0;
    virtual void lowerPanelBehindApps() = 0;
    // While an application is brought forward, the panel lets clicks through.
    virtual void setPanelIgnoresMouse(bool ignores) = 0;
    // Where the launch animation plays over the panel; nothing when it is
    // switched off or the panel is not showing.
    struct AnimationSpot {
        QPointF center;
        KeyablePanel::Level level = KeyablePanel::Level::normal;
    };
    virtual std::optional<AnimationSpot> launchAnimationSpot() const = 0;

    // ---- The search and its found files ----------------------------------------------

    virtual bool searchTyped() const = 0;
    virtual bool searchBarShowing() const = 0;
    virtual void clearSearch() = 0;
    virtual bool previewShowing() const = 0;
    virtual void closePreview() = 0;
    virtual void closeQuickLook() = 0;
    // The files the last file search found, and what it looked for.
    struct FoundFiles {
        QString target;
        QStringList paths;
    };
    virtual std::optional<FoundFiles> foundFiles() const = 0;
    virtual void showFoundList(const QString& title, const QStringList& paths) = 0;

    // ---- Dialogs --------------------------------------------------------------------

    // Asks for a name in a prompt of its own: the panel goes first, and the
    // caller decides whether it comes back.
    virtual std::optional<QString> askName(const QString& title, const QString& initial) = 0;

protected:
    ~TilesNeeds() = default;
};
