#include "controller/QuillomarController.h"
#include "platform/SettingsStore.h"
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
    const QString side = platform::SettingsStore::standard()
                             .string(QStringLiteral("sidebarLastSide"))
                             .value_or(QStringLiteral("Right"));
    recordLayout(side);
    ctl().showWorkspaceForCurrentView();
    openFromUser();
}

void SummonPart::openFromUser() {
    if (!ctl().isPanelVisible())
        rememberPreviousApp();
    ctl().show();
}

void SummonPart::rememberPreviousApp() {
    // Until the window service lands (#11) no window in front is known.
}

void SummonPart::closeAndReturn() {
    ctl().dismiss();
    // Until the window service lands (#11) nothing can be activated again.
    previousApp.reset();
}

void SummonPart::openSearchBar() {
    if (ctl().showsSearchBar())
        return;
    ctl().searchBarKept = true;
    ctl().applySearch(true);
}
