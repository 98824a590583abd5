#include "view/SwitcherView.h"

#include "language/Languages.h"
#include "model/TileKinds.h"
#include "platform/Icons.h"
#include "platform/MainThreadCheck.h"
#include "platform/SettingsStore.h"
#include "view/KeyDispatch.h"
#include "view/SwitcherAccessible.h"
#include "widgets/NamePill.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace {

const std::vector<SwitcherRow>& noRows() {
    static const std::vector<SwitcherRow> none;
    return none;
}

quint64 lookKey(TileRef tile) {
    return (quint64(quint32(tile.row)) << 32) | quint32(tile.col);
}

// A tile's badge and dot stay within a few points of its rectangle.
QRect paintedArea(const QRectF& tile) {
    return tile.adjusted(-8, -8, 8, 8).toAlignedRect();
}

} // namespace

SwitcherView::SwitcherView(const platform::Services& services, QObject* owner, SwitcherHost* host,
                           QWidget* parent)
    : QWidget(parent), m_services(services), m_owner(owner), m_host(host),
      m_scheduler(platform::Scheduler::of(services)), m_pill(new NamePill(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Hover follows the pointer even while another program is active; every
    // right press comes to the mouse handling, which opens the context menu.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    SwitcherAccessible::install();
    // Input methods compose into the search field; other programs drop
    // files, folders and addresses onto rows.
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    runDrag = [](QDrag& drag, Qt::DropActions actions) {
        return drag.exec(actions, Qt::CopyAction);
    };
    // Icon files are read on the workers; a tile repaints once its icon is in.
    m_icons.readOffMainThread(
        [&services](const QIcon& icon) { return platform::Icons::of(services).readerOf(icon); },
        this, [this] { update(); });
}

SwitcherView::~SwitcherView() {
    stopGlide();
    pressTimer.cancel();
}

const std::vector<SwitcherRow>& SwitcherView::rows() const {
    const SwitcherHost* h = host();
    return h ? h->currentRows() : noRows();
}

RowsGeometry SwitcherView::rowsGeometry() const {
    const SwitcherHost* h = host();
    return RowsGeometry(rows(), h ? h->viewMetrics() : ViewMetrics{}, width(), rowOffsets);
}

QRect SwitcherView::screenRect(int row, int col) const {
    const QWidget* top = window();
    if (!top || !top->windowHandle() || !isVisible())
        return {};
    const RowsGeometry g = rowsGeometry();
    const QRect plate = g.iconArea(g.tileRect(row, col)).toAlignedRect();
    return QRect(mapToGlobal(plate.topLeft()), plate.size());
}

RowDropMode SwitcherView::dropMode(int from, int over, QPointF p) const {
    return ::dropMode(rowsGeometry(), from, over, p, rowPressX, host());
}

std::optional<TileRef> SwitcherView::dropTarget(QPointF p) const {
    return ::dropTarget(rowsGeometry(), p, draggingTile, &tiles::isPlainFolder);
}

// Sideways scrolling ------------------------------------------------------------

void SwitcherView::setOffset(int row, double x, bool elastic) {
    storeOffset(row, x, elastic, false);
}

void SwitcherView::storeOffset(int row, double x, bool elastic, bool exact) {
    const RowsGeometry g = rowsGeometry();
    if (!g.isValid(row) || !std::isfinite(x))
        return;
    if (!elastic)
        x = std::clamp(x, 0.0, g.maxOffset(row));
    if (std::abs(x - g.storedOffset(row)) <= 0.01) {
        // Too small to show; an animation's last step still lands exactly.
        if (exact)
            rowOffsets.insert(g.rowKey(row), x);
        return;
    }
    rowOffsets.insert(g.rowKey(row), x);
    update(g.rowBand(row).adjusted(-4, -4, 4, 4).toAlignedRect());
    if (const SwitcherHost* h = host(); h && h->selection().row == row)
        refreshPill();
}

void SwitcherView::glide(int row, int pages) {
    const RowsGeometry g = rowsGeometry();
    const double tw = g.metrics().tileWidth;
    const double page = std::max(tw, g.stripWidth(row) - tw);
    const double target = std::min(std::max(0.0, g.offset(row) + pages * page), g.maxOffset(row));
    animateOffset(row, target, glideDuration);
}

void SwitcherView::animateOffset(int row, double target, double duration) {
    stopGlide();
    const RowsGeometry g = rowsGeometry();
    if (!g.isValid(row) || !std::isfinite(target))
        return;
    const double start = g.offset(row);
    if (std::abs(target - start) <= 0.5)
        return;
    // The row is held by its key: a rebuild during the animation must not move
    // it onto whichever row now has the same index.
    const HeldRow held{g.rowKey(row), row};
    platform::Scheduler& clock = m_scheduler;
    const double t0 = clock.now();
    auto handle = std::make_shared<platform::TimerHandle>();
    QPointer<SwitcherView> self(this);
    *handle =
        clock.repeating(tick, this, [self, handle, held, start, target, duration, t0, &clock]() {
            if (!self->host()) {
                handle->cancel();
                return;
            }
            const RowsGeometry now = self->rowsGeometry();
            const int r = held.resolve(now);
            if (r < 0 || !now.overflows(r)) {
                handle->cancel();
                return;
            }
            const double elapsed = clock.now() - t0;
            const double p = duration > 0 ? std::min(1.0, elapsed / duration) : 1.0;
            const double eased = 1 - std::pow(1 - p, 4);
            self->setOffset(r, start + (target - start) * eased, true);
            if (p >= 1) {
                handle->cancel();
                self->storeOffset(r, target, false, true);
            }
        });
    m_glideTimer = *handle;
}

void SwitcherView::ensureVisible(int row, int col) {
    const RowsGeometry g = rowsGeometry();
    if (!g.overflows(row) || col < 0)
        return;
    const double left = col * g.metrics().tileWidth;
    const double right = left + g.metrics().tileWidth;
    const double off = g.offset(row);
    if (off > left)
        setOffset(row, left);
    else if (right > off + g.stripWidth(row))
        setOffset(row, right - g.stripWidth(row));
}

void SwitcherView::revealRow(int row) {
    const RowsGeometry g = rowsGeometry();
    if (!g.isValid(row))
        return;
    const QRectF band = g.rowBand(row).adjusted(0, -6, 0, 6);
    // The nearest scroll area whose content holds this view scrolls the panel.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() ||
            (area->widget() != this && !area->widget()->isAncestorOf(this)))
            continue;
        QWidget* content = area->widget();
        const QPoint topInContent = mapTo(content, QPoint(0, int(std::floor(band.top()))));
        const int top = topInContent.y();
        const int bottom = top + int(std::ceil(band.height()));
        QScrollBar* bar = area->verticalScrollBar();
        const int visible = area->viewport()->height();
        int value = bar->value();
        if (top < value || bottom - top > visible)
            value = top;
        else if (bottom > value + visible)
            value = bottom - visible;
        bar->setValue(value);
        return;
    }
}

