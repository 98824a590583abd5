// Putting the panel on screen and taking it off.
#include "commands/CommandsPart.h"
#include "controller/PanelPart.h"
#include "controller/QuillomarController.h"
#include "platform/MainThreadCheck.h"
#include "platform/Memory.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/WindowService.h"
#include "recent/RecentPart.h"
#include "search/SearchPart.h"
#include "settings/SettingsPart.h"
#include "summon/SummonPart.h"
#include "tiles/TilesPart.h"
#include "view/SwitcherView.h"
#include "view/ViewPart.h"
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
    auto& c = ctl();
    if (!panel || !c.panelLowered)
        return;
    c.panelLowered = false;
    panel->setLevel(KeyablePanel::Level::floating);
    panel->raise();
}

void PanelPart::show() {
    const platform::mainthread::Watched watched("show");
    auto& c = ctl();
    // A summons may come after start has begun but before it readied the panel.
    if (startBegun)
        readyPanel();
    if (!panel)
        return;
    if (c.panelLowered) {
        c.panelLowered = false;
        panel->setLevel(KeyablePanel::Level::floating);
    }
    if (!isPanelVisible())
        c.summon().rememberPreviousApp();
    // A fresh, empty search.
    c.commands().setSearchText(QString());
    c.commands().voiceRowRequest.reset();
    c.commands().searchAllSelected = false;
    c.commands().searchBarKept = false;
    c.commands().searchReading.setAnswers({});
    c.tiles().startBadgeUpdates();
    c.tiles().refreshTrashState();
    c.recent().refreshRecentFiles(false);
    // The sync pull and then the daily backup, off the main thread; the
    // panel shows from what is in memory and takes a pulled file after.
    c.settings().pullAndBackUpAfterShowing();
    // The rows' entries as last looked at; the disk is asked on a worker.
    reloadFromMemory();
    scrollView->verticalScrollBar()->setValue(0);
    scrollView->horizontalScrollBar()->setValue(0);
    panel->show();
    panel->raise();
    bringToFront();
    panel->activateWindow();
    if (c.view().switcherView)
        c.view().switcherView->setFocus(Qt::ActiveWindowFocusReason);
    c.summon().watchForClicksElsewhere();
    foldNamesAhead();

    QuillomarController* self = &c;
    // A window manager stricter than openbox may refuse the activation Qt
    // asks for on behalf of a program summoned by a global key; a pager's
    // request it grants.
    keyboard::insist(m_services, self, [self] {
        return self->isPanelVisible() ? static_cast<platform::WindowId>(self->panelWindowId())
                                      : platform::noWindow;
    });
    platform::after(m_services, shownMemoryReturnDelay, self, [self] {
        if (self->isPanelVisible())
            platform::returnFreedMemory();
    });
    platform::after(m_services, 0.15, self, [self] {
        if (CommandsPart::usesVoice(self->services()) && self->commands().voicePermissionUnasked())
            self->commands().askForVoicePermission(false);
        else
            self->commands().startListening();
    });
}

bool PanelPart::insistOnKeyboard() {
    if (!isPanelVisible())
        return true;
    return keyboard::askOnce(platform::WindowService::of(m_services),
                             static_cast<platform::WindowId>(panelWindowId()));
}

void PanelPart::dismiss() {
    const platform::mainthread::Watched watched("hide");
    auto& c = ctl();
    if (!panel)
        return;
    panel->hide();
    c.search().stopSpotlight();
    c.commands().stopOpenSearch();
    c.search().spotlightResults.reset();
    c.commands().stopListening();
    c.search().closeQuickLook();
    c.summon().stopWatchingForClicksElsewhere();
    c.search().closePreview();
    c.tiles().stopBadgeUpdates();
    // Give the window manager its moment to pass the keyboard on; then make
    // sure somebody has it. The window is taken now: closing from the hotkey
    // forgets the previous application right after this, yet the keyboard
    // must not be left with nobody when its activation went astray.
    const platform::WindowId previous =
        c.summon().previousApp ? c.summon().previousApp->window : platform::noWindow;
    QuillomarController* self = &c;
    platform::after(m_services, keyboardCheckDelay, self,
                    [self, previous] { self->returnKeyboardIfOrphaned(previous); });
    // Once the window is away and its buffers freed, unless it came back.
    platform::after(m_services, memoryReturnDelay, self, [self] {
        if (self->isPanelVisible())
            return;
        if (self->panel)
            self->panel->releaseDrawingBuffer();
        // Names cut for the tolerant test are many small pieces a tile; a
        // later search that needs them cuts them again.
        for (const SwitcherRow& row : self->rows)
            for (const SwitcherItem& item : row.items)
                if (item.folded)
                    item.folded->cut.reset();
        self->returnMemoryWhileHidden();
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
    auto& c = ctl();
    if (!c.summon().previousApp)
        return false;
    auto& windows = platform::WindowService::of(m_services);
    platform::WindowId window = c.summon().previousApp->window;
    // The window may have closed while its application still runs: then its
    // topmost window stands for it.
    if (!windows.exists(window) && c.summon().previousApp->pid > 0)
        window = windows.topmostWindowOf(c.summon().previousApp->pid);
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
    auto& c = ctl();
    if (!showsSearchBar())
        return;
    const bool wasShown = true;
    c.commands().voiceRowRequest.reset();
    c.commands().searchAllSelected = false;
    c.commands().setSearchText(QString());
    c.commands().searchBarKept = keepOpen;
    c.commands().applySearch(showsSearchBar() != wasShown || !keepOpen);
}

void PanelPart::bringToFront() {
    auto& windows = platform::WindowService::of(m_services);
    const platform::WindowId top = windows.topmostWindowOf(QCoreApplication::applicationPid());
    if (top != platform::noWindow)
        windows.activate(top);
}
