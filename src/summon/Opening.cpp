#include "controller/QuillomarController.h"
#include "platform/SettingsStore.h"
#include "platform/WindowService.h"
#include "summon/SummonPart.h"

#include <QApplication>
#include <QCoreApplication>

bool SummonPart::hasModalWindow() {
    return QApplication::activeModalWidget() != nullptr;
}

// Records the layout; an unchanged one is not written again, so the hotkey's
// way to the panel touches no file.
void SummonPart::recordLayout(const std::optional<QString>& side) {
    if (ctl().storedSidebarSide() != side)
        ctl().storeSidebarSide(side);
}

void SummonPart::openWideFromHotkey() {
    recordLayout(std::nullopt);
    ctl().showWorkspaceForCurrentView();
    openFromUser();
}

void SummonPart::openSidebarFromHotkey() {
    recordLayout(PanelMetrics::sidebarLastSidePreference.value());
    ctl().showWorkspaceForCurrentView();
    openFromUser();
}

void SummonPart::openFromUser() {
    if (!ctl().isPanelVisible())
        rememberPreviousApp();
    ctl().show();
}

void SummonPart::rememberPreviousApp() {
    const platform::WindowService& windows = platform::WindowService::shared();
    const platform::WindowId window = windows.activeWindow();
    if (window == platform::noWindow)
        return;
    const std::optional<qint64> pid = windows.processId(window);
    // One of the program's own windows in front keeps what was remembered.
    if (pid == QCoreApplication::applicationPid())
        return;
    previousApp = PreviousApp{pid.value_or(0), window};
}

void SummonPart::closeAndReturn() {
    ctl().dismiss();
    ctl().activatePreviousApp();
    previousApp.reset();
}

void SummonPart::openSearchBar() {
    if (ctl().showsSearchBar())
        return;
    ctl().searchBarKept = true;
    ctl().applySearch(true);
}