void SwitcherView::drawScrollIndicator(QPainter& painter, const RowsGeometry& g, int row) const {
    const QRectF strip = g.tileStrip(row);
    const double content = g.totalTiles(row) * g.metrics().tileWidth;
    const QRectF track(strip.left() + 12, strip.bottom() - 1, std::max(0.0, strip.width() - 24), 3);
    const double thumbWidth =
        std::max(24.0, content > 0 ? track.width() * g.stripWidth(row) / content : 0);
    const double thumbX = track.left() + (track.width() - thumbWidth) * g.offset(row) /
                                             std::max(1.0, g.maxOffset(row));
    QColor label = palette().color(QPalette::WindowText);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    label.setAlphaF(0.06);
    painter.setBrush(label);
    painter.drawRoundedRect(track, 1.5, 1.5);
    label.setAlphaF(0.3);
    painter.setBrush(label);
    painter.drawRoundedRect(QRectF(thumbX, track.top(), thumbWidth, 3), 1.5, 1.5);
    painter.restore();
}

namespace {

// Draws a strip's arrow centred on `c`.
void paintArrow(QPainter& painter, QPointF c, bool pointingRight, bool enabled, QColor label) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    label.setAlphaF(enabled ? 0.12 : 0.04);
    painter.setBrush(label);
    painter.drawEllipse(c, 11, 11);
    const double m = pointingRight ? -2.5 : 2.5;
    label.setAlphaF(enabled ? 0.8 : 0.2);
    QPen pen(label, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF chevron[] = {{c.x() + m, c.y() - 5}, {c.x() - m, c.y()}, {c.x() + m, c.y() + 5}};
    painter.drawPolyline(chevron, 3);
}

// An arrow drawn once per look, scale and place within a pixel (in quarters):
// antialiased circles cost more than a row's tiles, and every key repaints
// the arrows of every row in sight.
const QImage& arrowImage(bool pointingRight, bool enabled, QRgb label, double ratio, int half,
                         QPoint quarters) {
    using Key = std::tuple<bool, bool, QRgb, int, int, int>;
    static std::map<Key, QImage> drawn;
    const Key key(pointingRight, enabled, label, half, quarters.x(), quarters.y());
    if (auto it = drawn.find(key); it != drawn.end())
        return it->second;
    if (drawn.size() >= 256)
        drawn.clear();
    QImage image(2 * half, 2 * half, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    {
        QPainter p(&image);
        const QPointF centre((half + quarters.x() / 4.0) / ratio,
                             (half + quarters.y() / 4.0) / ratio);
        paintArrow(p, centre, pointingRight, enabled, QColor::fromRgba(label));
    }
    return drawn.emplace(key, std::move(image)).first->second;
}

} // namespace

void SwitcherView::drawArrow(QPainter& painter, const QRectF& rect, bool pointingRight,
                             bool enabled) const {
    const SwitcherHost* h = host();
    const double plateCenter = h ? h->viewMetrics().sanitized().tilePlateCenter : 42;
    const QPointF c(rect.center().x(), rect.top() + 4 + plateCenter);
    const QColor label = palette().color(QPalette::WindowText);
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device =
        engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    // Only a plain shift keeps the cached picture on whole pixels.
    if (!(ratio > 0 && std::isfinite(ratio)) ||
        painter.worldTransform().type() > QTransform::TxTranslate) {
        painter.save();
        paintArrow(painter, c, pointingRight, enabled, label);
        painter.restore();
        return;
    }
    const QPointF shift = painter.worldTransform().map(QPointF(0, 0));
    const QPointF pixel = (c + shift) * ratio;
    const QPointF whole(std::floor(pixel.x()), std::floor(pixel.y()));
    const QPoint quarters(int(std::lround((pixel.x() - whole.x()) * 4)),
                          int(std::lround((pixel.y() - whole.y()) * 4)));
    const int half = int(std::ceil(13 * ratio));
    const QImage& image = arrowImage(pointingRight, enabled, label.rgba(), ratio, half, quarters);
    const QPointF topLeft = (whole - QPointF(half, half)) / ratio - shift;
    painter.drawImage(topLeft, image);
}

// The name pill ---------------------------------------------------------------------

void SwitcherView::refreshPill() {
    const SwitcherHost* h = host();
    if (!h) {
        m_pill->hide();
        return;
    }
    const TileRef sel = h->selection();
    SwitcherAccessible::selectionChanged(this);
    const RowsGeometry g = rowsGeometry();
    QString text;
    QRectF tile;
    if (g.isValid(sel.row) && g.isShown(sel.row, sel.col)) {
        const SwitcherRow& row = g.rows()[sel.row];
        if (sel.col >= 0 && sel.col < int(row.items.size())) {
            const SwitcherItem& item = row.items[sel.col];
            if (!item.isSeparator)
                text = item.name;
            tile = g.tileRect(sel.row, sel.col);
        } else if (row.hasAddTile() && sel.col == int(row.items.size())) {
            text = row.isWebsites ? QStringLiteral("Add Website") : QStringLiteral("Add");
            tile = g.tileRect(sel.row, sel.col);
        }
    }
    if (text.isEmpty()) {
        m_pill->hide();
        return;
    }
    const ViewMetrics& m = g.metrics();
    // A huge name is cut before it is translated or measured.
    m_pill->present(LN(text.left(NamePill::maxTextLength)), tile, g.width(), m.tilePillTop,
                    std::round(m.pillHeight), m.pillFontSize);
}

// Events ---------------------------------------------------------------------------------

void SwitcherView::wheelEvent(QWheelEvent* event) {
    WheelInput in;
    const QPoint pixels = event->pixelDelta();
    if (!pixels.isNull()) {
        in.precise = true;
        in.dx = pixels.x();
        in.dy = pixels.y();
    } else {
        in.dx = event->angleDelta().x() / 120.0;
        in.dy = event->angleDelta().y() / 120.0;
    }
    // Shift turns a plain vertical wheel sideways.
    if ((event->modifiers() & Qt::ShiftModifier) && in.dx == 0)
        std::swap(in.dx, in.dy);
    applyQtPhase(event->phase(), m_inMomentum, in);

    const WheelResult r = scroller.handle(rowsGeometry(), in, event->position());
    if (!r.consumed) {
        event->ignore();
        return;
    }
    event->accept();
    if (r.row < 0)
        return;
    stopGlide();
    setOffset(r.row, r.offset, true);
    if (r.snapBackTo)
        animateOffset(r.row, *r.snapBackTo, StripScroller::snapBackDuration);
}

void SwitcherView::keyPressEvent(QKeyEvent* event) {
    const platform::mainthread::Watched watched("keystroke");
    // Every key ends here: one step, at most one operation, never passed on.
    // Keys already queued when the panel went away (a Return repeating
    // while the opened program starts) still reach the hidden view: they do
    // nothing. (A view never shown, as a test's, takes keys.)
    const QWidget* panel = window();
    if (panel->isVisible() || !panel->testAttribute(Qt::WA_WState_ExplicitShowHide))
        dispatchKey(KeyPress::from(*event, m_services), host());
    event->accept();
}

bool SwitcherView::event(QEvent* event) {
    // The panel's edit shortcuts keep their keys; the view claims every other
    // key before any shortcut could take it, so one press does one thing.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isEditShortcut(KeyPress::from(*key, m_services))) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool SwitcherView::performEdit(EditCommand command) {
    SwitcherHost* h = host();
    if (!h)
        return true;
    switch (command) {
    case EditCommand::undo:
        h->undo();
        break;
    case EditCommand::redo:
        h->redo();
        break;
    case EditCommand::cut:
        h->cutSearch();
        break;
    case EditCommand::copy:
        h->copySearch();
        break;
    case EditCommand::paste:
        h->pasteIntoSearch();
        break;
    case EditCommand::selectAll:
        h->selectAllSearch();
        break;
    }
    return true;
}

bool SwitcherView::hasMarkedText() const {
    const SwitcherHost* h = host();
    return h && !h->markedSearchText().isEmpty();
}

std::pair<qsizetype, qsizetype> SwitcherView::markedRange() const {
    const SwitcherHost* h = host();
    const QString marked = h ? h->markedSearchText() : QString();
    if (marked.isEmpty())
        return {-1, 0};
    return {0, marked.size()};
}

void SwitcherView::inputMethodEvent(QInputMethodEvent* event) {
    const platform::mainthread::Watched watched("keystroke");
    event->accept();
    SwitcherHost* h = host();
    if (!h)
        return;
    // Committed text first, then what is still being composed; replacement
    // ranges are not ours to honour, the view keeps no text.
    const QString commit = event->commitString();
    const QString preedit = event->preeditString();
    if (!commit.isEmpty()) {
        h->commitTyped(commit);
        if (!preedit.isEmpty())
            h->setMarkedSearchText(preedit);
        return;
    }
    h->setMarkedSearchText(preedit);
}

QVariant SwitcherView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        const SwitcherHost* h = host();
        const QRect caret = h ? h->searchCaretScreenRect() : QRect();
        if (caret.isEmpty())
            return QRect();
        return QRect(mapFromGlobal(caret.topLeft()), caret.size());
    }
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
        return QString();
    case Qt::ImHints:
        return int(Qt::ImhNoPredictiveText);
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// Drops from other programs ------------------------------------------------------

