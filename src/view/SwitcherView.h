#pragma once

#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "view/EditResponder.h"
#include "view/ExternalDrops.h"
#include "view/RowDrops.h"
#include "view/RowIdentity.h"
#include "view/RowPainter.h"
#include "view/RowsGeometry.h"
#include "view/StripScroller.h"
#include "view/SwitcherHost.h"

#include <QPointF>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class NamePill;
class QDrag;
class QMenu;
class QMouseEvent;
class QPainter;

// The view inside the panel's scroll area that shows the displayed rows and
// their tiles. It never changes rows itself: it reads its host's rows in place
// and turns gestures into host calls; it never sees the controller. y grows
// downwards from the first row; one unit is one point (a device-independent
// pixel).
class SwitcherView : public QWidget, public EditResponder {
    Q_OBJECT
public:
    static constexpr double arrowWidth = RowsGeometry::arrowWidth;
    static constexpr double glideDuration = 0.38;
    static constexpr double tick = 1.0 / 120;

    // A view on its host; `owner` is the QObject whose lifetime the host shares
    // (the view holds it weakly). `services` is the record of whoever builds
    // the view, which outlives it.
    SwitcherView(const platform::Services& services, QObject* owner, SwitcherHost* host,
                 QWidget* parent = nullptr);
    ~SwitcherView() override;

    // The host while its owner still exists.
    SwitcherHost* host() const { return m_owner ? m_host : nullptr; }
    // The services the view was built with; its keys and painting ask them.
    const platform::Services& services() const { return m_services; }
    // The displayed rows, or none once the host is gone.
    const std::vector<SwitcherRow>& rows() const;
    // The geometry of this moment: build one per paint or event.
    RowsGeometry rowsGeometry() const;

    // Queries of the view's geometry, for the controller.
    QRectF rowBand(int i) const { return rowsGeometry().rowBand(i); }
    int lastCol(int i) const { return rowsGeometry().lastCol(i); }
    bool isShown(int row, int col) const { return rowsGeometry().isShown(row, col); }
    double offset(int i) const { return rowsGeometry().offset(i); }
    // The screen rectangle of a tile's icon plate, in global coordinates; empty
    // while the view is in no window on screen.
    QRect screenRect(int row, int col) const;
    std::optional<TileRef> tileAt(QPointF p) const { return rowsGeometry().tileAt(p); }
    std::optional<int> rowAt(QPointF p) const { return rowsGeometry().rowAt(p); }
    RowDropMode dropMode(int from, int over, QPointF p) const;
    std::optional<TileRef> dropTarget(QPointF p) const;

    // Sideways scrolling.
    void setOffset(int row, double x, bool elastic = false);
    void glide(int row, int pages);
    void animateOffset(int row, double target, double duration);
    void ensureVisible(int row, int col);
    void revealRow(int row);
    bool isAnimating() const { return m_glideTimer.isActive(); }
    // The position indicator under an overflowing strip, and one scroll arrow.
    void drawScrollIndicator(QPainter& painter, const RowsGeometry& g, int row) const;
    void drawArrow(QPainter& painter, const QRectF& rect, bool pointingRight, bool enabled) const;

    // Keys and input methods. The edit commands act on the search text, undo
    // and redo on the rows.
    bool performEdit(EditCommand command) override;
    // An input method is composing text for the search.
    bool hasMarkedText() const;
    // The composing text's range in UTF-16 units: (0, length), or (-1, 0)
    // while nothing is composed.
    std::pair<qsizetype, qsizetype> markedRange() const;
    // What the input method is told: the search caret, and no text around it.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The press effect: the pressed tile darkens at once, and lightens again.
    void animatePress(double to);
    void resetPress();

    // Hands a tile's file or address to other programs as a system drag,
    // ending the drag inside the panel. A drop that is taken dismisses the
    // panel.
    void startDragOut(const QUrl& url, const QIcon& icon);
    // Runs a system drag offering `actions` and answers what the drop did;
    // tests replace it.
    std::function<Qt::DropAction(QDrag&, Qt::DropActions actions)> runDrag;

