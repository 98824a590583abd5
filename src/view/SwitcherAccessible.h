#pragma once

#include "model/TileRef.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QtGlobal>

class SwitcherView;

// How assistive technology sees the rows view: the view is a pane whose
// children are the displayed rows (lists named after the row), and each row's
// children are its tiles (list items named after the tile, separators, and the
// add button). Tiles scrolled out of their strip are reported off-screen.
//
// Row and tile interfaces are made when asked and name a displayed row by its
// index, which a rebuild re-points: each carries the view's rebuild count and
// is invalid once the rows are rebuilt; the view's interface drops them then.
class SwitcherAccessible : public QAccessibleWidget {
public:
    explicit SwitcherAccessible(SwitcherView* view);
    ~SwitcherAccessible() override;

    // Makes the rows view known to Qt's accessibility; called by every view,
    // acts once.
    static void install();
    // Tell assistive technology, when any listens, that the rows were made
    // anew, or which tile is selected now (announced once per change).
    static void rowsChanged(SwitcherView* view);
    static void selectionChanged(SwitcherView* view);

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The interface of tile `col` of displayed row `row` (the add tile after
    // the items), or none when there is no such tile now.
    QAccessibleInterface* tile(int row, int col) const;
    SwitcherView* view() const;

private:
    QAccessibleInterface* cached(int row, int col) const;
    void dropStale() const;

    // Interfaces made so far, by (row, column + 1); column 0 is the row itself.
    mutable QHash<quint64, QAccessible::Id> m_made;
    mutable quint64 m_generation = 0;
    // The tile last announced, and in which rebuild.
    TileRef m_announced;
    quint64 m_announcedIn = 0;
};
