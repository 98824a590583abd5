// Putting the panel on screen and taking it off.
#include "panel/PanelPart.h"
#include "platform/MainThreadCheck.h"
#include "platform/Memory.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/WindowService.h"
#include "view/SwitcherView.h"
#include "widgets/KeyablePanel.h"
#include "widgets/KeyboardInsistence.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>

bool PanelPart::isPanelVisible() const {
    return panel && panel->isVisible();
}

bool PanelPart::isPanelKey() const {
    return panel && panel->isActiveWindow();
}

quintptr PanelPart::panelWindowId() const {
    return panel ? panel->nativeId() : 0;
}

void PanelPart::raisePanelToFront() {
    if (!panel || !panelLowered)
        return;
    panelLowered = false;
    panel->setLevel(KeyablePanel::Level::floating);
    panel->raise();
}

void PanelPart::show() {
    const platform::mainthread::Watched watched("show");
    // A summons may come after start has begun but before it readied the panel.
    if (startBegun)
        m_needs.readyPanel();
    if (!panel)
        return;
    if (panelLowered) {
        panelLowered = false;
        panel->setLevel(KeyablePanel::Level::floating);
    }
    if (!isPanelVisible())
        m_needs.rememberPreviousApp();
    // A fresh, empty search; the badges, the bin and the recent files; the
    // sync pull and then the daily backup, off the main thread: the panel
    // shows from what is in memory and takes a pulled file after.
    m_needs.freshSearch();
    m_needs.showingBegins();
    // The rows' entries as last looked at; the disk is asked on a worker.
    reload();
    scrollView->verticalScrollBar()->setValue(0);
    scrollView->horizontalScrollBar()->setValue(0);
    panel->show();
    panel->raise();
    bringToFront();
    panel->activateWindow();
    if (SwitcherView* view = m_needs.rowsView())
        view->setFocus(Qt::ActiveWindowFocusReason);
    m_needs.watchForClicksElsewhere();
    foldNamesAhead();

    QObject* owner = m_needs.owner();
    // A window manager stricter than openbox may refuse the activation Qt
    // asks for on behalf of a program summoned by a global key; a pager's
    // request it grants.
    keyboard::insist(m_services, owner, [this] {
        return isPanelVisible() ? static_cast<platform::WindowId>(panelWindowId())
                                : platform::noWindow;
    });
    platform::after(m_services, shownMemoryReturnDelay, owner, [this] {
        if (isPanelVisible())
            platform::returnFreedMemory();
    });
    platform::after(m_services, 0.15, owner, [this] { m_needs.listenAfterShowing(); });
}

bool PanelPart::insistOnKeyboard() {
    if (!isPanelVisible())
        return true;
    return keyboard::askOnce(platform::WindowService::of(m_services),
                             static_cast<platform::WindowId>(panelWindowId()));
}

void PanelPart::dismiss() {
    const platform::mainthread::Watched watched("hide");
    if (!panel)
        return;
    panel->hide();
    m_needs.panelPutAway();
    // Give the window manager its moment to pass the keyboard on; then make
    // sure somebody has it. The window is taken now: closing from the hotkey
    // forgets the previous application right after this, yet the keyboard
    // must not be left with nobody when its activation went astray.
    const auto previousApp = m_needs.previousApp();
    const platform::WindowId previous = previousApp ? previousApp->first : platform::noWindow;
    QObject* owner = m_needs.owner();
    platform::after(m_services, keyboardCheckDelay, owner,
                    [this, previous] { returnKeyboardIfOrphaned(previous); });
    // Once the window is away and its buffers freed, unless it came back.
    platform::after(m_services, memoryReturnDelay, owner, [this] {
        if (isPanelVisible())
            return;
        if (panel)
            panel->releaseDrawingBuffer();
        // Names cut for the tolerant test are many small pieces a tile; a
        // later search that needs them cuts them again.
        for (const SwitcherRow& row : rows)
            for (const SwitcherItem& item : row.items)
                if (item.folded)
                    item.folded->cut.reset();
        returnMemoryWhileHidden();
    });
}

void PanelPart::returnMemoryWhileHidden() {
    platform::SettingsStore::of(m_services).packLargeData();
    platform::returnFreedMemory();
}

void PanelPart::returnKeyboardIfOrphaned(platform::WindowId previous) {
    if (isPanelVisible() || previous == platform::noWindow)
        return;
    auto& windows = platform::WindowService::of(m_services);
    const platform::WindowId own = static_cast<platform::WindowId>(panelWindowId());
    const platform::WindowId active = windows.activeWindow();
    // Another window took the keyboard (a click, an opened application):
    // leave it there.
    if (active != platform::noWindow && active != own && windows.isViewable(active))
        return;
    // A window that closed meanwhile is not brought back; nothing else is guessed.
    if (windows.exists(previous))
        windows.activate(previous);
}

bool PanelPart::activatePreviousApp() {
    const auto previousApp = m_needs.previousApp();
    if (!previousApp)
        return false;
    auto& windows = platform::WindowService::of(m_services);
    platform::WindowId window = previousApp->first;
    // The window may have closed while its application still runs: then its
    // topmost window stands for it.
    if (!windows.exists(window) && previousApp->second > 0)
        window = windows.topmostWindowOf(previousApp->second);
    if (window == platform::noWindow || !windows.exists(window))
        return false;
    return windows.activate(window);
}

void PanelPart::stepAside() {
    if (!pinnedOpen()) {
        dismiss();
        return;
    }
    if (isSearching())
        clearSearch(false);
}

void PanelPart::clearSearch(bool keepOpen) {
    if (!showsSearchBar())
        return;
    const bool wasShown = true;
    m_needs.emptySearch(keepOpen);
    m_needs.applySearch(showsSearchBar() != wasShown || !keepOpen);
}

void PanelPart::bringToFront() {
    auto& windows = platform::WindowService::of(m_services);
    const platform::WindowId top = windows.topmostWindowOf(QCoreApplication::applicationPid());
    if (top != platform::noWindow)
        windows.activate(top);
}
