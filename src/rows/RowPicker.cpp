/*
 * Shows a modal tree of rows and their items with tick boxes, and returns the rows left ticked.
 * The picker is itself the tree's model: it copies the rows into tables that share the same row
 * and item numbers, and the view reads those. Items are examined on background threads, and the
 * findings are handed to the main thread in batches, which alone changes the tables. Clicks pass
 * from the line delegate through setData to the ticks, and the result is read from them before the
 * window is deleted. A shared flag tells late findings that the picker is finished.
 */
#include "rows/RowPicker.h"

#include "language/Languages.h"
#include "model/TileKinds.h"
#include "rows/PickerWindow.h"
#include "widgets/NamePill.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Empty until setScript gives it a function. While it is empty, show() runs the real window.
RowPicker::Script& script() {
    static RowPicker::Script s;
    return s;
}

constexpr quintptr rowLine = 0; // internal id of a row's line; an item's is r + 1
constexpr int iconSide = 18;

// A press anywhere on a line, its name included, ticks as its box does.
class LineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Lines whose flags forbid ticking ignore both mouse and keys. For items those flags
        // follow what the examination found.
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press is only claimed. The tick changes on release, so dragging off the line
            // before letting go cancels it, and a double click, with its two releases, ticks and
            // unticks.
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton ||
                !option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                return false;
            // The value is left empty because the model flips its own tick and does not look at
            // it.
            return model->setData(index, {}, Qt::CheckStateRole);
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            return model->setData(index, {}, Qt::CheckStateRole);
        }
        default:
            return false;
        }
    }
};

QLabel* wrappingLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Otherwise a label guesses whether its text is markup, and a text containing tags would be
    // shown formatted.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* button(const QString& text, QSize size, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFixedSize(size);
    // Push buttons in a dialog are auto-default unless told otherwise, and the one with focus
    // would then take Return from the action button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

void RowPicker::setScript(Script s) {
    script() = std::move(s);
}

QIcon RowPicker::small(const QIcon& icon) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Sized in device pixels but painted in points: at a ratio of 2 the image is 36 pixels wide
    // and the painter still works in 18 by 18.
    QPixmap pixmap(QSize(iconSide, iconSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so it has to be cleared before an icon with
    // transparent parts is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    icon.paint(&painter, QRect(0, 0, iconSide, iconSide));
    painter.end();
    return QIcon(pixmap);
}

std::optional<RowPicker::Result> RowPicker::run(const QString& title, const QString& message,
                                                const std::vector<CustomTab>& rows,
                                                const Examine& examine, const Describe& describe,
                                                const std::optional<QStringList>& destinations,
                                                const QString& actionTitle) {
    // The picker lives on the stack for this one call, so work still running on the threads can
    // outlast it.
    RowPicker picker;
    picker.m_describe = describe;
    return picker.show(title, message, rows, examine, destinations, actionTitle);
}

// Covers a picker that goes away before show() has cleared the flag itself.
RowPicker::~RowPicker() {
    *m_alive = false;
}

std::optional<RowPicker::Result> RowPicker::show(const QString& title, const QString& message,
                                                 const std::vector<CustomTab>& rows,
                                                 const Examine& examine,
                                                 const std::optional<QStringList>& destinations,
                                                 const QString& actionTitle) {
    // The order matters: the view asks for counts as soon as it gets the model, so the tables must
    // be filled first. Findings arrive as queued events, so none are applied until an event loop
    // runs, either the window's or the one in waitUntilExamined.
    fill(rows);
    buildWindow(title, message, destinations, actionTitle);
    startExamining(examine);
    const int answer = script() ? script()(*this) : pickerwindow::runInFront(*m_window) ? 1 : 0;
    m_window->hide();
    *m_alive = false; // what is still being examined is not needed
    // Read while the window still exists, since the chosen destination comes from its combo box.
    std::optional<Result> picked;
    if (answer == 1)
        picked = result();
    // One reset lets the view drop its expanded lines at once; one by one
    // they cost time in proportion to all the others.
    beginResetModel();
    endResetModel();
    // The tree and the combo box are children of the window and go with it, hence the cleared
    // pointers. The view must also go before the picker, which is its model.
    delete m_window;
    m_window = nullptr;
    m_outline = nullptr;
    m_popup = nullptr;
    return picked;
}

void RowPicker::fill(const std::vector<CustomTab>& rows) {
    m_tabs = rows;
    const size_t n = rows.size();
    m_items.resize(n);
    m_found.resize(n);
    m_names.resize(n);
    m_icons.resize(n);
    m_described.resize(n);
    m_ticked.resize(n);
    m_usable.resize(n);
    m_examinedIn.assign(n, 0);
    for (size_t r = 0; r < n; ++r) {
        // Separators get no line, so an item's number is not its place in the row's paths: with a,
        // separator, b the entry b is item 1.
        for (const QString& entry : rows[r].paths)
            if (!tiles::isSeparatorEntry(entry))
                m_items[r] << entry;
        const size_t count = size_t(m_items[r].size());
        // Adds to the running total that examining() compares against, so fill() is meant to run
        // once for each picker.
        m_total += int(count);
        m_found[r].resize(count);
        m_names[r].resize(qsizetype(count));
        m_icons[r].resize(count);
        m_described[r].assign(count, false);
        // Nothing can be ticked before it is known to be usable here.
        m_ticked[r].assign(count, false);
        m_usable[r].assign(count, false);
    }
    // Consulted only for rows without a usable item, which have a tick of their own. Such rows
    // start ticked.
    m_emptyRowTicked.assign(n, true);
}

namespace {

// Examining waits on drives, some of which may not answer: a few threads of
// its own, so a hung drive holds neither the main thread nor the threads the
// rest of the program shares. Never ended: a thread stuck on a drive ends
// with the process.
QThreadPool& examiningThreads() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(4);
        return p;
    }();
    return *pool;
}

} // namespace

