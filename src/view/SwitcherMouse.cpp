// The rows view's mouse: hover, presses, clicks, tile and row drags, the drag
// out of the panel and the press effect. Each gesture ends in one operation of
// the host.
#include "view/KeyDispatch.h"
#include "view/SwitcherAccessible.h"
#include "view/SwitcherView.h"
#include "widgets/NamePill.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <cmath>

namespace {

// A press becomes a tile drag past this distance (points).
constexpr double dragThreshold = 5;
// Near a strip's end a tile drag scrolls it this far per drag event.
constexpr double edgeZone = 40;
constexpr double edgeStep = 14;
// A row dragged above this y targets the first row.
constexpr double aboveFirstRow = 14;
// The panel scrolls at most this far per drag event towards the pointer.
constexpr int autoscrollLimit = 40;

ViewCommand at(ViewCommand::Op op, int row, int col) {
    ViewCommand c{op};
    c.row = row;
    c.col = col;
    return c;
}

} // namespace

void SwitcherView::perform(const ViewCommand& command) {
    if (SwitcherHost* h = host())
        h->perform(command);
}

// Hover ------------------------------------------------------------------------------

void SwitcherView::hover(QPointF p) {
    const RowsGeometry g = rowsGeometry();
    const std::optional<TileRef> t = g.tileAt(p);
    perform(at(ViewCommand::Op::setHovered, t ? t->row : -1, t ? t->col : -1));
    const std::optional<int> r = g.rowAt(p);
    if (r != hoveredRow) {
        hoveredRow = r;
        update(); // the colour button follows the hovered row
    }
}

void SwitcherView::leaveEvent(QEvent* event) {
    perform(at(ViewCommand::Op::setHovered, -1, -1));
    hoveredRow.reset();
    update();
    QWidget::leaveEvent(event);
}

// Presses ----------------------------------------------------------------------------

void SwitcherView::mousePressEvent(QMouseEvent* event) {
    press(event, 1);
}

// Qt turns the second press of a double click into this event.
void SwitcherView::mouseDoubleClickEvent(QMouseEvent* event) {
    press(event, 2);
}

void SwitcherView::press(QMouseEvent* event, int clickCount) {
    event->accept();
    perform(ViewCommand{ViewCommand::Op::raisePanelToFront});
    const QPointF p = event->position();
    // The right button, and Control-click (Super with the left button here).
    if (event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton &&
         (heldModifiers(services(), event->modifiers()) & Qt::MetaModifier))) {
        showContextMenu(p);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A new press starts afresh whatever an unfinished gesture left.
    endGestures();
    m_clickCount = clickCount;

    // The second click of a double click that began by expanding a row does
    // not shrink it again.
    const double now = double(event->timestamp()) / 1000.0;
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    if (clickCount > 1 && lastExpand && now - lastExpand->time < interval)
        return;

    const RowsGeometry g = rowsGeometry();
    if (hoveredRow && g.isValid(*hoveredRow) && g.colorButtonRect(*hoveredRow).contains(p)) {
        showColorMenu(*hoveredRow);
        return;
    }
    const std::optional<int> under = g.rowAt(p);
    if (under && g.overflows(*under)) {
        if (g.leftArrowRect(*under).contains(p)) {
            glide(*under, -1);
            return;
        }
        if (g.rightArrowRect(*under).contains(p)) {
            glide(*under, 1);
            return;
        }
    }
    const std::optional<TileRef> t = g.tileAt(p);
    if (!t) {
        perform(ViewCommand{ViewCommand::Op::closePreview});
        if (under) {
            draggingRow = *under;
            dropIndex = *under;
            rowDropMode = RowDropMode::move;
            rowPressX = p.x();
            rowDragMoved = false;
        }
        return;
    }
    const SwitcherRow& row = g.rows()[size_t(t->row)];
    if (row.hasAddTile() && t->col == int(row.items.size())) {
        perform(at(ViewCommand::Op::activate, t->row, t->col));
        return;
    }
    pressedTile = *t;
    pressPoint = p;
    pressProgress = 0;
    animatePress(1);
}

// Drags ------------------------------------------------------------------------------

void SwitcherView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    if (!(event->buttons() & Qt::LeftButton)) {
        hover(p);
        return;
    }
    // A drag that belongs to no gesture (one a rebuild ended) moves nothing.
    if (!pressedTile && !draggingTile && !draggingRow)
        return;
    event->accept();
    if (draggingTile || draggingRow)
        autoscroll(p);
    if (pressedTile && !draggingTile && QLineF(p, pressPoint).length() > dragThreshold) {
        draggingTile = pressedTile;
        resetPress();
        perform(at(ViewCommand::Op::setHovered, -1, -1));
    }
    if (draggingTile)
        dragTile(event, p);
    else if (draggingRow)
        dragRow(p);
}

