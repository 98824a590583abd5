#pragma once

#include "install/InstallNeeds.h"

class QuillomarController;

// The installation part's needs, met by the controller. A member rather than
// a base: its names would hide the other parts' own in the controller.
class InstallNeedsMet final : public InstallNeeds {
public:
    explicit InstallNeedsMet(QuillomarController& c) : m_c(c) {}
    QObject* owner() override;
    QString appName() const override;
    QString versionText() const override;
    bool modalWindowOpen() const override;
    void saveBackupNow(std::function<void()> then) override;
    bool voiceInUse() const override;
    void askForVoice() override;

private:
    QuillomarController& m_c;
};