void SwitcherView::setTileDrop(std::optional<TileRef> target) {
    if (target == tileDrop)
        return;
    tileDrop = target;
    update();
}

void SwitcherView::dragEnterEvent(QDragEnterEvent* event) {
    // The drag's data is read here once: on X every read asks the source.
    // The entries are examined once, here, and the drop uses what was found.
    const SwitcherHost* h = host();
    m_dragFromHere = event->source() == this;
    m_dragEntries = h && !m_dragFromHere ? h->droppedEntries(*event->mimeData()) : QStringList();
    m_dragSuits = h && !m_dragFromHere ? h->dropSuits(m_dragEntries) : DropSuits{};
    // Taken only to hear the moves that follow; each move says whether a drop
    // there would be.
    if (m_dragSuits.anyRow)
        event->accept();
    else
        event->ignore();
}

void SwitcherView::dragMoveEvent(QDragMoveEvent* event) {
    const Qt::DropAction operation = dropOperation(event->possibleActions());
    std::optional<TileRef> target =
        externalDropTarget(rowsGeometry(), event->position(), m_dragSuits, m_dragFromHere);
    if (operation == Qt::IgnoreAction)
        target.reset();
    setTileDrop(target);
    if (target) {
        event->setDropAction(operation);
        event->accept();
    } else {
        event->ignore();
    }
}

