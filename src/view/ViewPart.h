#pragma once

#include "controller/ControllerPart.h"
#include "controller/Placeholders.h"
#include "view/RowIdentity.h"
#include "view/ViewCommand.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <optional>

class QMenu;
class SwitcherView;

// The controller's part for the rows view: its stored properties and operations.
class ViewPart : public ControllerPart<ViewPart> {
public:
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

    // ---- Filled by later issues --------------------------------------------------
    // The commands for what lies under `p` (the right-click menu issue).
    void buildContextMenu(QMenu& menu, QPointF p) {
        (void)menu, (void)p;
        placeholders::reached("buildContextMenu");
    }
    // The drive icon size submenu of a row with drives (the drives issue).
    void addDriveSizeMenu(QMenu& menu, int row) {
        (void)menu, (void)row;
        placeholders::reached("addDriveSizeMenu");
    }
};
