/*
 * Lets the user tick browsers and then folders of their favourites bars in a modal dialog, and
 * adds the links of the picked folders to a stored row. RowEditingPart::addFromFavorites builds
 * the picker and calls run(), which waits for the first readings, shows the dialog and hands back
 * the picked folders. A ticked browser is read once on a worker thread; the result comes back to
 * the main thread, goes into m_cache and leads to refreshFolders(). That method rebuilds m_shown
 * from the ticked browsers and m_cache, and the table, the picks in m_picked and the buttons
 * follow from it. The widgets and the shared members are touched on the main thread, so the worker
 * gets copies of what it needs.
 */
#include "rows/FavoritesPicker.h"

#include "language/Languages.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/Reveal.h"
#include "platform/SettingsStore.h"
#include "platform/Workers.h"
#include "rows/PickerWindow.h"
#include "rows/RowEditingPart.h"
#include "rows/RowsNeeds.h"
#include "widgets/FastScrollView.h"
#include "widgets/NamePill.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// One script is shared by all pickers and made on first use. While it is empty, run() shows the
// real dialog.
FavoritesPicker::Script& script() {
    static FavoritesPicker::Script s;
    return s;
}

// run() reads and writes the dialog's geometry under this one key. The value is what
// QWidget::saveGeometry gives, so only restoreGeometry can make sense of it.
QString frameKey() {
    return QStringLiteral("NSWindow Frame ") + FavoritesPicker::frameName;
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(pointFont(13, QFont::Bold));
    // The heading holds the row's name. Left to detect the format itself, QLabel would render a
    // name such as "<b>News</b>" as markup instead of showing it as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// A wheel event that the precise scrolling does not take goes to the list's own handling, so it is
// not lost.
void FavoritesFolderList::wheelEvent(QWheelEvent* event) {
    if (!FastScrollView::scrollPrecisely(*this, event, speed, verticalScrollBar()->maximum()))
        QListView::wheelEvent(event);
}

// The script stays set for later pickers too, until another call replaces it; an empty one brings
// the real dialog back.
void FavoritesPicker::setScript(Script s) {
    script() = std::move(s);
}

FavoritesPicker::FavoritesPicker(const platform::Services& services, std::vector<Browser> browsers,
                                 const QString& rowName)
    : m_services(services), m_browsers(std::move(browsers)) {
    // The order matters: refreshFolders() reads the browser boxes and writes to the note,
    // placeholder, table and buttons, which build() creates. It also starts reading the browsers
    // that build() ticked.
    build(rowName);
    refreshFolders();
}

// The dialog has no parent, so the picker owns it, and its child widgets go with it. The signal
// handlers use the dialog as their context and are disconnected by the same deletion.
FavoritesPicker::~FavoritesPicker() {
    delete m_window;
}

void FavoritesPicker::build(const QString& rowName) {
    // The height grows by 24 for each browser box, and counts at least one line because the "No
    // web browsers" label takes that place when the list is empty. Three browsers give a minimum
    // height of 220 + 72 = 292 and a first height of 402.
    const int m = std::max<int>(1, static_cast<int>(m_browsers.size()));
    m_window = new QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint |
                                        Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    m_window->setWindowTitle(L(QStringLiteral("Add Websites from Favorites")));
    m_window->setModal(true);
    m_window->setMinimumSize(400, 220 + 24 * m);
    m_window->resize(480, 330 + 24 * m);

    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->setSpacing(0);
    layout->addWidget(
        boldLabel(L(QStringLiteral("1. Choose the browser(s) to import from:")), m_window));
    layout->addSpacing(10);

    // The browsers remembered from the last Add, else the default browser.
    QSet<QString> remembered;
    static const platform::Preference<QVariantList> browsers{browsersKey, {}};
    // A stored choice wins even when it names no browser in the list; the default browser is asked
    // for only when stored() gives nothing. Stored values that are not strings are passed over.
    if (const auto stored = browsers.stored(platform::SettingsStore::of(m_services))) {
        for (const QVariant& id : *stored)
            if (id.typeId() == QMetaType::QString)
                remembered.insert(id.toString());
    } else if (const auto fallback = FavoritesReading::defaultBrowserID(m_services)) {
        remembered.insert(*fallback);
    }
    for (const Browser& browser : m_browsers) {
        const QString title =
            browser.canRead() ? browser.name
                              : browser.name + QStringLiteral("  (its favorites can’t be read)");
        auto* box = new QCheckBox(L(title), m_window);
        box->setFixedHeight(24);
        box->setEnabled(browser.canRead());
        // The tick is set before the signal is connected. Otherwise a remembered browser would
        // call refreshFolders() from here, before the table, placeholder and buttons exist.
        box->setChecked(browser.canRead() && remembered.contains(browser.bundleID));
        QObject::connect(box, &QCheckBox::toggled, m_window, [this] { browserToggled(); });
        layout->addWidget(box);
        // Box k belongs to m_browsers[k]; run() and refreshFolders() pair the two by index, so a
        // browser must not be skipped in this loop.
        m_browserBoxes.push_back(box);
    }
    if (m_browsers.empty()) {
        auto* none =
            new QLabel(L(QStringLiteral("No web browsers were found on this computer.")), m_window);
        none->setFixedHeight(24);
        layout->addWidget(none);
    }

    // Only Safari's file can be unreadable; the note leads to the permission.
    m_safariNote = new QWidget(m_window);
    auto* note = new QHBoxLayout(m_safariNote);
    note->setContentsMargins(0, 6, 0, 0);
    auto* noteText = new QLabel(
        L(QStringLiteral("To read Safari’s favorites, click Allow Safari…, drag Quillomar from the "
                         "Finder window into the Full Disk Access list (or click + and choose it), "
                         "then quit and reopen Quillomar.")),
        m_safariNote);
    noteText->setWordWrap(true);
    noteText->setFont(pointFont(11));
    noteText->setForegroundRole(QPalette::PlaceholderText);
    auto* allow = new QPushButton(L(QStringLiteral("Allow Safari…")), m_safariNote);
    // A push button in a QDialog is auto-default unless told otherwise and would take Enter while
    // it has the focus. This one, Select All and Cancel turn that off, which leaves Enter to Add.
    allow->setAutoDefault(false);
    QObject::connect(allow, &QPushButton::clicked, m_window,
                     [this] { RowEditingPart::showFullDiskAccessWithQuillomar(m_services); });
    note->addWidget(noteText, 1);
    note->addWidget(allow);
    layout->addWidget(m_safariNote);
    layout->addSpacing(8);

    const QString headingText = QStringLiteral("2. Tick the Favorites folders to add to “") +
                                rowName + QStringLiteral("”:");
    auto* heading = boldLabel(L(headingText), m_window);
    heading->setMinimumWidth(1); // long names are cut, not the window widened
    layout->addWidget(heading);
    layout->addSpacing(8);

    m_table = new FavoritesFolderList(m_window);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setAlternatingRowColors(true);
    m_table->setUniformItemSizes(true);
    m_table->setTextElideMode(Qt::ElideRight);
    m_model = new QStandardItemModel(m_table);
    m_table->setModel(m_model);
    QObject::connect(m_model, &QStandardItemModel::itemChanged, m_window,
                     [this](QStandardItem* item) {
                         // Ticks set by the code itself under m_filling are not the user's.
                         // Without this test the correction in folderToggled() would come straight
                         // back into that method.
                         if (!m_filling)
                             folderToggled(item->row(), item->checkState() == Qt::Checked);
                     });
    layout->addWidget(m_table, 1);
    // The placeholder lies over the list, in its middle.
    m_placeholder = new QLabel(m_table->viewport());
    m_placeholder->setWordWrap(true);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setForegroundRole(QPalette::PlaceholderText);
    auto* centre = new QVBoxLayout(m_table->viewport());
    centre->setContentsMargins(20, 0, 20, 0);
    centre->addWidget(m_placeholder);
    layout->addSpacing(12);

    auto* buttons = new QHBoxLayout;
    m_selectAll = new QPushButton(L(QStringLiteral("Select All")), m_window);
    m_selectAll->setFixedSize(110, 30);
    m_selectAll->setAutoDefault(false);
    auto* cancel = new QPushButton(L(QStringLiteral("Cancel")), m_window);
    cancel->setFixedSize(90, 30);
    cancel->setAutoDefault(false);
    m_addButton = new QPushButton(L(QStringLiteral("Add")), m_window);
    m_addButton->setFixedSize(90, 30);
    m_addButton->setDefault(true);
    buttons->addWidget(m_selectAll);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addSpacing(6);
    buttons->addWidget(m_addButton);
    layout->addLayout(buttons);
    QObject::connect(m_selectAll, &QPushButton::clicked, m_window, [this] { selectAllClicked(); });
    QObject::connect(cancel, &QPushButton::clicked, m_window, &QDialog::reject);
    QObject::connect(m_addButton, &QPushButton::clicked, m_window, &QDialog::accept);
}

// Gives nothing when the dialog is cancelled, else the picked folders. It runs event loops, so
// other parts of the program may change rows before it returns, and the caller must look up its
// row again.
std::optional<std::vector<FavoritesPicker::Folder>> FavoritesPicker::run() {
    auto& store = platform::SettingsStore::of(m_services);
    const auto frame = store.data(frameKey());
    if (!frame || !m_window->restoreGeometry(*frame))
        pickerwindow::centre(*m_window);
    // The picker shows when the remembered browsers' folders are read.
    waitForReads();
    int answer = 0;
    if (script()) {
        // A script stands in for the user: it works on the picker directly, and its result 1 means
        // Add. The window's frame is not stored on this way.
        answer = script()(*this);
    } else {
        answer = pickerwindow::runInFront(*m_window) ? 1 : 0;
        // The frame is kept after Cancel as well, whereas the ticked browsers are stored only
        // after Add.
        store.set(frameKey(), m_window->saveGeometry());
    }
    m_window->hide();
    if (answer != 1)
        return std::nullopt;
    QVariantList ticked;
    for (size_t k = 0; k < m_browsers.size(); ++k)
        if (m_browserBoxes[k]->isChecked())
            ticked << m_browsers[k].bundleID;
    store.set(browsersKey, ticked);
    std::vector<Folder> folders;
    // Going through m_shown gives the folders in the order of the list. m_picked is a set and
    // knows no order.
    for (const auto& [key, folder] : m_shown)
        if (m_picked.contains(key))
            folders.push_back(folder);
    return folders;
}

void FavoritesPicker::startReading(const Browser& browser) {
    // refreshFolders() asks again each time it meets a browser that is not in the cache yet, for
    // example when its box is unticked and ticked during a reading. This keeps it to one reading
    // at a time.
    if (m_reading.contains(browser.bundleID))
        return;
    m_reading.insert(browser.bundleID);
    m_reads[browser.bundleID] += 1;
    // A large file takes seconds and much memory to parse: never on the
    // main thread, which keeps drawing and answering meanwhile.
    const std::weak_ptr<int> alive = m_alive;
    // The browser and the places are copied into the task, which may outlive the picker. The
    // worker only passes "this" on and does not use it.
    platform::workers().start([this, alive, browser, places = platform::Places::of(m_services)] {
        auto folders = FavoritesReading::favoritesFolders(places, browser);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, id = browser.bundleID, folders = std::move(folders)]() mutable {
                // The picker may have been closed during the reading. This call runs on the main
                // thread, where the picker is also destroyed, so it cannot vanish between this
                // test and the lines below.
                if (alive.expired())
                    return;
                m_reading.remove(id);
                // A failed reading is stored too, as no value, so it is not tried again in this
                // picker. The result must be in the cache before refreshFolders() runs, or that
                // would start the same reading anew.
                m_cache.insert(id, std::move(folders));
                refreshFolders();
            },
            Qt::QueuedConnection);
    });
}