void SwitcherView::dragTile(QMouseEvent* event, QPointF p) {
    (void)event;
    const TileRef dragged = *draggingTile;
    const RowsGeometry g = rowsGeometry();
    // Out of the panel: the tile's file goes to other programs.
    const QWidget* top = window();
    const bool outside = top && !top->rect().contains(mapTo(top, p.toPoint()));
    if (outside && g.isValid(dragged.row) && dragged.col >= 0 &&
        dragged.col < int(g.rows()[size_t(dragged.row)].items.size())) {
        const SwitcherItem& item = g.rows()[size_t(dragged.row)].items[size_t(dragged.col)];
        std::optional<QUrl> url = item.url();
        if (!url && item.runningApp && item.runningApp->bundlePath)
            url = QUrl::fromLocalFile(*item.runningApp->bundlePath);
        if (url && !item.isSeparator) {
            startDragOut(*url, item.icon);
            return;
        }
    }
    // Near a strip's ends, the strip scrolls.
    if (const std::optional<int> r = g.rowAt(p); r && g.overflows(*r)) {
        const QRectF strip = g.tileStrip(*r);
        if (p.x() < strip.left() + edgeZone)
            setOffset(*r, g.offset(*r) - edgeStep, false);
        else if (p.x() > strip.right() - edgeZone)
            setOffset(*r, g.offset(*r) + edgeStep, false);
    }
    dragPoint = p;
    tileDrop = dropTarget(p);
    setCursor(Qt::ClosedHandCursor);
    update();
}

void SwitcherView::dragRow(QPointF p) {
    const int s = *draggingRow;
    rowDragMoved = true;
    rowDropMode = RowDropMode::move;
    const RowsGeometry g = rowsGeometry();
    if (const std::optional<int> t = g.rowAt(p)) {
        dropIndex = *t;
        rowDropMode = ::dropMode(g, s, *t, p, rowPressX, host());
    } else if (p.y() < aboveFirstRow) {
        dropIndex = 0;
    } else if (g.count() > 0 && p.y() > g.rowTop(g.count() - 1)) {
        dropIndex = g.count() - 1;
    }
    setCursor(Qt::ClosedHandCursor);
    update();
}

void SwitcherView::autoscroll(QPointF p) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() ||
            (area->widget() != this && !area->widget()->isAncestorOf(this)))
            continue;
        const int y = mapTo(area->viewport(), p.toPoint()).y();
        const int height = area->viewport()->height();
        int step = 0;
        if (y < 0)
            step = std::max(-autoscrollLimit, y);
        else if (y >= height)
            step = std::min(autoscrollLimit, y - height + 1);
        if (step != 0)
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + step);
        return;
    }
}

// Releases ---------------------------------------------------------------------------

void SwitcherView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    if (draggingTile) {
        const TileRef from = *draggingTile;
        const std::optional<TileRef> to = tileDrop;
        draggingTile.reset();
        tileDrop.reset();
        pressedTile.reset();
        unsetCursor();
        update();
        if (to) {
            ViewCommand c = at(ViewCommand::Op::dropItem, from.row, from.col);
            c.toRow = to->row;
            c.toCol = to->col;
            perform(c);
        }
        return;
    }
    if (pressedTile) {
        const TileRef t = *pressedTile;
        pressedTile.reset();
        resetPress();
        update();
        ViewCommand c = at(ViewCommand::Op::clickTile, t.row, t.col);
        c.count = m_clickCount;
        perform(c);
        return;
    }
    if (draggingRow)
        releaseRow(event);
}

