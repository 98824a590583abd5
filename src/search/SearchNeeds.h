#pragma once

#include "searchtext/TypedCommand.h"

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class CardView;
class QObject;
class QUrl;
class QWidget;
class SwitcherView;
struct SwitcherRow;

// What the file-search part needs of the rest of the program.
class SearchNeeds {
public:
    // What the part's timers and answers from other threads hold weakly:
    // once it is gone, they are dropped.
    virtual QObject* owner() = 0;

    // The panel's window while it exists, and the view of its rows.
    virtual QWidget* panelWindow() const = 0;
    virtual SwitcherView* rowsView() const = 0;
    // Gives the keyboard back to a showing panel's rows.
    virtual void takeKeyboardBack() = 0;
    // A card as the panel draws them, for a window of the part's own.
    virtual CardView* makeCard(const QRect& frame, double radius) = 0;

    virtual int selectedRow() const = 0;
    virtual int selectedColumn() const = 0;
    virtual void moveSelection(int dx, int dy) = 0;
    // Opens the selected tile, or selects the one at `row` and `col` first.
    virtual void openSelected() = 0;
    virtual void openTileAt(int row, int col) = 0;
    virtual void openFound(const QUrl& url) = 0;

    // The command the search text reads as, none when it is no command.
    virtual std::optional<TypedCommand> typedCommand() const = 0;
    // Reads the search text again and rebuilds the rows.
    virtual void applySearch(bool layoutChanged) = 0;
    // Writes the status line under the search field.
    virtual void setStatus(const QString& text) = 0;

protected:
    ~SearchNeeds() = default;
};