void RowPicker::startExamining(const Examine& examine) {
    // One file-system look per item, however slow the drive: never on the
    // main thread, which shows the picker at once and the items as they are
    // found, a batch at a time. Each row's items go in small batches, so an
    // item that never answers holds up only the few beside it.
    constexpr qsizetype batchSize = 64;
    for (size_t r = 0; r < m_items.size(); ++r) {
        for (qsizetype from = 0; from < m_items[r].size(); from += batchSize) {
            // The task carries copies of all it needs and reads none of the picker's tables.
            // `from` turns a place in the batch back into an item number: 130 items make batches
            // starting at 0, 64 and 128, and the third item of the last one is item 130 - 1 + 1 -
            // 0 - 0 in count, number 130 - 0 - 0 less one.
            examiningThreads().start([alive = m_alive, examine, self = this, r = int(r), from,
                                      items = m_items[r].mid(from, batchSize)] {
                std::vector<Examined> batch;
                batch.reserve(size_t(items.size()));
                for (qsizetype k = 0; k < items.size(); ++k) {
                    // Looked at between items, so closing the picker ends a batch once the item in
                    // hand has been answered.
                    if (!*alive)
                        return;
                    batch.push_back({r, int(from + k), examine(items[k])});
                }
                // Posted to the application object rather than the picker, which may already be
                // gone by now.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [alive, self, batch = std::move(batch)]() mutable {
                        // Tested on the main thread, where the flag is also cleared, so the picker
                        // cannot disappear between this test and the call.
                        if (*alive)
                            self->examined(std::move(batch));
                    },
                    Qt::QueuedConnection);
            });
        }
    }
}

void RowPicker::examined(std::vector<Examined> batch) {
    int last = -1;
    for (Examined& e : batch) {
        const size_t r = size_t(e.r), i = size_t(e.i);
        m_usable[r][i] = e.found.usable;
        // Keeps the rule that a ticked item is a usable one. The starting value follows the last
        // Select All or Select None, so an item found after Select None stays unticked.
        m_ticked[r][i] = e.found.usable && m_tickNew;
        // Moves the finding away, so `usable` has to be read from it before this line.
        m_found[r][i] = std::move(e.found);
        ++m_examinedIn[r];
        ++m_examined;
        // Refreshes once for each run of items from the same row rather than once an item. The
        // last run is refreshed after the loop.
        if (e.r != last && last >= 0)
            refresh(last);
        last = e.r;
    }
    if (last >= 0)
        refresh(last);
}

