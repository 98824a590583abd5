#pragma once

#include <QString>
#include <optional>

// One controller operation that a gesture or a menu item of the rows view
// ends in. The view never changes rows itself: it hands its host one of these,
// and the host runs the operation of the same name.
struct ViewCommand {
    enum class Op {
        setHovered,             // row, col (-1, -1 for none)
        raisePanelToFront,      //
        closePreview,           //
        activate,               // row, col
        clickTile,              // row, col, count
        dropItem,               // row, col -> toRow, toCol
        moveRow,                // row -> toRow
        combineRow,             // row -> toRow
        placeRowBeside,         // row -> toRow, flag = on the left
        setRowShrunk,           // flag = shrunk, custom (none: every row)
        setRunningShrunk,       // flag = shrunk
        setRowColor,            // row, color (none: no colour)
        pickCustomColor,        // row
        renameRunningRow,       //
        addSeparator,           // row, col = before column (-1: at the end)
        addDockItems,           // row
        splitRow,               // row
        joinWithNeighbor,       // row
        joinSplitRow,           // row
        stackSplitRow,          // row
        hideRow,                // custom
        switchToSidebar,        //
        setSidebarSide,         // color = the side (none: the wide panel)
        toggleSidebarStaysOpen, //
        dismiss,                //
    };

    Op op;
    int row = -1;
    int col = -1;
    int toRow = -1;
    int toCol = -1;
    int count = 0;
    bool flag = false;
    std::optional<int> custom{};
    std::optional<QString> text{};

    friend bool operator==(const ViewCommand&, const ViewCommand&) = default;

    // The operation's name and arguments, as a test or a log shows them:
    // "clickTile(1, 2, 1)".
    QString describe() const;
    static const char* name(Op op);
};
