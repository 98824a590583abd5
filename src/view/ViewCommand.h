#pragma once

#include <QString>
#include <optional>

// One controller operation that a gesture of the rows view ends in (its menu
// items name actions of the action table instead). The view never changes
// rows itself: it hands its host one of these, and the host runs the
// operation of the same name.
struct ViewCommand {
    enum class Op {
        setHovered,        // row, col (-1, -1 for none)
        raisePanelToFront, //
        closePreview,      //
        activate,          // row, col
        clickTile,         // row, col, count
        dropItem,          // row, col -> toRow, toCol
        moveRow,           // row -> toRow
        combineRow,        // row -> toRow
        placeRowBeside,    // row -> toRow, flag = on the left
        setRowShrunk,      // flag = shrunk, custom (none: every row)
        setRunningShrunk,  // flag = shrunk
        dismiss,           //
    };

    Op op;
    int row = -1;
    int col = -1;
    int toRow = -1;
    int toCol = -1;
    int count = 0;
    bool flag = false;
    std::optional<int> custom{};

    friend bool operator==(const ViewCommand&, const ViewCommand&) = default;

    // The operation's name and arguments, as a test or a log shows them:
    // "clickTile(1, 2, 1)".
    QString describe() const;
    static const char* name(Op op);
};