// Sleeps between events, and the queued batches are what wake it. With no items it returns at
// once, while an item that never answers keeps it waiting.
void RowPicker::waitUntilExamined() {
    QEventLoop loop;
    while (examining())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

QString RowPicker::itemName(int r, int i) const {
    describeItem(r, i);
    return m_names[size_t(r)][size_t(i)];
}

void RowPicker::describeItem(int r, int i) const {
    const auto& found = m_found[size_t(r)][size_t(i)];
    // The raw entry stands in as the name, and the item is not marked as described, so a later
    // call after its examination replaces it.
    if (!found) {
        m_names[size_t(r)][size_t(i)] = m_items[size_t(r)][size_t(i)];
        return;
    }
    if (m_described[size_t(r)][size_t(i)])
        return;
    const Label label = m_describe ? m_describe(*found) : Label{found->name, QIcon()};
    m_names[size_t(r)][size_t(i)] = label.name;
    // Items whose icons have the same cache key share one small image, so a long list of like
    // items is drawn once and not once for each line.
    auto known = m_drawn.constFind(label.icon.cacheKey());
    if (known == m_drawn.cend())
        known = m_drawn.insert(label.icon.cacheKey(), small(label.icon));
    m_icons[size_t(r)][size_t(i)] = *known;
    m_described[size_t(r)][size_t(i)] = true;
}

void RowPicker::buildWindow(const QString& title, const QString& message,
                            const std::optional<QStringList>& destinations,
                            const QString& actionTitle) {
    // Titled, resizable, kept above; no close or minimise button, so only
    // the two buttons (or Return and Escape) end it.
    m_window = new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowStaysOnTopHint);
    m_window->setWindowTitle(L(title));
    m_window->setModal(true);
    m_window->setMinimumSize(420, 380);
    m_window->resize(480, 560);

    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(20, 30, 20, 20);
    layout->setSpacing(0);
    layout->addWidget(wrappingLabel(L(title), pointFont(14, QFont::Bold), m_window));
    layout->addSpacing(8);
    layout->addWidget(wrappingLabel(L(message), pointFont(12), m_window));
    layout->addSpacing(14);

    m_outline = new QTreeView(m_window);
    m_outline->setHeaderHidden(true);
    // Lets the view measure one line instead of all of them. It holds because data() gives each
    // line the same height.
    m_outline->setUniformRowHeights(true);
    m_outline->setIndentation(18);
    m_outline->setIconSize(QSize(iconSide, iconSide));
    m_outline->setSelectionMode(QAbstractItemView::NoSelection);
    // Keeps the keyboard focus away from the tree.
    m_outline->setFocusPolicy(Qt::NoFocus);
    // A double click already counts as ticks in the delegate, and would otherwise open or close
    // the row as well.
    m_outline->setExpandsOnDoubleClick(false);
    m_outline->setItemDelegate(new LineDelegate(m_outline));
    m_outline->setModel(this);
    // Counts items only, not the rows above them: 2000 are shown opened, 2001 closed.
    if (m_total <= maxExpandedItems)
        m_outline->expandAll();
    m_outline->header()->setStretchLastSection(true);
    layout->addWidget(m_outline, 1);
    layout->addSpacing(12);

    // Without destinations no combo box is made, and result() answers destination 0.
    if (destinations) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        auto* label = new QLabel(L(QStringLiteral("Add them:")), m_window);
        label->setFixedWidth(80);
        m_popup = new QComboBox(m_window);
        m_popup->addItems(*destinations); // shown exactly as given
        m_popup->setCurrentIndex(0);
        m_popup->setMinimumWidth(200);
        row->addWidget(label);
        row->addWidget(m_popup, 1);
        layout->addLayout(row);
        layout->addSpacing(12);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    auto* selectAll = button(L(QStringLiteral("Select All")), {96, 28}, m_window);
    auto* selectNone = button(L(QStringLiteral("Select None")), {96, 28}, m_window);
    auto* cancel = button(L(QStringLiteral("Cancel")), {104, 32}, m_window);
    auto* action = button(L(actionTitle), {104, 32}, m_window);
    action->setDefault(true);
    buttons->addWidget(selectAll);
    buttons->addWidget(selectNone);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addSpacing(8);
    buttons->addWidget(action);
    layout->addLayout(buttons);

    // The window is the context of these connections, so they end when it is deleted.
    QObject::connect(selectAll, &QPushButton::clicked, m_window, [this] { setAll(true); });
    QObject::connect(selectNone, &QPushButton::clicked, m_window, [this] { setAll(false); });
    QObject::connect(cancel, &QPushButton::clicked, m_window, &QDialog::reject);
    QObject::connect(action, &QPushButton::clicked, m_window, &QDialog::accept);

    pickerwindow::centre(*m_window);
}

