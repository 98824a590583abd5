#pragma once

#include "model/PanelShowing.h"
#include "model/RowStore.h"
#include "model/SwitcherRow.h"
#include "model/TileRef.h"
#include "platform/Services.h"
#include "view/RowIdentity.h"
#include "view/ViewCommand.h"
#include "view/ViewNeeds.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

class QMenu;
class SwitcherView;

// The controller's part for the rows view: its stored properties and
// operations. It reaches the rest only through its needs. Main thread.
class ViewPart {
public:
    ViewPart(ViewNeeds& needs, PanelShowing& panel, RowStore& rows,
             const platform::Services& services)
        : m_needs(needs), m_panel(panel), m_rows(rows), m_services(services) {}
    ViewPart(const ViewPart&) = delete;
    ViewPart& operator=(const ViewPart&) = delete;

    ViewNeeds& needs() { return m_needs; }
    RowStore& rowStore() { return m_rows; }
    const platform::Services& services() const { return m_services; }

    // The one rows view, made by the panel build.
    QPointer<SwitcherView> switcherView;

    // Marks the rows view as needing display: it draws the displayed rows
    // again as they stand, without a rebuild (pictures patched into tiles).
    void switcherViewNeedsDisplay();
    // Every rebuild tells the view, so that no gesture goes on with indices
    // that now name other rows.
    void switcherRowsRebuilt();

    // Runs the operation a gesture or menu item of the rows view ends in.
    void performViewCommand(const ViewCommand& command);
    // Whether that operation is built yet; menus show the others disabled.
    static bool canPerformViewCommand(ViewCommand::Op op);

    // ---- Row colours (RowColorPanel.cpp) -----------------------------------------
    // The row the colour picker is linked to, by what it is; the displayed
    // row it names now is colorPanelRow().
    std::optional<RowIdentity> colorPanelLink;
    std::optional<int> colorPanelRow() const;
    // Links the colour picker to displayed row `row` and brings it up.
    void pickCustomColor(int row);
    // A colour chosen in the linked picker: stored as "#RRGGBB".
    void colorPickerChanged(const QColor& color);
    // The one setter of a row's colour: a colour name, "#RRGGBB", or none. It
    // stores the value where the row's kind keeps it and redraws the rows
    // without a rebuild or an undo step. The found row is never coloured.
    void setRowColor(int row, const std::optional<QString>& color);
    // The colour picker closed: the link ends.
    void colorPickerClosed();

    // ---- The right-click menu (ContextMenuView.cpp) -------------------------------
    // The commands for what lies under `p`, in the rows view's coordinates.
    void buildContextMenu(QMenu& menu, QPointF p);
    // The same for the tile `hit` (its column may be the add tile's) and the
    // displayed row `rowAt` found under the pointer.
    void buildContextMenu(QMenu& menu, std::optional<TileRef> hit, std::optional<int> rowAt);
    // The drive icon size submenu of displayed row `row`, when it has drives.
    void addDriveSizeMenu(QMenu& menu, int row);
    // An item of the rows view's menus was chosen: the action table checks
    // its value and queues the one call; `row` is the row the menu was opened
    // for, found again when the call runs.
    void chooseAction(const QString& action, const QVariant& value,
                      const std::optional<RowIdentity>& row);
    static bool canChoose(const QString& action);

    // ---- A tile's file in the file manager (FinderAddress.cpp) -------------------
    // The local file a tile stands for: none for separators, the Show All
    // tile, launch groups, websites and anything that is not a local file.
    static std::optional<QUrl> finderURL(const SwitcherItem& item);
    // finderURL of the selected tile; none without one.
    std::optional<QUrl> selectedItemURL() const;
    // Steps the panel aside and shows `url` in the file manager.
    void showInFinder(const QUrl& url);
    // Ctrl+Alt+R: dismisses the panel and shows the selected tile's file.
    void revealSelectedInFinder();
    // Ctrl+Alt+C: puts the selected tile's path on the clipboard.
    void copySelectedPath();

private:
    ViewNeeds& m_needs;
    PanelShowing& m_panel;
    RowStore& m_rows;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
};
