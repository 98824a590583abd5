/*
 * Shows and edits the list of applications the panel stays open for, in a single window. The
 * editor copies the list when it is made; each addition or removal changes that copy, stores it
 * whole and rebuilds the table, so Done has nothing left to save and only closes. Row n of the
 * table is entry n of the copy, which removal relies on. Closing drops the editor, and the next
 * show reads the stored list anew.
 */
#include "summon/StayOpenWindow.h"

#include "language/Languages.h"
#include "platform/DesktopEntries.h"
#include "platform/FileChooser.h"
#include "platform/FileFacts.h"
#include "platform/Icons.h"
#include "platform/Places.h"
#include "platform/plist/Plist.h"
#include "summon/SummonPart.h"
#include "widgets/NamePill.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int contentWidth = 420;
constexpr int contentHeight = 430;

// The layout is given with the origin at the bottom-left; Qt's is top-left.
QRect frame(int x, int y, int width, int height) {
    // The title's y of 382 with height 20 becomes 430 - 382 - 20 = 28 from the top.
    return QRect(x, contentHeight - y - height, width, height);
}

// Returns a reference so that show can set the pointer and the closing handler can clear it. The
// pointer is null while no editor is open.
StayOpenWindow*& currentEditor() {
    static StayOpenWindow* editor = nullptr;
    return editor;
}

// The window tells its editor when it closes.
class EditorWindow final : public QWidget {
public:
    std::function<void()> closing;

protected:
    void closeEvent(QCloseEvent* event) override {
        // The base class finishes with the event before the handler runs. The handler must not
        // delete the window on the spot, since this function and the handler itself still belong
        // to it.
        QWidget::closeEvent(event);
        if (closing)
            closing();
    }
};

// The application with identifier `id`: a desktop entry of that id, or a
// bundle of the applications folders naming it.
std::optional<QString> applicationPath(const platform::Places& places, const QString& id) {
    // An identifier is a single file name and is joined to a folder's path below, so one with a
    // slash or a leading dot is taken as naming no application.
    if (id.isEmpty() || id.contains(u'/') || id.startsWith(u'.'))
        return std::nullopt;
    for (const QString& folder : places.applicationFolders) {
        if (places.applicationExtension == u".desktop") {
            const QString path = folder + u'/' + id;
            if (QFileInfo(path).isFile())
                return path;
            continue;
        }
        // Looks at the folder's own level only. Each bundle's Info.plist is read until one
        // matches, and the first folder holding a match wins.
        QDirIterator it(folder, {QStringLiteral("*.app")}, QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString path = it.next();
            if (SummonPart::bundleIdentifierAt(places, path) == id)
                return path;
        }
    }
    return std::nullopt;
}

} // namespace

StayOpenWindow::StayOpenWindow(const platform::Services& services)
    : m_services(services), m_list(SummonPart::stayOpenList(services)) {}

StayOpenWindow::~StayOpenWindow() = default;

StayOpenWindow* StayOpenWindow::current() {
    return currentEditor();
}

// With an editor already open, its window is brought to the front with its list and selection as
// they are; otherwise a new editor is registered and built.
void StayOpenWindow::show(const platform::Services& services) {
    if (StayOpenWindow* open = current()) {
        open->m_window->show();
        open->m_window->raise();
        open->m_window->activateWindow();
        return;
    }
    currentEditor() = new StayOpenWindow(services);
    currentEditor()->build();
}