// The end of a reading arrives as a queued call on the main thread, so events must be processed
// here for m_reading to empty. A plain blocking wait would never end.
void FavoritesPicker::waitForReads() {
    QEventLoop loop;
    while (reading())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void FavoritesPicker::browserToggled() {
    refreshFolders();
}

// Rebuilds the list from the ticked boxes and the cache. Table row k stands for m_shown[k], so a
// change to m_shown must be followed by reloadTable(), as happens below.
void FavoritesPicker::refreshFolders() {
    m_shown.clear();
    bool unreadable = false;
    int tickedCount = 0;
    for (size_t k = 0; k < m_browsers.size(); ++k) {
        if (!m_browserBoxes[k]->isChecked())
            continue;
        ++tickedCount;
        const Browser& browser = m_browsers[k];
        // Each browser is read once per picker, on its first tick; its
        // folders show when the reading ends.
        if (!m_cache.contains(browser.bundleID)) {
            startReading(browser);
            continue;
        }
        const auto& folders = m_cache[browser.bundleID];
        // No value means the favourites could not be read, and brings up the note. An empty list
        // is a successful reading without folders and merely adds no entries.
        if (!folders) {
            unreadable = true;
            continue;
        }
        // The key joins browser, position and name, as in "id|0|News" and "id|1|News", so two
        // folders of the same name in one browser can be picked separately.
        for (size_t i = 0; i < folders->size(); ++i)
            m_shown.emplace_back(browser.bundleID + u'|' + QString::number(i) + u'|' +
                                     (*folders)[i].name,
                                 (*folders)[i]);
    }
    QSet<QString> keys;
    for (const auto& entry : m_shown)
        keys.insert(entry.first);
    // Picks of folders no longer listed are dropped, so unticking a browser and ticking it again
    // brings its folders back unpicked. It also keeps m_picked within m_shown, which the size
    // comparisons for Select All rely on.
    m_picked.intersect(keys);
    m_safariNote->setVisible(unreadable);
    if (m_shown.empty() && reading())
        m_placeholder->clear(); // said when the reading ends
    else if (tickedCount == 0)
        m_placeholder->setText(
            L(QStringLiteral("Tick a browser above to see the folders in its Favorites bar.")));
    else if (m_shown.empty())
        m_placeholder->setText(
            unreadable && tickedCount == 1
                ? L(QStringLiteral("Safari’s favorites can’t be read yet (see above)."))
                : L(QStringLiteral(
                      "No folders were found in the Favorites bar of the browser(s) you ticked.")));
    m_placeholder->setVisible(m_shown.empty());
    reloadTable();
    updateButtons();
}

QString FavoritesPicker::folderTitle(int row) const {
    const Folder& folder = m_shown[size_t(row)].second;
    const QString count = folder.links.size() == 1
                              ? QStringLiteral("1 website")
                              : QString::number(folder.links.size()) + QStringLiteral(" websites");
    // The browser's name is added only when the listed folders come from two or more browsers.
    // With one browser a title reads "News  —  3 websites".
    QSet<QString> browsers;
    for (const auto& entry : m_shown)
        browsers.insert(entry.second.browser);
    QString title = folder.name + QStringLiteral("  —  ") + count;
    if (browsers.size() >= 2)
        title += QStringLiteral("  ·  ") + folder.browser;
    return L(title);
}

// Builds the items anew, taking their ticks from m_picked, so picks outlive a rebuild caused by
// another browser's reading.
void FavoritesPicker::reloadTable() {
    m_filling = true;
    m_model->clear();
    for (int row = 0; row < static_cast<int>(m_shown.size()); ++row) {
        auto* item = new QStandardItem(folderTitle(row));
        item->setCheckable(true);
        item->setEditable(false);
        item->setCheckState(m_picked.contains(m_shown[size_t(row)].first) ? Qt::Checked
                                                                          : Qt::Unchecked);
        item->setSizeHint(QSize(-1, 24));
        m_model->appendRow(item);
    }
    m_filling = false;
}

void FavoritesPicker::folderToggled(int row, bool ticked) {
    if (row < 0 || row >= static_cast<int>(m_shown.size()))
        return;
    if (ticked)
        m_picked.insert(m_shown[size_t(row)].first);
    else
        m_picked.remove(m_shown[size_t(row)].first);
    // After a click the item already has the new state and nothing happens here. A direct call
    // leaves the item behind, and it is then corrected with m_filling set.
    if (QStandardItem* item = m_model->item(row);
        item && (item->checkState() == Qt::Checked) != ticked) {
        m_filling = true;
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        m_filling = false;
    }
    updateButtons();
}

void FavoritesPicker::selectAllClicked() {
    // Equal sizes mean that all is picked, since m_picked holds only listed keys. With 2 of 3
    // folders picked a click picks the third, and the next click clears all three.
    if (m_picked.size() == static_cast<qsizetype>(m_shown.size())) {
        m_picked.clear();
    } else {
        for (const auto& entry : m_shown)
            m_picked.insert(entry.first);
    }
    reloadTable();
    updateButtons();
}

void FavoritesPicker::updateButtons() {
    const bool any = !m_shown.empty();
    m_selectAll->setEnabled(any);
    // Without the test for entries, an empty list would compare 0 with 0 and the button would read
    // "Select None".
    m_selectAll->setText(any && m_picked.size() == static_cast<qsizetype>(m_shown.size())
                             ? L(QStringLiteral("Select None"))
                             : L(QStringLiteral("Select All")));
    m_addButton->setEnabled(!m_picked.isEmpty());
}

// ---- The controller's part -------------------------------------------------

bool RowEditingPart::addFromFavorites(int row) {
    const std::optional<StoredRowRef> ref = storedRowRef(row);
    if (!ref)
        return false;
    FavoritesPicker picker(m_services, detectedBrowsers(platform::Places::of(m_services)),
                           ref->name);
    const auto folders = picker.run();
    if (!folders)
        return false;
    // The picker's event loop ran: the row is found again, and nothing is
    // added when it has gone.
    const std::optional<int> found = resolve(*ref);
    if (!found)
        return false;
    // The row may have moved while the picker was open, so the index found now replaces the one
    // passed in.
    row = *found;
    QStringList joined;
    for (const auto& folder : *folders)
        joined << folder.links;
    QStringList kept;
    const QStringList& present = m_rows.storedRows()[size_t(row)].paths;
    // Drops links the row already has and repeats across the picked folders. A row with A that is
    // offered A, B, B, C gets B and C, in that order.
    for (const QString& link : joined)
        if (!present.contains(link) && !kept.contains(link))
            kept << link;
    // When every picked link is in the row already, the result is still true, but no edit is
    // remembered and nothing is stored.
    if (kept.isEmpty())
        return !joined.isEmpty();
    // Called before the paths change, so that what is remembered is the row without the new links.
    m_rows.rememberRowEdit(QStringLiteral("Add Websites"));
    m_rows.rowsToChange()[size_t(row)].paths << kept;
    m_rows.storeRows();
    return true;
}

void RowEditingPart::openFullDiskAccess() {
    showFullDiskAccessWithQuillomar(m_services);
}

void RowEditingPart::showFullDiskAccessWithQuillomar(const platform::Services& services) {
    // Nothing here guards other programs' files behind a permission; the
    // program is shown so the user can find it, and that is all.
    platform::revealFile(platform::Launcher::of(services), QCoreApplication::applicationFilePath());
}