    // The colour and shape menu of displayed row `row`, under its colour button.
    void showColorMenu(int row);
    // The context menu at `p`: what lies there, then the layout items.
    void showContextMenu(QPointF p);
    // The rows were rebuilt: indices taken before may now name other rows, so
    // any gesture under way ends without calling anything.
    void rowsRebuilt();
    // Starts reading the icons of the rows' tiles not yet in memory, ahead
    // of their first paint.
    void prepareIcons();
    // How many times the rows were rebuilt: what assistive technology was told
    // about an earlier rebuild's rows no longer holds.
    quint64 rebuildCount() const { return m_rebuilds; }

    // Repaints only the tiles on screen whose look (selection, fading, match
    // outline) differs from how they were last painted: a key that fades a
    // few tiles redraws those, not the whole panel.
    void updateChangedTiles();
    // Repaints `tiles` where they are on screen, and nothing else: a picture
    // arriving for one tile redraws that tile.
    void updateTiles(const std::vector<TileRef>& tiles);
    // The area of the tiles within `within` whose look changed since they
    // were last painted; tiles never painted count as changed.
    QRegion changedTiles(const QRect& within) const;
    // The painter notes each tile's look as it draws it.
    void noteDrawn(TileRef tile, RowPainter::TileLook look) const;

    // Shows, moves or hides the name pill for the current selection.
    void refreshPill();
    NamePill* pill() const { return m_pill; }
    // The icons drawn so far, as pixmaps at the screen's pixel ratio.
    const IconCache& iconCache() const { return m_icons; }

    // Transient state of the mouse handling, drawing and scrolling.
    std::optional<int> draggingRow;
    std::optional<int> dropIndex;
    RowDropMode rowDropMode = RowDropMode::move;
    double rowPressX = 0;
    struct Expand {
        int custom = -1;
        double time = 0;
    };
    std::optional<Expand> lastExpand;
    bool rowDragMoved = false;
    std::optional<int> hoveredRow;
    std::optional<int> colorMenuRow;
    std::optional<TileRef> pressedTile;
    QPointF pressPoint;
    std::optional<TileRef> draggingTile;
    QPointF dragPoint;
    std::optional<TileRef> tileDrop;
    RowOffsets rowOffsets;
    double pressProgress = 0;
    platform::TimerHandle pressTimer;
    StripScroller scroller; // holds the active scroll row

protected:
    bool event(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void press(QMouseEvent* event, int clickCount);
    void hover(QPointF p);
    void dragTile(QMouseEvent* event, QPointF p);
    void dragRow(QPointF p);
    void releaseRow(const QMouseEvent* event);
    void autoscroll(QPointF p);
    void endGestures();
    void perform(const ViewCommand& command);
    // A menu item of the view was chosen: its action and value go to the
    // host, which queues the call for the row `target` names then.
    void choose(const QString& action, const QVariant& value,
                const std::optional<RowIdentity>& target);
    // What clears the controller's menu flag on the main queue once a menu
    // has closed; made before the menu opens.
    std::function<void()> showingMenuOff() const;

    void stopGlide() { m_glideTimer.cancel(); }
    void storeOffset(int row, double x, bool elastic, bool exact);

    const platform::Services& m_services;
    QPointer<QObject> m_owner;
    SwitcherHost* m_host;
    // The record's scheduler when the view was made: its glides and what
    // waits for a menu or a mouse handler to end go there.
    platform::Scheduler& m_scheduler;
    NamePill* m_pill;
    platform::TimerHandle m_glideTimer;
    IconCache m_icons;
    // What the drag from another program now over the view carries, read
    // once when it entered.
    DropSuits m_dragSuits;
    QStringList m_dragEntries; // what the drag over the view brings, read once on entering
    bool m_dragFromHere = false;
    // Moves the drop slot to `target`, redrawing only when it changed.
    void setTileDrop(std::optional<TileRef> target);
    bool m_inMomentum = false;
    int m_clickCount = 1;
    quint64 m_rebuilds = 0;
    // Each painted tile's look, by row and column; emptied by a rebuild,
    // after which an index may name another tile.
    mutable QHash<quint64, RowPainter::TileLook> m_drawnLooks;
};
