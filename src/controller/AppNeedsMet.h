#pragma once

#include "app/StartupNeeds.h"
#include "app/dialogs/DialogsNeeds.h"

class QuillomarController;

// The needs of the program's roof parts (the row model and the shared
// dialogs), met by the controller. Members rather than bases: their names
// would hide the other parts' own in the controller.
class StartupNeedsMet final : public StartupNeeds {
public:
    explicit StartupNeedsMet(QuillomarController& c) : m_c(c) {}
    QObject* owner() override;
    void showAlert(const QString& title, const QString& text) override;
    void rebuildEditedRows() override;
    bool copyRowsToActiveWorkspace(const std::vector<CustomTab>& tabs,
                                   int runningPosition) override;

private:
    QuillomarController& m_c;
};

class DialogsNeedsMet final : public DialogsNeeds {
public:
    explicit DialogsNeedsMet(QuillomarController& c) : m_c(c) {}
    void putPanelAway() override;
    void bringProgramForward() override;

private:
    QuillomarController& m_c;
};
