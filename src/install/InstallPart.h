#pragma once

#include "base/ControllerPart.h"
#include "base/Placeholders.h"

#include <QString>
#include <QUrl>

// The controller's part for installation, updates and help: its stored properties and operations.
class InstallPart : public ControllerPart<InstallPart> {
public:
    // The maker's web site, opened by the footer's name button.
    static inline const QString websiteAddress =
        QStringLiteral("https://corvanelabs.com/quillomar");
    static QString websiteHost() { return QUrl(websiteAddress).host(); }
    // ---- Filled by the help issue ----------------------------------------------
    void openWebsite() { placeholders::reached("openWebsite"); }

    // ---- Filled by the installation and updates issue -------------------------
    // The program runs from a disk image (an AppImage here).
    static bool runningFromDiskImage();
    // Offers to copy the program out of its image; true when that has begun
    // and start must stop.
    bool offerMoveFromDiskImage() { return placeholders::answer("offerMoveFromDiskImage", false); }
    void quitInstalledCopyIfTesting() { placeholders::reached("quitInstalledCopyIfTesting"); }
    void removeStrayInstallersFromApplications() {
        placeholders::reached("removeStrayInstallersFromApplications");
    }
    void watchForInstallers() { placeholders::reached("watchForInstallers"); }
    void startUpdateChecks() { placeholders::reached("startUpdateChecks"); }
};

class QuillomarController;

// The end-user agreement; filled by the installation issue.
struct LicenseAgreementWindow {
    // The user agreed once already.
    static bool isAccepted() {
        return placeholders::answer("LicenseAgreementWindow.isAccepted", true);
    }
    // Asks now; true when the user agrees.
    static bool askToAgree() {
        return placeholders::answer("LicenseAgreementWindow.askToAgree", true);
    }
};

// The setup assistant; filled by the installation issue.
struct SetupAssistant {
    static void showIfNeeded(QuillomarController& controller) {
        (void)controller;
        placeholders::reached("SetupAssistant.showIfNeeded");
    }
};