bool RowPicker::hasUsableItems(int r) const {
    const auto& usable = m_usable[size_t(r)];
    return std::find(usable.begin(), usable.end(), true) != usable.end();
}

RowPicker::State RowPicker::rowState(int r) const {
    // A row without items passes this test, since 0 examined is not less than 0, and so falls
    // through to its own tick below.
    if (!hasUsableItems(r) && m_examinedIn[size_t(r)] < itemCount(r))
        return State::off; // nothing known to be usable yet
    if (!hasUsableItems(r))
        return m_emptyRowTicked[size_t(r)] ? State::on : State::off;
    // Only usable items count, so a row with 3 usable out of 5 is on with 3 ticked and mixed with
    // 1. While examining goes on, this describes the items found so far.
    int usable = 0;
    int ticked = 0;
    for (size_t i = 0; i < m_ticked[size_t(r)].size(); ++i) {
        usable += m_usable[size_t(r)][i];
        ticked += m_ticked[size_t(r)][i];
    }
    return ticked == 0 ? State::off : ticked == usable ? State::on : State::mixed;
}

// Without an item number the click is on the row's own line. Numbers out of range and unusable
// items are ignored.
void RowPicker::boxClicked(int r, std::optional<int> i) {
    if (r < 0 || r >= rowCount())
        return;
    auto& ticked = m_ticked[size_t(r)];
    if (i) {
        if (*i < 0 || *i >= itemCount(r) || !m_usable[size_t(r)][size_t(*i)])
            return;
        ticked[size_t(*i)] = !ticked[size_t(*i)];
    } else if (!hasUsableItems(r)) {
        m_emptyRowTicked[size_t(r)] = !m_emptyRowTicked[size_t(r)];
    } else {
        // A full row empties; a partly or not ticked one fills.
        const bool fill = rowState(r) != State::on;
        // Unusable items stay unticked even when the row fills, as the counting in rowState relies
        // on.
        for (size_t k = 0; k < ticked.size(); ++k)
            ticked[k] = fill && m_usable[size_t(r)][k];
    }
    // Both levels are announced, because an item's tick can change the row's box and a click on
    // the row changes its items.
    refresh(r);
}

void RowPicker::setAll(bool value) {
    // Remembered for items still being examined, which take this value when their findings arrive.
    m_tickNew = value;
    for (size_t r = 0; r < m_ticked.size(); ++r)
        for (size_t k = 0; k < m_ticked[r].size(); ++k)
            m_ticked[r][k] = value && m_usable[r][k];
    m_emptyRowTicked.assign(m_emptyRowTicked.size(), value);
    if (rowCount() > 0) {
        // One change signal can only span lines under the same parent, so the rows go in one and
        // each row's items in another.
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
        for (int r = 0; r < rowCount(); ++r)
            if (itemCount(r) > 0)
                emit dataChanged(index(0, 0, index(r, 0)), index(itemCount(r) - 1, 0, index(r, 0)),
                                 {Qt::CheckStateRole});
    }
}

void RowPicker::refresh(int r) {
    const QModelIndex line = index(r, 0);
    emit dataChanged(line, line, {Qt::CheckStateRole});
    if (itemCount(r) > 0)
        emit dataChanged(index(0, 0, line), index(itemCount(r) - 1, 0, line), {Qt::CheckStateRole});
}

