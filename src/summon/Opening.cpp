#include "platform/SettingsStore.h"
#include "platform/WindowService.h"
#include "summon/SummonPart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>

namespace {
// What a launch asked of the panel and what was done (for the end-to-end
// tests, which turn the debug lines on).
Q_LOGGING_CATEGORY(launchLog, "quillomar.hotkeys", QtInfoMsg)
} // namespace

bool SummonPart::hasModalWindow() {
    return QApplication::activeModalWidget() != nullptr;
}

// Records the layout; an unchanged one is not written again, so the hotkey's
// way to the panel touches no file.
void SummonPart::recordLayout(const std::optional<QString>& side) {
    if (m_needs.storedSidebarSide() != side)
        m_needs.storeSidebarSide(side);
}

void SummonPart::openWideFromHotkey() {
    recordLayout(std::nullopt);
    m_needs.showLayoutWorkspace();
    openFromUser();
}

void SummonPart::openSidebarFromHotkey() {
    recordLayout(m_needs.lastSidebarSide());
    m_needs.showLayoutWorkspace();
    openFromUser();
}

void SummonPart::openFromUser() {
    if (!m_panel.panelShowing())
        rememberPreviousApp();
    m_panel.showPanel();
}

void SummonPart::answerLaunch(LaunchRequest request) {
    static const char* const names[] = {"toggle", "show", "hide"};
    const char* done = "nothing";
    // As the hotkey: nothing over a modal window of the program.
    const bool visible = m_panel.panelShowing();
    if (!hasModalWindow()) {
        if (request == LaunchRequest::hide || (request == LaunchRequest::toggle && visible)) {
            if (visible) {
                closeAndReturn();
                done = "closed";
            }
        } else {
            openWideFromHotkey();
            done = "opened";
        }
    }
    qCDebug(launchLog, "launch asked to %s: %s", names[int(request)], done);
}

void SummonPart::rememberPreviousApp() {
    const platform::WindowService& windows = platform::WindowService::of(m_services);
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
    m_panel.putPanelAway();
    m_needs.returnToPreviousApp();
    previousApp.reset();
}

void SummonPart::openSearchBar() {
    if (m_needs.searchBarShown())
        return;
    m_needs.keepSearchBarShown();
}
