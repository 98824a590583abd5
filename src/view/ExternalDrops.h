#pragma once

#include "view/RowsGeometry.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <optional>

// Which rows the entries of a drag from another program suit: any row that
// takes new items, a folder row (one of them is a plain folder), a website row
// (one of them is a web address or a readable web shortcut file). Worked out
// once when the drag enters, so moving over the rows reads nothing.
struct DropSuits {
    bool anyRow = false;
    bool folderRow = false;
    bool websiteRow = false;
    friend bool operator==(const DropSuits&, const DropSuits&) = default;
};

DropSuits dropSuits(const QStringList& entries,
                    const std::function<bool(const QString&)>& isPlainFolder,
                    const std::function<bool(const QString&)>& isWebEntry);

// The insertion slot under `p` in displayed row `row`: the gap before a column,
// from 0 to the row's tile count, by the tile geometry the hit tests use (the
// line and column where the sidebar wraps the row).
int insertionSlot(const RowsGeometry& g, int row, QPointF p);

// Where a drag from another program would land at `p`: (row, slot) on a row
// that takes new items and that the entries suit, else none. A drag that
// began in this view lands nowhere.
std::optional<TileRef> externalDropTarget(const RowsGeometry& g, QPointF p, const DropSuits& suits,
                                          bool fromThisView);

// The operation taken from a source offering `offered`: copy, else link,
// else none (a source offering only to move its items is refused).
Qt::DropAction dropOperation(Qt::DropActions offered);