void SwitcherView::dragLeaveEvent(QDragLeaveEvent* event) {
    setTileDrop(std::nullopt);
    m_dragSuits = {};
    m_dragEntries.clear();
    QWidget::dragLeaveEvent(event);
}

void SwitcherView::dropEvent(QDropEvent* event) {
    SwitcherHost* h = host();
    const DropSuits suits = std::exchange(m_dragSuits, {});
    const QStringList entries = std::exchange(m_dragEntries, {});
    setTileDrop(std::nullopt);
    const bool fromHere = event->source() == this;
    const std::optional<TileRef> target =
        h && !fromHere ? externalDropTarget(rowsGeometry(), event->position(), suits, fromHere)
                       : std::nullopt;
    // Taken only when something was added: a refused drop goes back to its
    // source as refused.
    const Qt::DropAction operation = dropOperation(event->possibleActions());
    if (target && operation != Qt::IgnoreAction &&
        h->addDropped(entries, target->row, target->col) > 0) {
        event->setDropAction(operation);
        event->accept();
    } else {
        event->ignore();
    }
}

// Repainting what changed --------------------------------------------------------

void SwitcherView::noteDrawn(TileRef tile, RowPainter::TileLook look) const {
    m_drawnLooks.insert(lookKey(tile), look);
}

