// The help items of the settings menu and the footer's web site link.
#include "controller/QuillomarController.h"
#include "install/HelpWindows.h"
#include "install/InstallPart.h"
#include "install/LicenseAgreementWindow.h"
#include "platform/Launcher.h"

#include <QPointer>

void InstallPart::openWebsiteAddress() {
    platform::Launcher::shared().open(QUrl(websiteAddress));
}

void InstallPart::openWebsite() {
    ctl().dismiss();
    openWebsiteAddress();
}

QUrl InstallPart::manualAddress() {
    QUrl url(websiteAddress);
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("manual"));
    return url;
}

namespace {
// A menu's command runs once the menu has closed, after the panel went away
// (and, for a window of ours, with the program in front).
template <typename Command>
void fromMenu(QuillomarController* controller, bool toFront, Command command) {
    QPointer<QuillomarController> self(controller);
    platform::mainQueue(self, [self, toFront, command] {
        if (!self)
            return;
        self->dismiss();
        if (toFront)
            self->bringToFront();
        command(*self);
    });
}
} // namespace

void InstallPart::manualChosen() {
    ctl().dismiss();
    // No manual ships with the program: its page on the web site.
    platform::Launcher::shared().open(manualAddress());
}

void InstallPart::aboutChosen() {
    fromMenu(&ctl(), true, [](QuillomarController&) { AboutWindow::show(); });
}

void InstallPart::licenseAgreementChosen() {
    fromMenu(&ctl(), false, [](QuillomarController&) { LicenseAgreementWindow::showToRead(); });
}

void InstallPart::quickStartChosen() {
    fromMenu(&ctl(), false, [](QuillomarController& q) {
        QPointer<QuillomarController> self(&q);
        QuickStartWindow::show([self] {
            if (self)
                self->manualChosen();
        });
    });
}

void InstallPart::setupChosen() {
    fromMenu(&ctl(), true, [](QuillomarController& q) {
        SetupAssistant::show(&q, SetupAssistant::Reason::manual);
    });
}
