/*
 * Presents the rows view to assistive technology as a tree of pane, rows and tiles. The factory
 * makes the pane's interface; rows and tiles are made on demand by cached(), which registers them
 * with Qt and keeps their ids in m_made. The view's rebuild count ties it together: rows and tiles
 * compare it before reading the view's rows, and dropStale deletes the old ones at the next
 * lookup. News goes the other way through rowsChanged and selectionChanged.
 */
#include "view/SwitcherAccessible.h"

#include "language/Languages.h"
#include "view/SwitcherView.h"
#include "widgets/NamePill.h"

#include <QWindow>

namespace {

// Packs the row into the high 32 bits and the column plus one into the low 32. Row 2 itself, with
// column -1, is 0x200000000, and its first tile is 0x200000001.
quint64 keyOf(int row, int col) {
    return (quint64(quint32(row)) << 32) | quint32(col + 1);
}

// Grows the rectangle outward to whole pixels before mapping: x 10.4 with width 5.2 becomes x 10
// with width 6.
QRect globalRect(const SwitcherView& view, const QRectF& local) {
    const QRect r = local.toAlignedRect();
    return QRect(view.mapToGlobal(r.topLeft()), r.size());
}

// Whether a rectangle of the view can be seen at all: the view is shown and
// the rectangle meets the part of it its scroll area lets through.
bool isOnScreen(const SwitcherView& view, const QRectF& local) {
    return view.isVisible() && view.visibleRegion().intersects(local.toAlignedRect());
}

// What every row and tile interface shares: the view it describes, which
// displayed row, and the rebuild it was made in.
class PartOfView : public QAccessibleInterface {
public:
    PartOfView(SwitcherView* view, int row) : m_view(view), m_row(row) {
        if (view)
            m_generation = view->rebuildCount();
    }

    // No QObject stands behind a row or a tile, so Qt can't find its window by itself and window()
    // answers from the view.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const QWidget* top = m_view ? m_view->window() : nullptr;
        return top ? top->windowHandle() : nullptr;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

protected:
    // The view while this interface still names the row it was made for.
    SwitcherView* liveView() const {
        // The count is checked besides the index because after a rebuild the same index may hold
        // another row.
        if (!m_view || m_view->rebuildCount() != m_generation)
            return nullptr;
        return m_row >= 0 && m_row < int(m_view->rows().size()) ? m_view.data() : nullptr;
    }
    // The cast relies on makeAccessible, which gives a SwitcherView this type of interface. Null
    // once the view is gone.
    SwitcherAccessible* root() const {
        return m_view ? static_cast<SwitcherAccessible*>(
                            QAccessible::queryAccessibleInterface(m_view.data()))
                      : nullptr;
    }
    // Checks nothing: call it only after liveView() or isValid() has succeeded.
    const SwitcherRow& row() const { return m_view->rows()[size_t(m_row)]; }

    QPointer<SwitcherView> m_view;
    int m_row;
    quint64 m_generation = 0;
};

// One tile of a row. A column equal to the number of items stands for the add tile, so that case
// must be handled before items is indexed with m_col.
class TileAccessible : public PartOfView {
public:
    TileAccessible(SwitcherView* view, int row, int col) : PartOfView(view, row), m_col(col) {}

