/*
 * Describes the visible user interface in the quillomar.ui log each time the process receives
 * SIGUSR1. The signal handler sends a byte through a socket pair, a notifier on the other end
 * wakes the event loop, and report then walks the top-level windows, logging what they show with
 * screen positions. The constructor sets this up only when debug output is enabled for the
 * category, and the destructor takes it down. The begin and end lines carry the same number, so a
 * reader can tell when a report is complete.
 */
#include "app/UiReport.h"

#include "app/dialogs/PromptPanel.h"
#include "foldercolors/FolderColorPaletteView.h"
#include "view/SearchTextLabel.h"
#include "view/SwitcherHost.h"
#include "view/SwitcherView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QWindow>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

// The QtInfoMsg threshold leaves debug output off until a logging rule enables it.
Q_LOGGING_CATEGORY(uiLog, "quillomar.ui", QtInfoMsg)

namespace {

// The signal handler may only write; the main loop reads.
int wakeFds[2] = {-1, -1};

// write is async-signal-safe, unlike logging or allocating. The write end does not block, and a
// byte lost to a full buffer costs nothing, because unread bytes already guarantee a report.
void wake(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[1], &byte, 1);
}

// Logs one item as kind, global x, global y and name, such as "button 640 210 OK". Newlines become
// spaces so that an item stays on one line.
void say(const char* kind, const QWidget* widget, QPoint local, const QString& name) {
    const QPoint p = widget->mapToGlobal(local);
    qCDebug(uiLog).noquote() << kind << p.x() << p.y() << QString(name).replace(u'\n', u' ');
}

// Removes the mnemonic marks from a Qt text. A doubled ampersand stands for a real one and is
// parked as \x01 meanwhile: "Save && &Quit" ends as "Save & Quit".
QString shownText(QString text) {
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(u'&')
        .replace(u'\x01', u'&');
}

void reportMenu(const QMenu* menu) {
    qCDebug(uiLog).noquote() << "menu" << shownText(menu->title());
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        const QPoint centre = menu->actionGeometry(action).center();
        say("item", menu, centre, shownText(action->text()));
        // An item that opens a submenu is named a second time as such.
        if (action->menu() && action->isEnabled())
            say("submenu", menu, centre, shownText(action->text()));
    }
}

void reportWindow(const QWidget* window) {
    qCDebug(uiLog).noquote() << "window" << window->windowTitle();
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible())
            continue;
        // A button showing only an icon has no text, so its tooltip and then its object name stand
        // in.
        QString name = shownText(button->text());
        if (name.isEmpty())
            name = button->toolTip();
        if (name.isEmpty())
            name = button->objectName();
        say("button", button, button->rect().center(), name);
    }
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            say("label", label, label->rect().center(), label->text());
    // The search bar draws its text rather than setting it.
    for (const SearchTextLabel* bar : window->findChildren<SearchTextLabel*>())
        if (bar->isVisible() && !bar->drawn().isEmpty())
            say("search", bar, bar->rect().center(), bar->drawn());
    for (const WrapLabel* label : window->findChildren<WrapLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            say("label", label, label->rect().center(), label->text());
    // A text on show, by its first line.
    for (const QPlainTextEdit* text : window->findChildren<QPlainTextEdit*>())
        if (text->isVisible())
            say("text", text, text->rect().center(),
                text->document()->firstBlock().text().left(200));
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!view->isVisible() || !model)
            continue;
        // visualRect answers in viewport coordinates, so both the visibility test and the mapping
        // to the screen use the viewport, not the view. A row counts as seen when its centre is
        // inside.
        const QRect seen = view->viewport()->rect();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            const QRect rect = view->visualRect(index);
            if (rect.isValid() && seen.contains(rect.center()))
                say("entry", view->viewport(), rect.center(),
                    view->objectName() + u'|' + index.data().toString());
        }
    }
    // Tiles are drawn, not widgets: each shown one by its row's name, its own
    // and its file, if it has one (names may leave the extension out).
    for (const SwitcherView* view : window->findChildren<SwitcherView*>()) {
        if (!view->isVisible())
            continue;
        const std::vector<SwitcherRow>& rows = view->rows();
        // Without a host there is no selection to ask for, and a default TileRef is compared
        // instead.
        const TileRef selected = view->host() ? view->host()->selection() : TileRef{};
        for (int row = 0; row < int(rows.size()); ++row) {
            const auto& items = rows[size_t(row)].items;
            for (int col = 0; col < int(items.size()); ++col) {
                const SwitcherItem& item = items[size_t(col)];
                if (!view->isShown(row, col) || item.isSeparator)
                    continue;
                const QString& file = item.filePath;
                // This point is logged as it is, without the mapping that say would apply.
                const QPoint centre = view->screenRect(row, col).center();
                // The three parts are joined as "Work|Notes|/home/u/notes.txt"; a tile without a
                // file ends in the bar.
                const QString name =
                    QString(rows[size_t(row)].name + u'|' + item.name + u'|' + file)
                        .replace(u'\n', u' ');
                qCDebug(uiLog).noquote() << "tile" << centre.x() << centre.y() << name;
                // The selected tile once more, as such.
                if (selected == TileRef{row, col})
                    qCDebug(uiLog).noquote() << "selected" << centre.x() << centre.y() << name;
            }
        }
        // Icons come in from the workers after the tiles are drawn: how many
        // are still being read, so a picture of the panel can wait for them.
        qCDebug(uiLog).noquote() << "reading" << view->iconCache().reading();
    }
    for (const FolderColorPaletteView* palette : window->findChildren<FolderColorPaletteView*>())
        if (palette->isVisible())
            for (const FolderColorPaletteView::Item& item : palette->items())
                say("swatch", palette, item.rect.center().toPoint(), item.swatch.name);
}

} // namespace

UiReport::UiReport() {
    // A descriptor already in wakeFds means another UiReport is at work. This one then stays
    // without a notifier, which also keeps its destructor from touching the shared pair.
    if (!uiLog().isDebugEnabled() || wakeFds[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0)
        return;
    ::fcntl(wakeFds[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // Signals that arrive close together are drained in one read, up to 64 bytes, and give a
        // single report. Further bytes keep the socket readable and trigger another.
        char bytes[64];
        [[maybe_unused]] const ssize_t n = ::read(wakeFds[0], bytes, sizeof bytes);
        report();
    });
    // The handler goes in last, once the descriptors it writes to exist. SA_RESTART lets system
    // calls that support it resume after the signal instead of failing with EINTR.
    struct sigaction action = {};
    action.sa_handler = wake;
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &action, nullptr);
}

// The default action is restored before the descriptors close, so the handler cannot write to a
// closed one. From then on SIGUSR1 ends the process, as is its default.
UiReport::~UiReport() {
    if (!m_notifier)
        return;
    ::signal(SIGUSR1, SIG_DFL);
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    // Back at -1, the pair can be set up again by a later UiReport.
    wakeFds[0] = wakeFds[1] = -1;
}

void UiReport::report() {
    ++m_count;
    qCDebug(uiLog).noquote() << "begin" << m_count;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // A window shown but not yet mapped and placed takes no click yet.
        if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
            continue;
        // A menu's entries are actions rather than child widgets, so menus need their own walk.
        if (const auto* menu = qobject_cast<const QMenu*>(window))
            reportMenu(menu);
        else
            reportWindow(window);
    }
    qCDebug(uiLog).noquote() << "end" << m_count;
}
