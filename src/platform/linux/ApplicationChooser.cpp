/*
 * Builds a dialog that offers installed applications and gives back the paths of the desktop
 * entries picked. The constructor reads and sorts the entries once; after that, typing only hides
 * or shows rows of the same list. The selection is the state that ties the parts together:
 * filtering changes it, the confirming button is enabled by it, and chosen() reads it. The files
 * button closes the dialog as a rejection, with a flag that tells it apart from Cancel.
 */
#include "platform/linux/ApplicationChooser.h"

#include "platform/TextRules.h"
#include "platform/linux/DesktopEntryCache.h"

#include <QApplication>
#include <QCollator>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace platform::xdg {

namespace {

// Each row carries its entry's path under this role, since two applications may show the same
// name.
constexpr int pathRole = Qt::UserRole;

// The entry's icon, else the theme's icon of a program, else the style's.
QIcon entryIcon(const QString& icon) {
    // An absolute path is loaded as a file and any other name is looked up in the icon theme; an
    // empty one goes straight to the fallbacks.
    QIcon found;
    if (QFileInfo(icon).isAbsolute())
        found = QIcon(icon);
    else if (!icon.isEmpty())
        found = QIcon::fromTheme(icon);
    if (found.isNull())
        found = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    if (found.isNull())
        found = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return found;
}

} // namespace

ApplicationChooser::ApplicationChooser(const QStringList& entries, const QString& title,
                                       const QString& prompt, bool multiple,
                                       const Translate& translate) {
    setObjectName(QStringLiteral("applicationChooser"));
    setWindowTitle(title);
    resize(460, 520);
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(title, this);
    message->setWordWrap(true);
    layout->addWidget(message);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(translate(QStringLiteral("Search")));
    m_filter->setClearButtonEnabled(true);
    layout->addWidget(m_filter);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("applications"));
    m_list->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                      : QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(32, 32));
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);

    struct App {
        QString name, path, icon;
    };
    std::vector<App> apps;
    for (const QString& path : entries) {
        const std::optional<DesktopEntry> entry = cachedDesktopEntry(path);
        // Entries that cannot be read, ask not to be shown, or are links or directories rather
        // than applications get no row.
        if (!entry || entry->noDisplay || entry->hidden || entry->type != u"Application")
            continue;
        apps.push_back({entry->name, path, entry->icon});
    }
    QCollator byName;
    // Numbers inside names compare by value, so "App 2" comes before "App 10".
    byName.setNumericMode(true);
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(apps.begin(), apps.end(), [&byName](const App& a, const App& b) {
        const int order = byName.compare(a.name, b.name);
        // Equal names fall back to the path, which keeps their order the same from one opening to
        // the next.
        return order != 0 ? order < 0 : a.path < b.path;
    });
    for (const App& app : apps) {
        auto* item = new QListWidgetItem(entryIcon(app.icon), app.name, m_list);
        item->setData(pathRole, app.path);
        item->setToolTip(app.path);
    }

    auto* buttons = new QDialogButtonBox(this);
    // The reset role makes the button box emit neither accepted nor rejected, so the handler below
    // alone decides what a click does.
    QPushButton* files = buttons->addButton(translate(QStringLiteral("Files and Folders…")),
                                            QDialogButtonBox::ResetRole);
    files->setObjectName(QStringLiteral("files"));
    buttons->addButton(QDialogButtonBox::Cancel)->setText(translate(QStringLiteral("Cancel")));
    QPushButton* add = buttons->addButton(prompt, QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("add"));
    // Return in the search field presses this button while it is enabled.
    add->setDefault(true);
    layout->addWidget(buttons);

    connect(files, &QPushButton::clicked, this, [this] {
        // Set before reject(), so that whoever reacts to the dialog closing already sees it.
        m_wantsFiles = true;
        reject();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    const auto enable = [this, add] { add->setEnabled(!m_list->selectedItems().isEmpty()); };
    connect(m_list, &QListWidget::itemSelectionChanged, this, enable);
    connect(m_filter, &QLineEdit::textChanged, this, [this, enable](const QString& text) {
        // Filtering comes first because it can drop or make a selection, and the button must
        // reflect the result.
        filter(text);
        enable();
    });
    // An empty search shows every row and selects none, so the button starts disabled.
    filter(QString());
    enable();
    m_filter->setFocus();
    // Up and Down in the filter walk the list, so typing then Return adds.
    m_filter->installEventFilter(this);
}

bool ApplicationChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // The list handles the key while the focus stays in the field; returning true keeps
            // the field from handling it too.
            QCoreApplication::sendEvent(m_list, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ApplicationChooser::filter(const QString& text) {
    // Trimmed, so a search of spaces alone counts as empty and shows everything.
    const QString wanted = text.trimmed();
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const bool shown =
            wanted.isEmpty() || text::containsIgnoringCaseAndAccents(item->text(), wanted);
        item->setHidden(!shown);
        // A row that drops out loses its selection for good: choose "Files", type "term", clear
        // the field, and "Files" is back but no longer chosen.
        if (!shown)
            item->setSelected(false);
        else if (!first)
            first = item;
    }
    // The first application left is chosen, unless the user chose among those left.
    const bool chosenLeft =
        std::any_of(m_list->selectedItems().begin(), m_list->selectedItems().end(),
                    [](const QListWidgetItem* item) { return !item->isHidden(); });
    if (!chosenLeft && first && !wanted.isEmpty()) {
        // The current row moves along with the selection, so the arrow keys passed on from the
        // field continue from this match.
        m_list->setCurrentItem(first);
        first->setSelected(true);
    }
}

// Walks the rows rather than the selection, so the paths come in the sorted order and not in the
// order of clicking.
QStringList ApplicationChooser::chosen() const {
    QStringList paths;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        if (item->isSelected() && !item->isHidden())
            paths << item->data(pathRole).toString();
    }
    return paths;
}

} // namespace platform::xdg