    bool isValid() const override {
        const SwitcherView* v = liveView();
        return v && m_col >= 0 && m_col <= RowsGeometry::lastCol(row());
    }
    QAccessibleInterface* parent() const override {
        SwitcherAccessible* r = root();
        return r ? r->child(m_row) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return {};
        const SwitcherRow& r = row();
        if (m_col == int(r.items.size()))
            return L(r.isWebsites ? QStringLiteral("Add Website") : QStringLiteral("Add"));
        const SwitcherItem& item = r.items[size_t(m_col)];
        // A separator has no name; other names are cut to the pill's maximum length before LN gets
        // them.
        return item.isSeparator ? QString() : LN(item.name.left(NamePill::maxTextLength));
    }
    QAccessible::Role role() const override {
        if (!isValid())
            return QAccessible::ListItem;
        const SwitcherRow& r = row();
        if (m_col == int(r.items.size()))
            return QAccessible::Button;
        return r.items[size_t(m_col)].isSeparator ? QAccessible::Separator : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const SwitcherView* v = liveView();
        // Must come before the first use of v, which is null when the rows were rebuilt or the
        // view is gone.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const RowsGeometry g = v->rowsGeometry();
        s.invisible = !v->isVisible();
        // A tile can be out of sight in two ways: not shown within its own row, or outside the
        // part of the view that is visible.
        s.offscreen = !g.isShown(m_row, m_col) || !isOnScreen(*v, g.tileRect(m_row, m_col));
        // Separators stop here, so they are never reported as selectable or focusable.
        if (role() == QAccessible::Separator)
            return s;
        s.selectable = true;
        s.focusable = true;
        const SwitcherHost* h = v->host();
        const bool selected = h && h->selection() == TileRef{m_row, m_col};
        s.selected = selected;
        // The selected tile counts as focused only while the view holds the keyboard focus;
        // otherwise it is merely selected.
        s.focused = selected && v->hasFocus();
        return s;
    }
    QRect rect() const override {
        if (!isValid())
            return {};
        return globalRect(*m_view, m_view->rowsGeometry().tileRect(m_row, m_col));
    }

private:
    int m_col;
};

// One displayed row. Its tiles come from the pane's interface, so row and pane hand out the same
// object for a column.
class RowAccessible : public PartOfView {
public:
    using PartOfView::PartOfView;

    bool isValid() const override { return liveView() != nullptr; }
    QAccessibleInterface* parent() const override { return root(); }
    QAccessibleInterface* child(int index) const override {
        SwitcherAccessible* r = isValid() ? root() : nullptr;
        return r ? r->tile(m_row, index) : nullptr;
    }
    int childCount() const override { return isValid() ? RowsGeometry::lastCol(row()) + 1 : 0; }
    // Comparing pointers works because cached() returns the same interface for a column until the
    // rows are rebuilt. The search makes interfaces for the columns it passes if they don't exist
    // yet.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || child->parent() != this)
            return -1;
        // The tile's own interface is the one made for its column.
        for (int col = 0; col < childCount(); ++col)
            if (this->child(col) == child)
                return col;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!isValid())
            return nullptr;
        // tileAt searches the whole view, so a hit in another row is turned down below.
        const std::optional<TileRef> t = m_view->tileAt(m_view->mapFromGlobal(QPoint(x, y)));
        return t && t->row == m_row ? child(t->col) : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return {};
        return LN(row().name.left(NamePill::maxTextLength));
    }
    QAccessible::Role role() const override { return QAccessible::List; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_view->isVisible();
        // Measured on the row's whole band, so a row counts as on screen as soon as a part of the
        // band is visible.
        s.offscreen = !isOnScreen(*m_view, m_view->rowBand(m_row));
        return s;
    }
    QRect rect() const override {
        return isValid() ? globalRect(*m_view, m_view->rowBand(m_row)) : QRect();
    }
};

QAccessibleInterface* makeAccessible(const QString&, QObject* object) {
    if (auto* view = qobject_cast<SwitcherView*>(object))
        return new SwitcherAccessible(view);
    // Null tells Qt that this factory doesn't serve the object, so it can try others.
    return nullptr;
}

} // namespace

SwitcherAccessible::SwitcherAccessible(SwitcherView* view)
    : QAccessibleWidget(view, QAccessible::Pane) {
    m_generation = view->rebuildCount();
}

// The row and tile interfaces were registered by hand and have no QObject whose end would remove
// them, so they are deleted here.
SwitcherAccessible::~SwitcherAccessible() {
    for (const QAccessible::Id id : std::as_const(m_made))
        QAccessible::deleteAccessibleInterface(id);
}

void SwitcherAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(&makeAccessible);
        return true;
    }();
    (void)installed;
}

SwitcherView* SwitcherAccessible::view() const {
    return static_cast<SwitcherView*>(widget());
}

