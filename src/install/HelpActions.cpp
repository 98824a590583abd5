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

void InstallPart::manualChosen() {
    ctl().dismiss();
    // No manual ships with the program: its page on the web site.
    platform::Launcher::shared().open(manualAddress());
}

void InstallPart::aboutChosen() {
    QPointer<QuillomarController> self(&ctl());
    platform::mainQueue(self, [self] {
        if (!self)
            return;
        self->dismiss();
        self->bringToFront();
        AboutWindow::show();
    });
}

void InstallPart::licenseAgreementChosen() {
    QPointer<QuillomarController> self(&ctl());
    platform::mainQueue(self, [self] {
        if (!self)
            return;
        self->dismiss();
        LicenseAgreementWindow::showToRead();
    });
}

void InstallPart::quickStartChosen() {
    QPointer<QuillomarController> self(&ctl());
    platform::mainQueue(self, [self] {
        if (!self)
            return;
        self->dismiss();
        QuickStartWindow::show([self] {
            if (self)
                self->manualChosen();
        });
    });
}

void InstallPart::setupChosen() {
    QPointer<QuillomarController> self(&ctl());
    platform::mainQueue(self, [self] {
        if (!self)
            return;
        self->dismiss();
        self->bringToFront();
        SetupAssistant::show(self, SetupAssistant::Reason::manual);
    });
}