QRegion SwitcherView::changedTiles(const QRect& within) const {
    QRegion changed;
    const SwitcherHost* h = host();
    if (!h || within.isEmpty())
        return changed;
    const RowsGeometry g = rowsGeometry();
    for (int i = 0; i < g.count(); ++i) {
        if (!g.rowBand(i).adjusted(-10, -10, 10, 10).intersects(within))
            continue;
        const SwitcherRow& row = g.rows()[size_t(i)];
        const auto consider = [&](int c) {
            const QRect area = paintedArea(g.tileRect(i, c));
            if (!area.intersects(within))
                return;
            const TileRef tile{i, c};
            const auto drawn = m_drawnLooks.constFind(lookKey(tile));
            if (drawn == m_drawnLooks.constEnd() ||
                *drawn != RowPainter::tileLook(*this, *h, row, tile))
                changed += area;
        };
        const TileWindow w = g.window(i);
        for (int c = w.first; c < w.end; ++c)
            consider(c);
        if (w.showsPlus)
            consider(int(row.items.size()));
    }
    return changed;
}

void SwitcherView::updateChangedTiles() {
    // Off screen nothing is drawn: the next show paints everything anyway.
    const QRect seen = visibleRegion().boundingRect();
    const QRegion changed = changedTiles(seen);
    if (!changed.isEmpty())
        update(changed);
}

void SwitcherView::updateTiles(const std::vector<TileRef>& tiles) {
    const QRect seen = visibleRegion().boundingRect();
    if (seen.isEmpty())
        return;
    const RowsGeometry g = rowsGeometry();
    QRegion area;
    for (const TileRef& tile : tiles) {
        if (!g.isShown(tile.row, tile.col))
            continue;
        const QRect painted = paintedArea(g.tileRect(tile.row, tile.col)) & seen;
        if (!painted.isEmpty())
            area += painted;
    }
    if (!area.isEmpty())
        update(area);
}

void SwitcherView::paintEvent(QPaintEvent* event) {
    // Without a controller the view stays blank; it has no background of its
    // own, so the panel's glass or cards show through.
    const SwitcherHost* h = host();
    if (!h)
        return;
    QPainter p(this);
    const RowsGeometry g = rowsGeometry();
    RowPainter(p, *this, *h, g, m_icons, platform::SettingsStore::of(m_services))
        .paint(event->region());
}
