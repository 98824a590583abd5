/*
 * Shows paths in a table of names and folders, from which the user opens items or reveals them in
 * the file manager. The model answers the view from its path list, whose indexes are the row
 * numbers. Double-click, Open, Return and the reveal button all take their items from
 * chosenURLs(), which reads the selection and the row just double-clicked. show() closes the
 * current window before it makes the next, and a closed window deletes itself.
 */
#include "search/FoundListWindow.h"

#include "language/Languages.h"
#include "platform/Beep.h"
#include "platform/FileFacts.h"
#include "platform/Icons.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/Reveal.h"
#include "platform/Services.h"
#include "tiles/Opening.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Does not own the window. The QPointer turns null by itself if the window is destroyed without a
// close event.
QPointer<FoundListWindow> g_current;

enum Column { nameColumn, folderColumn, columnTotal };
} // namespace

FoundListModel::FoundListModel(platform::Icons& icons, QString home, QStringList paths,
                               QObject* parent)
    : QAbstractTableModel(parent), m_iconSource(icons), m_home(std::move(home)),
      m_paths(std::move(paths)) {}

// A valid parent is a cell, and cells of a flat table have no children; the same holds for the
// columns.
int FoundListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_paths.size());
}

int FoundListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnTotal;
}

QString FoundListModel::oneLine(const QString& text) {
    QString out = text;
    // The pair must go before the single characters, or one Windows line break would show as two
    // marks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("⏎"));
    out.replace(u'\n', QStringLiteral("⏎"));
    out.replace(u'\r', QStringLiteral("⏎"));
    return out;
}

QString FoundListModel::whereOf(const QString& path) const {
    QString folder = QFileInfo(path).path();
    const QString& home = m_home;
    // The slash keeps "/home/u2" from becoming "~2"; "/home/u/docs/a.txt" shows "~/docs", and a
    // file right in the home folder shows "~". Without the empty check, an empty home would put
    // "~" before every absolute path.
    if (!home.isEmpty() && (folder == home || folder.startsWith(home + u'/')))
        folder = u'~' + folder.mid(home.size());
    return oneLine(folder);
}

// Views ask for decorations at each repaint, so the icon of a path is fetched once and then served
// from m_icons. A later change of the file's icon does not show in this model.
QIcon FoundListModel::icon(const QString& path) const {
    const auto it = m_icons.constFind(path);
    if (it != m_icons.constEnd())
        return *it;
    QIcon made = m_iconSource.fileIcon(path);
    m_icons.insert(path, made);
    return made;
}

QVariant FoundListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_paths.size())
        return {};
    const QString& path = m_paths[index.row()];
    if (index.column() == nameColumn) {
        if (role == Qt::DisplayRole)
            return oneLine(platform::files::displayName(path));
        if (role == Qt::DecorationRole)
            return icon(path);
    } else if (index.column() == folderColumn) {
        if (role == Qt::DisplayRole)
            return whereOf(path);
        if (role == Qt::ForegroundRole)
            return QGuiApplication::palette().color(QPalette::PlaceholderText);
    }
    // Reached from both columns when no role above matched. The tip gives the full path as it is,
    // without the "~" or the line break marks.
    if (role == Qt::ToolTipRole)
        return path;
    return {};
}

QVariant FoundListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == nameColumn ? L(QStringLiteral("Name")) : L(QStringLiteral("Where"));
}

