#pragma once

#include "install/InstallNeeds.h"
#include "install/InstallPart.h"
#include "model/PanelShowing.h"
#include "support/HeldJobs.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

namespace test {

// The rest of the program as the installation part sees it, without a
// controller: each need is written down in `calls` by its name and the
// panel never comes up.
struct FakeInstallNeeds final : InstallNeeds, PanelShowing {
    QObject context;
    QStringList calls;
    bool showing = false;
    bool modal = false;
    bool voice = false;

    QObject* owner() override { return &context; }
    QString appName() const override { return QStringLiteral("Quillomar"); }
    QString versionText() const override { return QStringLiteral("1.0 (42)"); }
    void stepPanelAside() override { calls << QStringLiteral("stepPanelAside"); }
    bool panelShowing() const override { return showing; }
    void showPanel() override { calls << QStringLiteral("showPanel"); }
    void putPanelAway() override { calls << QStringLiteral("putPanelAway"); }
    void bringProgramForward() override { calls << QStringLiteral("bringProgramForward"); }
    bool modalWindowOpen() const override { return modal; }
    // The backup is made when the test says: `afterBackup` goes on.
    void saveBackupNow(std::function<void()> then) override {
        calls << QStringLiteral("saveBackupNow");
        afterBackup = std::move(then);
    }
    std::function<void()> afterBackup;
    bool voiceInUse() const override { return voice; }
    void askForVoice() override { calls << QStringLiteral("askForVoice"); }
};

// The part on fake needs, as one value a test makes and drops; its work
// off the main thread waits until the test runs it.
struct InstallOnFakes {
    FakeInstallNeeds needs;
    InstallPart part{needs, needs, platform::services::current()};
    HeldJobs held;
    InstallOnFakes() {
        part.setBackground([this](std::function<void()> job) { held.push_back(std::move(job)); });
    }
    // The work held so far on a thread of its own, then what it handed back.
    void finish() {
        runOnAWorker(held);
        QCoreApplication::processEvents();
    }
};

} // namespace test