void SwitcherView::releaseRow(const QMouseEvent* event) {
    const int s = *draggingRow;
    const int d = dropIndex.value_or(s);
    const RowDropMode mode = rowDropMode;
    draggingRow.reset();
    dropIndex.reset();
    rowDropMode = RowDropMode::move;
    rowDragMoved = false;
    unsetCursor();
    if (d != s) {
        ViewCommand c{ViewCommand::Op::moveRow};
        c.row = s;
        c.toRow = d;
        switch (mode) {
        case RowDropMode::move:
            perform(c);
            break;
        case RowDropMode::combine: {
            // It asks in a dialog: not from inside the mouse handler.
            c.op = ViewCommand::Op::combineRow;
            QPointer<SwitcherView> self(this);
            m_scheduler.after(0, this, [self, c] { self->perform(c); });
            break;
        }
        case RowDropMode::besideLeft:
        case RowDropMode::besideRight:
            c.op = ViewCommand::Op::placeRowBeside;
            c.flag = mode == RowDropMode::besideLeft;
            perform(c);
            break;
        }
        update();
        return;
    }
    // A click on the row's label area, or a drag that came back to its row.
    const RowsGeometry g = rowsGeometry();
    if (!g.isValid(s)) {
        update();
        return;
    }
    const SwitcherRow& row = g.rows()[size_t(s)];
    const double time = double(event->timestamp()) / 1000.0;
    ViewCommand c{ViewCommand::Op::setRowShrunk};
    if (row.isShrunk && row.customIndex) {
        lastExpand = Expand{*row.customIndex, time};
        c.flag = false;
        c.custom = row.customIndex;
    } else if (row.isShrunk && !row.isAutomatic()) {
        lastExpand = Expand{-1, time};
        c.op = ViewCommand::Op::setRunningShrunk;
        c.flag = false;
    } else if (m_clickCount == 2 && row.customIndex) {
        c.flag = true;
        c.custom = row.customIndex;
    } else if (m_clickCount == 2 && !row.isCustom() && !row.isAutomatic()) {
        c.op = ViewCommand::Op::setRunningShrunk;
        c.flag = true;
    } else {
        update();
        return;
    }
    perform(c);
}

void SwitcherView::endGestures() {
    const bool dragging = draggingTile || (draggingRow && rowDragMoved);
    draggingTile.reset();
    tileDrop.reset();
    pressedTile.reset();
    draggingRow.reset();
    dropIndex.reset();
    rowDropMode = RowDropMode::move;
    rowDragMoved = false;
    resetPress();
    if (dragging) {
        unsetCursor();
        update();
    }
}

void SwitcherView::rowsRebuilt() {
    const bool pressed = pressedTile.has_value();
    endGestures();
    ++m_rebuilds;
    m_drawnLooks.clear();
    SwitcherAccessible::rowsChanged(this);
    prepareIcons();
    if (pressed)
        update();
}

void SwitcherView::prepareIcons() {
    const SwitcherHost* h = host();
    if (!h)
        return;
    // At the sizes the painter asks (RowPainter::drawItem, drawCornerIcon).
    const double size = h->viewMetrics().sanitized().iconSize;
    const double ratio = devicePixelRatioF();
    for (const SwitcherRow& row : rows())
        for (const SwitcherItem& item : row.items) {
            if (item.isSeparator || item.isThumbnail)
                continue;
            const double points = size * std::min(std::max(item.iconScale, 0.3), 1.0);
            m_icons.prepare(item.icon, points, ratio);
            if (item.cornerIcon)
                m_icons.prepare(*item.cornerIcon, points * 0.42, ratio);
        }
}

// The drag out of the panel ----------------------------------------------------------

void SwitcherView::startDragOut(const QUrl& url, const QIcon& icon) {
    draggingTile.reset();
    tileDrop.reset();
    pressedTile.reset();
    unsetCursor();
    update();

    const SwitcherHost* h = host();
    const double size = h ? h->viewMetrics().sanitized().iconSize : 64;
    const double ratio = devicePixelRatioF();
    auto* data = new QMimeData;
    data->setUrls({url});
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    QPixmap picture = icon.pixmap(QSize(int(size), int(size)), ratio);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(int(size / 2), int(size / 2)));
    }
    // A file manager must never move the user's file: only Copy and Link are
    // offered, and a drop that took it in either way closes the panel.
    QPointer<SwitcherView> self(this);
    const Qt::DropAction done =
        runDrag ? runDrag(*drag, Qt::CopyAction | Qt::LinkAction) : Qt::IgnoreAction;
    // Not deleted here: the drop target may ask for the data after the drag
    // has returned, and Qt deletes the drag once the target is done.
    if (self && done != Qt::IgnoreAction)
        self->perform(ViewCommand{ViewCommand::Op::dismiss});
}

// The press effect -------------------------------------------------------------------

void SwitcherView::animatePress(double to) {
    pressTimer.cancel();
    pressProgress = to;
    if (!pressedTile)
        return;
    const RowsGeometry g = rowsGeometry();
    if (!g.isValid(pressedTile->row))
        return;
    const QRectF plate = g.iconArea(g.tileRect(pressedTile->row, pressedTile->col));
    update(plate.adjusted(-6, -6, 6, 6).toAlignedRect());
}

void SwitcherView::resetPress() {
    pressTimer.cancel();
    pressProgress = 0;
}
