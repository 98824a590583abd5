#pragma once

#include "app/StartupNeeds.h"

class QuillomarController;

// The row model's needs, met by the controller. A member rather than a
// base: its names would hide the other parts' own in the controller.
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
