#pragma once

#include "assistant/AssistantState.h"
#include "model/CustomTab.h"
#include "model/SwitcherRow.h"
#include "platform/RunningApplication.h"
#include "searchtext/TypedCommand.h"
#include "workspaces/Workspace.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QObject;
class QWidget;
class SearchToken;

// What the search field and commands part needs of the rest of the program.
class CommandsNeeds {
public:
    // What the part's queued, delayed and cross-thread calls hold weakly: once
    // it is gone, they do nothing. The part lives no longer than it.
    virtual QObject* owner() = 0;

    // ---- The panel ------------------------------------------------------------------

    // Rebuilds the displayed rows; places the panel's pieces again without one.
    virtual void rebuildRows() = 0;
    virtual void relayoutPanel() = 0;
    virtual void layoutFooter() = 0;
    virtual void openSearchBar() = 0;
    // Empties the search text; the bar stays with `keepOpen`.
    virtual void clearSearch(bool keepOpen) = 0;

    // ---- The search bar's widgets, while the panel has them -------------------------

    virtual QLabel* searchLabel() const = 0;
    virtual QWidget* searchCaretView() const = 0;
    virtual QLabel* searchCountLabel() const = 0;

    // ---- The displayed rows and the selection ---------------------------------------

    virtual bool showsFoundRow() const = 0;
    // The paths the found row shows.
    virtual QSet<QString> foundRowPaths() const = 0;
    // (row, column); either may name nothing.
    virtual std::pair<int, int> selection() const = 0;
    // Selects a search match and scrolls the rows view to it.
    virtual void selectMatch(int row, int col) = 0;
    // Selects the first tile of displayed row `row` and scrolls to the row.
    virtual void selectFirstTile(int row) = 0;
    // Opens the selected tile, as Return does without a search.
    virtual void openSelected() = 0;

    // ---- Stored rows and workspaces -------------------------------------------------

    virtual int runningRowPosition() const = 0;
    virtual void setRunningRowPosition(int position) = 0;
    // A new identifier for the rows of one side-by-side line.
    virtual QString newPairID() = 0;
    // The row operations, by stored index; none for every row.
    virtual void hideRow(int customIndex) = 0;
    virtual void showRow(std::optional<int> customIndex) = 0;
    virtual void setRowShrunk(bool shrunk, std::optional<int> customIndex) = 0;
    virtual const std::vector<Workspace>& workspaces() const = 0;
    virtual void switchWorkspace(const QString& id) = 0;

    // ---- Opening --------------------------------------------------------------------

    // The running application whose bundle lies at `path`.
    virtual std::optional<platform::RunningApplication>
    runningApplication(const QString& path) const = 0;
    virtual void bringForward(const platform::RunningApplication& app) = 0;
    // Steps aside once the application with `pid` is in front.
    virtual void handOff(qint64 pid) = 0;
    // A hand-off is under way.
    virtual bool handingOff() const = 0;
    // Counts a use of `path` for the frequently used row.
    virtual void recordUse(const QString& path) = 0;
    virtual void openLaunchGroup(const QString& entry) = 0;
    // The name a tile of `path` is shown with.
    virtual QString shortName(const QString& path) const = 0;
    // The members of a launch group's entry; none when it reads as no group.
    virtual std::optional<QStringList> groupMembers(const QString& entry) const = 0;

    // ---- The file look-up -----------------------------------------------------------

    virtual void lookUp(const QString& name, FindKind kind) = 0;
    // Looks up and opens the first thing found.
    virtual void lookUpAndOpen(const QString& name, FindKind kind) = 0;
    virtual void stopLookUp() = 0;
    // The look-up's own word on the status line, when it has one.
    virtual std::optional<QString> lookUpStatus() const = 0;
    virtual bool lookingUp() const = 0;
    // The paths the last look-up found, when it was for this name and kind.
    virtual std::optional<QStringList> foundFor(const QString& name, FindKind kind) const = 0;
    // Finds names on the computer in one look: for each name its paths, best
    // first. Made on the main thread, run on a worker; a cancelled token
    // ends the look.
    using FileFinder = std::function<std::vector<QStringList>(
        const QStringList& names, const std::shared_ptr<SearchToken>& token)>;
    virtual FileFinder fileFinder() = 0;

    // ---- The assistant --------------------------------------------------------------

    // Its state, which the search field reads and writes too.
    virtual AssistantState& assistantState() = 0;
    virtual const AssistantState& assistantState() const = 0;
    virtual void askAssistant(const QString& text) = 0;
    virtual void openWriter(const QString& text) = 0;

protected:
    ~CommandsNeeds() = default;
};