void StayOpenWindow::build() {
    auto* window = new EditorWindow();
    // The window has no parent and m_window owns it. The widgets made below are its children and
    // are deleted with it.
    m_window.reset(window);
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint);
    window->setWindowTitle(L(QStringLiteral("Stay Open for These Apps")));
    window->setFixedSize(contentWidth, contentHeight);

    auto* title = new QLabel(L(QStringLiteral("Stay Open for These Apps")), window);
    title->setFont(pointFont(15, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(frame(20, 382, 380, 20));

    auto* explanation = new QLabel(
        L(QStringLiteral("Opening one of these from Quillomar keeps Quillomar on screen, and "
                         "clicking inside them doesn’t close it. Anything else closes it as "
                         "usual.")),
        window);
    explanation->setFont(pointFont(12));
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignCenter);
    explanation->setForegroundRole(QPalette::PlaceholderText);
    explanation->setGeometry(frame(24, 330, 372, 46));

    m_table = new QListWidget(window);
    m_table->setGeometry(frame(20, 96, 380, 220));
    m_table->setIconSize(QSize(24, 24));
    m_table->setFont(pointFont(13));
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(m_table, &QListWidget::itemSelectionChanged, this,
                     [this] { selectionChanged(); });

    m_addButton = new QPushButton(QStringLiteral("+"), window);
    m_addButton->setGeometry(frame(20, 68, 30, 24));
    m_addButton->setAutoDefault(false);
    QObject::connect(m_addButton, &QPushButton::clicked, this, [this] { addClicked(); });

    m_removeButton = new QPushButton(QStringLiteral("−"), window);
    // Starts at 49 where the add button spans 20 to 49, so the two buttons share one pixel column.
    m_removeButton->setGeometry(frame(49, 68, 30, 24));
    m_removeButton->setAutoDefault(false);
    m_removeButton->setEnabled(false);
    QObject::connect(m_removeButton, &QPushButton::clicked, this, [this] { removeClicked(); });

    auto* done = new QPushButton(L(QStringLiteral("Done")), window);
    done->setGeometry(frame(290, 18, 110, 32));
    done->setDefault(true);
    QObject::connect(done, &QPushButton::clicked, this, [this] { doneClicked(); });

    window->closing = [this] {
        // The editor is dropped now; it and its window go once the close
        // that is under way has returned.
        if (current() != this)
            return;
        // Cleared at once, so a show before the deferred deletion builds a new editor, and a
        // second close event stops at the test above.
        currentEditor() = nullptr;
        // Ownership is given up first; otherwise the editor's destructor would delete the window
        // as well.
        m_window.release()->deleteLater();
        deleteLater();
    };

    fillTable();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window: a 1920 by 1080 area at the origin has its centre at (959, 539),
        // which puts the corner at (749, 324).
        window->move(area.center() - QPoint(contentWidth / 2, contentHeight / 2));
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// Gives the text and picture for one entry. An identifier no application is found for is shown as
// it is with a generic icon, so an entry for a removed application can still be seen and taken
// out.
std::pair<QString, QIcon> StayOpenWindow::nameAndIcon(const QString& entry) const {
    const platform::Places& places = platform::Places::of(m_services);
    platform::Icons& icons = platform::Icons::of(m_services);
    if (entry == SummonPart::stayOpenTrash) {
        QIcon icon = icons.trashIcon(false);
        // A missing trash icon is replaced by the icon of the trash folder itself.
        if (icon.isNull())
            icon = icons.fileIcon(places.trashFolder);
        return {L(QStringLiteral("Trash")), icon};
    }
    if (const std::optional<QString> path = applicationPath(places, entry))
        return {platform::files::applicationName(*path), icons.fileIcon(*path)};
    return {entry, QIcon::fromTheme(QStringLiteral("application-x-executable"))};
}

void StayOpenWindow::fillTable() {
    // Remembered because clear() drops it. After removing row 1 of three, the former row 2 has
    // moved up and is selected; after removing the last row, its number is past the end and
    // nothing is selected.
    const int selected = m_table->currentRow();
    m_table->clear();
    for (const QString& entry : m_list) {
        const auto [name, icon] = nameAndIcon(entry);
        auto* item = new QListWidgetItem(icon, name, m_table);
        item->setSizeHint(QSize(0, 30));
        item->setToolTip(entry);
    }
    if (selected >= 0 && selected < m_table->count())
        m_table->setCurrentRow(selected);
    // Called directly so that the remove button matches the rebuilt table even if no selection
    // signal came.
    selectionChanged();
}

void StayOpenWindow::selectionChanged() {
    m_removeButton->setEnabled(!m_table->selectedItems().isEmpty());
}

// The titles addClicked puts in its menu, under the same condition; a change to one has to be made
// in the other.
QStringList StayOpenWindow::addMenuTitles() const {
    QStringList titles{L(QStringLiteral("Add an App…"))};
    if (!m_list.contains(SummonPart::stayOpenTrash))
        titles << L(QStringLiteral("Add the Trash"));
    return titles;
}

void StayOpenWindow::addClicked() {
    auto* menu = new QMenu(m_window.get());
    // popup() returns at once, so the menu must outlive this function and deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(L(QStringLiteral("Add an App…")), this, [this] { addAppClicked(); });
    if (!m_list.contains(SummonPart::stayOpenTrash))
        menu->addAction(L(QStringLiteral("Add the Trash")), this, [this] { addTrashClicked(); });
    menu->popup(m_addButton->mapToGlobal(QPoint(0, m_addButton->height() + 2)));
}

void StayOpenWindow::addAppClicked() {
    platform::FileChoice choice;
    choice.title = QStringLiteral("Add Apps");
    choice.message = QStringLiteral("Choose the apps that should keep Quillomar open.");
    choice.startFolder = platform::Places::of(m_services).applicationsFolder;
    choice.files = true;
    // Bundles are folders and desktop entries are plain files, so folders can be chosen only where
    // applications are bundles.
    choice.folders = platform::Places::of(m_services).applicationExtension != u".desktop";
    choice.multiple = true;
    const std::optional<QStringList> chosen = platform::FileChooser::of(m_services).choose(choice);
    if (!chosen)
        return;
    for (const QString& path : *chosen) {
        // A file that is no application adds nothing.
        if (!platform::isApplicationPath(path))
            continue;
        const std::optional<QString> id =
            SummonPart::bundleIdentifierAt(platform::Places::of(m_services), path);
        // Skips applications already listed, including one chosen twice in the same go.
        if (id && !m_list.contains(*id))
            m_list << *id;
    }
    save();
}

void StayOpenWindow::addTrashClicked() {
    // The Trash goes to the top. Nothing here looks for a duplicate: the menu offers this only
    // while the Trash is not listed.
    m_list.prepend(SummonPart::stayOpenTrash);
    save();
}

void StayOpenWindow::removeClicked() {
    const int row = m_table->currentRow();
    // A list widget can keep a current row with nothing selected, so the row number alone does not
    // show that something is to be removed.
    if (m_table->selectedItems().isEmpty() || row < 0 || row >= m_list.size())
        return;
    m_list.removeAt(row);
    save();
}

void StayOpenWindow::doneClicked() {
    m_window->close();
}

// Every change ends here. The table is refilled from the editor's copy, not read back from the
// settings.
void StayOpenWindow::save() {
    SummonPart::setStayOpenList(m_services, m_list);
    fillTable();
}