RowPicker::Result RowPicker::result() const {
    Result out;
    for (int r = 0; r < rowCount(); ++r) {
        // Rows that are off are left out entirely, and so are the findings about their items.
        if (rowState(r) == State::off)
            continue;
        QStringList kept;
        // For items a, b, c with b unusable, ticking a and c keeps 2 of 2 usable, so the row's
        // original paths stay, b and separators included. With c unticked, 1 is less than 2 and
        // the paths become just a.
        int usable = 0;
        for (int i = 0; i < itemCount(r); ++i) {
            usable += m_usable[size_t(r)][size_t(i)];
            if (m_ticked[size_t(r)][size_t(i)])
                kept << m_items[size_t(r)][size_t(i)];
            // Findings are passed on for the unticked and unusable items of a picked row too.
            if (const auto& found = m_found[size_t(r)][size_t(i)])
                out.examined.insert(m_items[size_t(r)][size_t(i)], *found);
        }
        CustomTab tab = m_tabs[size_t(r)];
        // Every item that can be ticked is: the row as it is, separators in
        // place (what cannot be used is left out, and named, when added).
        // Items not yet examined are not taken.
        if (kept.size() < usable || m_examinedIn[size_t(r)] < itemCount(r))
            tab.paths = kept;
        out.rows.push_back(std::move(tab));
    }
    // A combo box with no entries reports -1, which becomes 0 here.
    out.destination = m_popup ? std::max(0, m_popup->currentIndex()) : 0;
    return out;
}

QModelIndex RowPicker::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < rowCount() ? createIndex(row, 0, rowLine) : QModelIndex();
    // The tree is two levels deep, so an item is never accepted as a parent.
    if (parent.internalId() != rowLine || row >= itemCount(parent.row()))
        return {};
    // The identifier carries the owning row plus one, leaving 0 for row lines: item 5 of row 2
    // gets 3.
    return createIndex(row, 0, quintptr(parent.row()) + 1);
}

QModelIndex RowPicker::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == rowLine)
        return {};
    // Undoes the encoding of index(): identifier 3 leads back to row 2.
    return createIndex(int(child.internalId() - 1), 0, rowLine);
}

int RowPicker::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return rowCount();
    return parent.internalId() == rowLine ? itemCount(parent.row()) : 0;
}

int RowPicker::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant RowPicker::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const bool isRow = index.internalId() == rowLine;
    // An item's own line number is its place within the row, so the row has to come from the
    // identifier.
    const int r = isRow ? index.row() : int(index.internalId() - 1);
    const int i = index.row();
    switch (role) {
    case Qt::DisplayRole:
        // Names are made on demand, so only lines the view asks about are described.
        if (!isRow)
            return itemName(r, i);
        return m_tabs[size_t(r)].name.isEmpty() ? L(QStringLiteral("Untitled Row"))
                                                : LN(m_tabs[size_t(r)].name);
    case Qt::DecorationRole:
        if (isRow)
            return {};
        // The icon may be asked for before the name. Once an item is described, this returns
        // almost at once.
        describeItem(r, i);
        return m_icons[size_t(r)][size_t(i)];
    case Qt::FontRole:
        return pointFont(13, isRow ? QFont::Bold : QFont::Normal);
    case Qt::CheckStateRole:
        if (!isRow)
            return m_ticked[size_t(r)][size_t(i)] ? Qt::Checked : Qt::Unchecked;
        switch (rowState(r)) {
        case State::off:
            return Qt::Unchecked;
        case State::on:
            return Qt::Checked;
        case State::mixed:
            return Qt::PartiallyChecked;
        }
        return {};
    case Qt::SizeHintRole:
        return QSize(-1, 22);
    default:
        return {};
    }
}

bool RowPicker::setData(const QModelIndex& index, const QVariant&, int role) {
    // The ticks decide, never the state the click gave the box.
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    // Row lines pass no item number, which boxClicked takes as a click on the whole row.
    if (index.internalId() == rowLine)
        boxClicked(index.row(), std::nullopt);
    else
        boxClicked(int(index.internalId() - 1), index.row());
    return true;
}

Qt::ItemFlags RowPicker::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Items start as unusable, so they are greyed until examined. The delegate checks these flags
    // before it acts on a click.
    if (index.internalId() != rowLine &&
        !m_usable[size_t(index.internalId() - 1)][size_t(index.row())])
        return Qt::NoItemFlags; // shown, never ticked
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}
