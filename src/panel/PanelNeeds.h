#pragma once

#include "model/CustomTab.h"
#include "model/SwitcherRow.h"
#include "platform/FileFacts.h"
#include "platform/WindowService.h"

#include <QIcon>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class QObject;
class QVariant;
class QWidget;
class SwitcherHost;
class SwitcherView;
class WorkspacePillBar;
struct SpotlightResults;
struct TypedCommand;

// What the panel part needs of the rest of the program: the stored rows it
// shows, the tiles the rows are made of, the search it shows, and the parts
// its window's controls and its showing reach.
class PanelNeeds {
public:
    // The object the panel's connections and queued calls are tied to.
    virtual QObject* owner() = 0;
    // What the panel window (its PanelDelegate) and the rows view ask.
    virtual QObject* panelDelegate() = 0;
    virtual SwitcherHost& rowsViewHost() = 0;
    // The program's display name, on the footer's button.
    virtual QString appName() const = 0;
    // The address the footer's name button opens, as its tooltip names it.
    virtual QString websiteHost() const = 0;

    // ---- The stored rows ----
    // The stored rows, in their order; a rebuild may mark a drives row.
    virtual std::vector<CustomTab>& storedRows() = 0;
    // Where the running-apps row stands among them.
    virtual qint64 runningPosition() const = 0;
    // The rows read at start, and where the running-apps row stands.
    virtual void setStoredRows(std::vector<CustomTab> rows, qint64 runningPosition) = 0;
    // The stored value of the rows that could not be read, kept aside; false
    // when it was kept already.
    virtual bool keepUnreadableRows(const QVariant& stored) = 0;
    // An alert shown once the panel can show one.
    virtual void queueAlert(const QString& title, const QString& text) = 0;

    // ---- Tiles ----
    // A rebuild begins: tiles made from now on are of this pass.
    virtual void newTilePass() = 0;
    // Whether making the entry's tile looks at it on disk.
    virtual bool looksAtEntry(const QString& entry) const = 0;
    virtual bool isNetworkEntry(const QString& entry) const = 0;
    virtual void refreshMounts() = 0;
    virtual bool isDrivesRow(const CustomTab& row) const = 0;
    using Looks = std::vector<std::optional<platform::files::Look>>;
    virtual std::vector<SwitcherItem> makeItems(const CustomTab& row, const QSet<QString>& running,
                                                const Looks* looked = nullptr) = 0;
    // What a drives row shows besides its entries (the drives as last listed,
    // the cloud folder), looked at with its entries; and the tiles it adds,
    // from their looks in that order.
    virtual QStringList drivesRowPaths(const CustomTab& row) = 0;
    virtual std::vector<SwitcherItem> drivesRowExtras(const CustomTab& row, const Looks& looks) = 0;
    virtual void keepTiles(std::vector<SwitcherItem>& items, const QSet<QString>* running) = 0;
    virtual void keepOnlyTilesOfThisPass() = 0;
    virtual void applyBadges() = 0;
    // The running applications: the listed ones' tiles by name, and the
    // paths of all of them.
    struct Running {
        std::vector<SwitcherItem> tiles;
        QSet<QString> paths;
    };
    virtual Running runningApps() = 0;
    // The running-apps row's look is kept by the active workspace.
    virtual void rememberRunningAppsLook() = 0;
    // The running-apps row's partner, when it is paired.
    virtual std::optional<QString> runningPairID() const = 0;
    // The panel's rows scrolled.
    virtual void rowsScrolled() = 0;

    // ---- Recent files ----
    virtual std::vector<SwitcherItem> recentItems(const CustomTab& row) = 0;
    virtual bool showsFrequentRow() const = 0;
    virtual std::optional<QString> frequentRowColor() const = 0;
    virtual QStringList frequentPaths() = 0;
    virtual SwitcherItem pathItem(const QString& path, const QSet<QString>& running) = 0;

    // ---- The search ----
    virtual bool searching() const = 0;
    virtual bool searchBarShown() const = 0;
    virtual const TypedCommand* typedCommand() const = 0;
    // The tile the published reading selects; nothing to keep the selection.
    virtual std::optional<std::pair<int, int>> searchSelection() const = 0;
    // The status line says what the published reading says.
    virtual void showSearchStatus() = 0;
    virtual void applySearch(bool layoutChanged) = 0;
    virtual void moveBetweenMatches(int step) = 0;
    // A showing's fresh, empty search.
    virtual void freshSearch() = 0;
    // The typed text cleared; the search bar kept open or not.
    virtual void emptySearch(bool keepOpen) = 0;
    // The search bar's clicks and drags go to the search field.
    virtual void watchSearchBarGestures(QWidget* bar) = 0;
    // The file search's results, while there are.
    virtual const std::optional<SpotlightResults>& foundFiles() const = 0;
    virtual QStringList exactFoundPaths(const SpotlightResults& result) const = 0;
    virtual void setFoundShown(int count) = 0;
    virtual QIcon showAllIcon() const = 0;
    virtual bool quickLookOpen() const = 0;
    virtual void reloadQuickLook() = 0;
    virtual void scheduleHoverPreview(int row, int col) = 0;
    virtual void closePreview() = 0;

    // ---- The rows view ----
    // Nothing until the panel made it.
    virtual SwitcherView* rowsView() const = 0;
    virtual void rowsViewMade(SwitcherView* view) = 0;
    virtual void rowsRebuilt() = 0;

    // ---- Workspaces ----
    virtual QStringList workspaceNames() const = 0;
    virtual bool showsWorkspacePills() const = 0;
    virtual double pillBarHeight(const QStringList& names, double panelWidth) const = 0;
    virtual void hostPillBar(WorkspacePillBar* bar) = 0;
    virtual void loadWorkspaces() = 0;
    virtual void updateWorkspaceUI() = 0;
    virtual void showWorkspaceForCurrentView() = 0;
    virtual void workspaceButtonClicked(QWidget* button) = 0;

    // ---- Showing and putting away ----
    virtual bool opensOnMouseScreen() const = 0;
    virtual void rememberPreviousApp() = 0;
    // The application in front before the panel: its window and process.
    virtual std::optional<std::pair<platform::WindowId, qint64>> previousApp() const = 0;
    // What a showing starts before its rows are made: badges, the bin, the
    // recent files, the sync pull and the backup.
    virtual void showingBegins() = 0;
    virtual void watchForClicksElsewhere() = 0;
    // Spoken commands once the panel shows: asked for, or listened to.
    virtual void listenAfterShowing() = 0;
    // What stops when the panel goes: searches, listening, previews, clicks
    // elsewhere, badges.
    virtual void panelPutAway() = 0;
    virtual void startBadgeUpdates() = 0;
    // A summons that came before start readied the panel: the edit keys
    // made, the rows read and the panel built, hidden.
    virtual void readyPanel() = 0;
    // The editing commands' keys given to the panel.
    virtual void attachEditMenu() = 0;

    // ---- The footer ----
    virtual void newRowClicked(QWidget* button) = 0;
    virtual void cogClicked(QWidget* button) = 0;
    virtual void openWebsite() = 0;
    virtual std::optional<QString> assistantDoneNote() const = 0;
    virtual bool voiceListening() const = 0;

protected:
    ~PanelNeeds() = default;
};