// Runs inside const lookups, which is why the map and the count are mutable. A pointer got from
// child() or tile() before a rebuild dangles after this, so callers must not hold on to one.
void SwitcherAccessible::dropStale() const {
    const quint64 now = view()->rebuildCount();
    if (now == m_generation)
        return;
    for (const QAccessible::Id id : std::as_const(m_made))
        QAccessible::deleteAccessibleInterface(id);
    m_made.clear();
    m_generation = now;
}

// Finds or makes the interface of a row (col below 0) or a tile. It checks no ranges; child() and
// tile() do that first.
QAccessibleInterface* SwitcherAccessible::cached(int row, int col) const {
    // Must precede the search, or a key could find an interface made for the rows before the
    // rebuild.
    dropStale();
    const quint64 key = keyOf(row, col);
    if (const auto found = m_made.constFind(key); found != m_made.cend())
        return QAccessible::accessibleInterface(*found);
    QAccessibleInterface* made =
        col < 0 ? static_cast<QAccessibleInterface*>(new RowAccessible(view(), row))
                : new TileAccessible(view(), row, col);
    // Registering puts the interface in Qt's cache, and the id is what later finds and deletes it.
    m_made.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

int SwitcherAccessible::childCount() const {
    return int(view()->rows().size());
}

QAccessibleInterface* SwitcherAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return cached(index, -1);
}

QAccessibleInterface* SwitcherAccessible::tile(int row, int col) const {
    // The row is checked first because the last test reads rows() at that index.
    if (row < 0 || row >= childCount() || col < 0 ||
        col > RowsGeometry::lastCol(view()->rows()[size_t(row)]))
        return nullptr;
    return cached(row, col);
}

// Searches only the interfaces already made, since a row interface that was never made can't be
// passed in. Keys whose low half is 0 are rows, and the high half is the index: 0x300000000 gives
// 3.
int SwitcherAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child || child->role() != QAccessible::List || child->parent() != this)
        return -1;
    // This may delete `child` itself, so from here on the pointer is only compared, never
    // followed.
    dropStale();
    for (auto it = m_made.cbegin(); it != m_made.cend(); ++it)
        if ((it.key() & 0xffffffffu) == 0 && QAccessible::accessibleInterface(*it) == child)
            return int(it.key() >> 32);
    return -1;
}

// Answers with the row, not the tile; the row's own childAt narrows the point down to a tile.
QAccessibleInterface* SwitcherAccessible::childAt(int x, int y) const {
    const QPointF p = view()->mapFromGlobal(QPoint(x, y));
    if (!view()->rect().contains(p.toPoint()))
        return nullptr;
    const std::optional<int> row = view()->rowAt(p);
    return row ? child(*row) : nullptr;
}

QAccessibleInterface* SwitcherAccessible::focusChild() const {
    const SwitcherHost* h = view()->host();
    if (!h || !view()->hasFocus())
        return nullptr;
    // With nothing selected this is (-1, -1), which tile() turns into null.
    const TileRef sel = h->selection();
    return tile(sel.row, sel.col);
}

// A client may ask for the children as soon as it gets the event, so the new rows and rebuild
// count must be in place before this call.
void SwitcherAccessible::rowsChanged(SwitcherView* view) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(view, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

// Announces the selected tile unless the same position was already announced in this rebuild.
// After a rebuild the same row and column may be another tile, so it is announced again. Without a
// selected tile nothing is sent and the last announcement stays remembered.
void SwitcherAccessible::selectionChanged(SwitcherView* view) {
    const SwitcherHost* h = view->host();
    if (!h || !QAccessible::isActive())
        return;
    auto* self = static_cast<SwitcherAccessible*>(QAccessible::queryAccessibleInterface(view));
    const TileRef sel = h->selection();
    QAccessibleInterface* tile = self ? self->tile(sel.row, sel.col) : nullptr;
    if (!tile || (sel == self->m_announced && self->m_announcedIn == view->rebuildCount()))
        return;
    self->m_announced = sel;
    self->m_announcedIn = view->rebuildCount();
    // Focus is reported only if the view has the keyboard; otherwise the event says just that the
    // selection moved.
    QAccessibleEvent event(tile, view->hasFocus() ? QAccessible::Focus : QAccessible::Selection);
    QAccessible::updateAccessibility(&event);
}
