// The previewer: the selected tile's file in a window of our own above the
// panel. The panel's keys work in it, and it ends on Space, Escape, Return, a
// left press in it, its close button or the panel going.
#include "model/SwitcherRow.h"
#include "model/TileKinds.h"
#include "platform/Beep.h"
#include "platform/Icons.h"
#include "search/PreviewerWindow.h"
#include "search/SearchPart.h"
#include "view/SwitcherView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

SearchPart::~SearchPart() {
    // The windows call back into the controller: they go with it.
    if (quickLookWindow) {
        quickLookWindow->keyPressed = nullptr;
        quickLookWindow->pressed = nullptr;
        quickLookWindow->closed = nullptr;
        delete quickLookWindow.data();
    }
    delete previewWindow.data();
}

std::optional<QString> SearchPart::quickLookPath() const {
    const auto& rows = m_rows.shownRows();
    const int row = m_needs.selectedRow(), col = m_needs.selectedColumn();
    if (row < 0 || row >= int(rows.size()))
        return std::nullopt;
    const auto& items = rows[size_t(row)].items;
    if (col < 0 || col >= int(items.size()))
        return std::nullopt;
    const SwitcherItem& item = items[size_t(col)];
    if (item.isSeparator || (item.pinnedPath && tiles::isGroupEntry(*item.pinnedPath)))
        return std::nullopt;
    if (!item.filePath.isEmpty())
        return item.filePath;
    if (item.runningApp)
        return item.runningApp->bundlePath;
    return std::nullopt;
}

void SearchPart::toggleQuickLook() {
    if (quickLookWindow && quickLookWindow->isVisible()) {
        closeQuickLook();
        return;
    }
    quickLookOpen = false;
    const std::optional<QString> path = quickLookPath();
    if (!path) {
        platform::beep();
        return;
    }
    closePreview();
    quickLookOpen = true;
    if (!quickLookWindow) {
        auto* window = new PreviewerWindow(platform::Icons::of(m_services));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->keyPressed = [this](int key) { return quickLookKey(key); };
        window->pressed = [this] { closeQuickLook(); };
        window->closed = [this] { quickLookEnded(); };
        quickLookWindow = window;
    }
    PreviewerWindow* window = quickLookWindow;
    window->winId();
    if (const QWidget* panel = m_needs.panelWindow(); panel && panel->windowHandle())
        window->windowHandle()->setTransientParent(panel->windowHandle());
    window->showPath(path);
    // Centred over the panel, as the found list is over the screen; the
    // window manager would put a new window in a corner of its own choosing.
    if (window->isHidden()) {
        const QWidget* panel = m_needs.panelWindow();
        const QScreen* screen = panel ? panel->screen() : QGuiApplication::primaryScreen();
        const QRect over = panel && panel->isVisible()
                               ? panel->frameGeometry()
                               : (screen ? screen->availableGeometry() : QRect());
        if (over.isValid()) {
            QRect frame(QPoint(), window->size());
            frame.moveCenter(over.center());
            if (screen)
                frame.moveTop(std::max(frame.top(), screen->availableGeometry().top()));
            window->move(frame.topLeft());
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
    // The close button or the window manager may end it behind our back.
    quickLookWatch.cancel();
    quickLookWatch = platform::Scheduler::of(m_services).repeating(0.2, m_needs.owner(), [this] {
        if (!quickLookWindow || !quickLookWindow->isVisible()) {
            quickLookWatch.cancel();
            quickLookEnded();
        }
    });
}

void SearchPart::closeQuickLook() {
    if (quickLookOpen && quickLookWindow) {
        QPointer<PreviewerWindow> window = quickLookWindow;
        window->closed = nullptr; // the end is told once, here
        window->close();
        quickLookEnded();
        return;
    }
    quickLookOpen = false;
}

void SearchPart::quickLookEnded() {
    quickLookWatch.cancel();
    quickLookWatch = {};
    if (!quickLookOpen)
        return;
    quickLookOpen = false;
    if (!m_panel.panelShowing())
        return;
    m_needs.takeKeyboardBack();
}

void SearchPart::reloadQuickLook() {
    if (quickLookWindow)
        quickLookWindow->showPath(quickLookPath());
}

bool SearchPart::quickLookKey(int key) {
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Escape:
        closeQuickLook();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        closeQuickLook();
        m_needs.openSelected();
        return true;
    case Qt::Key_Left:
        m_needs.moveSelection(-1, 0);
        break;
    case Qt::Key_Right:
        m_needs.moveSelection(1, 0);
        break;
    case Qt::Key_Up:
        m_needs.moveSelection(0, -1);
        break;
    case Qt::Key_Down:
        m_needs.moveSelection(0, 1);
        break;
    default:
        return false;
    }
    reloadQuickLook();
    return true;
}