FoundListWindow::FoundListWindow(const platform::Services& services, const QString& title,
                                 const QStringList& paths)
    : QWidget(nullptr, Qt::Window), m_services(services),
      m_model(new FoundListModel(platform::Icons::of(services), platform::Places::of(services).home,
                                 paths, this)),
      m_table(new QTableView(this)), m_count(new QLabel(this)),
      m_open(new QPushButton(L(QStringLiteral("Open")), this)),
      m_reveal(new QPushButton(L(QStringLiteral("Show in Finder")), this)) {
    // Closing frees the window, its model and its child widgets, so a pointer kept past a close
    // must be a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L(title));
    resize(760, 500);
    setMinimumSize(480, 280);

    // X11 titles have no subtitle: the count goes on a line above the table.
    const qsizetype n = paths.size();
    // The count is joined in before L() is called, so L() gets the whole sentence: "1 item · …" or
    // "3 items · …".
    m_count->setText(L(QString::number(n) + QStringLiteral(" item") +
                       (n == 1 ? QString() : QStringLiteral("s")) +
                       QStringLiteral(" · double-click to open")));
    QPalette secondary = m_count->palette();
    secondary.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    m_count->setPalette(secondary);

    // The model goes in first: the column widths below need its columns, and selectRow() needs the
    // selection model that setModel() creates.
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setIconSize(QSize(18, 18));
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setColumnWidth(nameColumn, 320);
    m_table->setColumnWidth(folderColumn, 380);
    m_table->horizontalHeader()->setStretchLastSection(true);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // Set just for the length of this call, for chosenURLs() to read. Back at -1, the buttons
        // and Return go by the selection alone.
        clickedRow = index.row();
        openClicked();
        clickedRow = -1;
    });

    m_open->setDefault(true);
    connect(m_open, &QPushButton::clicked, this, &FoundListWindow::openClicked);
    connect(m_reveal, &QPushButton::clicked, this, &FoundListWindow::revealClicked);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 16, 14);
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(m_reveal);
    buttons->addWidget(m_open);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(6);
    m_count->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(m_count);
    layout->addWidget(m_table, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // With a row selected from the start, Open and Return work at once. An empty list has no row
    // to select, and they beep.
    if (n > 0)
        m_table->selectRow(0);
    m_table->setFocus();
}

FoundListWindow::~FoundListWindow() = default;

FoundListWindow* FoundListWindow::current() {
    return g_current.data();
}

FoundListWindow* FoundListWindow::show(const platform::Services& services, const QString& title,
                                       const QStringList& paths) {
    if (g_current) {
        FoundListWindow* old = g_current.data();
        // Cleared before the close, so current() does not give out a window that is going away.
        // Its deletion comes later, from the event loop.
        g_current = nullptr;
        old->close();
    }
    auto* window = new FoundListWindow(services, title, paths);
    g_current = window;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    // The static show() of this class hides the inherited one, so the base must be named.
    window->QWidget::show();
    window->raise();
    window->activateWindow();
    return window;
}

QList<QUrl> FoundListWindow::chosenURLs() const {
    QList<int> rows;
    if (const QItemSelectionModel* selection = m_table->selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            rows.append(index.row());
    }
    // A double-click inside the selection takes the whole selection, one outside it takes that row
    // alone: with rows 1 and 4 selected, a double-click on 4 gives both, on 6 just 6.
    if (clickedRow >= 0 && !rows.contains(clickedRow))
        rows = {clickedRow};
    // The selection comes in the order it was made; sorting puts the items in the order of the
    // table.
    std::sort(rows.begin(), rows.end());
    QList<QUrl> urls;
    const QStringList& paths = m_model->paths();
    for (int row : rows) {
        if (row >= 0 && row < paths.size())
            urls.append(QUrl::fromLocalFile(paths[row]));
    }
    return urls;
}

void FoundListWindow::openClicked() {
    const QList<QUrl> urls = chosenURLs();
    if (urls.isEmpty()) {
        platform::beep();
        return;
    }
    // Through the one opening step: a found program is shown, never run.
    for (const QUrl& url : urls)
        opening::openItem(m_services, url.toLocalFile());
}

void FoundListWindow::revealClicked() {
    const QList<QUrl> urls = chosenURLs();
    if (urls.isEmpty()) {
        platform::beep();
        return;
    }
    // All of them in one file-manager window.
    QStringList paths;
    for (const QUrl& url : urls)
        paths << url.toLocalFile();
    platform::revealFiles(platform::Launcher::of(m_services), paths);
}

void FoundListWindow::keyPressEvent(QKeyEvent* event) {
    // Return and Enter press Open, wherever the keyboard is in the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting ends the key's way here, so it is not passed on to a parent. clickedRow is -1
        // now, so the selected rows are opened.
        event->accept();
        openClicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FoundListWindow::closeEvent(QCloseEvent* event) {
    // The comparison keeps a window that closes late from clearing the pointer to its successor.
    // Waiting for the QPointer would not do, as the object outlives its close event.
    if (g_current == this)
        g_current = nullptr;
    QWidget::closeEvent(event);
}
