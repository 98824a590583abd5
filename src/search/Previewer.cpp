// The previewer: the selected tile's file in a window of our own above the
// panel. The panel's keys work in it, and it ends on Space, Escape, Return, a
// left press in it, its close button or the panel going.
#include "controller/QuillomarController.h"
#include "platform/Beep.h"
#include "search/PreviewerWindow.h"
#include "search/SearchPart.h"
#include "tiles/TileKinds.h"
#include "view/SwitcherView.h"
#include "widgets/KeyablePanel.h"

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
    const auto& c = ctl();
    const auto& rows = c.currentRows();
    if (c.selRow < 0 || c.selRow >= int(rows.size()))
        return std::nullopt;
    const auto& items = rows[size_t(c.selRow)].items;
    if (c.selCol < 0 || c.selCol >= int(items.size()))
        return std::nullopt;
    const SwitcherItem& item = items[size_t(c.selCol)];
    if (item.isSeparator || (item.pinnedPath && tiles::isGroupEntry(*item.pinnedPath)))
        return std::nullopt;
    if (item.url)
        return item.url->isLocalFile() ? std::optional(item.url->toLocalFile()) : std::nullopt;
    if (item.runningApp)
        return item.runningApp->bundlePath;
    return std::nullopt;
}

void SearchPart::toggleQuickLook() {
    auto& c = ctl();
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
        auto* window = new PreviewerWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->keyPressed = [&c](int key) { return c.quickLookKey(key); };
        window->pressed = [&c] { c.closeQuickLook(); };
        window->closed = [&c] { c.quickLookEnded(); };
        quickLookWindow = window;
    }
    PreviewerWindow* window = quickLookWindow;
    window->winId();
    if (c.panel && c.panel->windowHandle())
        window->windowHandle()->setTransientParent(c.panel->windowHandle());
    window->showPath(path);
    window->show();
    window->raise();
    window->activateWindow();
    // The close button or the window manager may end it behind our back.
    quickLookWatch.cancel();
    quickLookWatch = platform::Scheduler::shared().repeating(0.2, &c, [&c] {
        if (!c.quickLookWindow || !c.quickLookWindow->isVisible()) {
            c.quickLookWatch.cancel();
            c.quickLookEnded();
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
    auto& c = ctl();
    quickLookWatch.cancel();
    quickLookWatch = {};
    if (!quickLookOpen)
        return;
    quickLookOpen = false;
    if (!c.isPanelVisible())
        return;
    // The keyboard back to the panel, asked as a pager asks.
    c.bringToFront();
    c.insistOnKeyboard();
    if (c.switcherView)
        c.switcherView->setFocus();
}

void SearchPart::reloadQuickLook() {
    if (quickLookWindow)
        quickLookWindow->showPath(quickLookPath());
}

bool SearchPart::quickLookKey(int key) {
    auto& c = ctl();
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Escape:
        closeQuickLook();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        closeQuickLook();
        c.activateSelected();
        return true;
    case Qt::Key_Left:
        c.move(-1, 0);
        break;
    case Qt::Key_Right:
        c.move(1, 0);
        break;
    case Qt::Key_Up:
        c.move(0, -1);
        break;
    case Qt::Key_Down:
        c.move(0, 1);
        break;
    default:
        return false;
    }
    reloadQuickLook();
    return true;
}
