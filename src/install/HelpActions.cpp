// The help items of the settings menu and the footer's web site link.
#include "install/HelpWindows.h"
#include "install/InstallPart.h"
#include "install/LicenseAgreementWindow.h"
#include "platform/Launcher.h"

#include <QPointer>

void InstallPart::openWebsiteAddress(const platform::Services& services) {
    platform::Launcher::of(services).open(QUrl(websiteAddress));
}

void InstallPart::openWebsite() {
    m_panel.putPanelAway();
    openWebsiteAddress(m_services);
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
void fromMenu(const platform::Services& services, InstallNeeds& needs, PanelShowing& panel,
              bool toFront, Command command) {
    const QPointer<QObject> alive(needs.owner());
    platform::mainQueue(services, alive, [&panel, alive, toFront, command] {
        if (!alive)
            return;
        panel.putPanelAway();
        if (toFront)
            panel.bringProgramForward();
        command();
    });
}
} // namespace

void InstallPart::manualChosen() {
    m_panel.putPanelAway();
    // No manual ships with the program: its page on the web site.
    platform::Launcher::of(m_services).open(manualAddress());
}

void InstallPart::aboutChosen() {
    fromMenu(m_services, m_needs, m_panel, true, [this] { AboutWindow::show(m_services); });
}

void InstallPart::licenseAgreementChosen() {
    fromMenu(m_services, m_needs, m_panel, false, [] { LicenseAgreementWindow::showToRead(); });
}

void InstallPart::quickStartChosen() {
    fromMenu(m_services, m_needs, m_panel, false, [this] {
        const QPointer<QObject> alive(m_needs.owner());
        QuickStartWindow::show(m_services, [this, alive] {
            if (alive)
                manualChosen();
        });
    });
}

void InstallPart::setupChosen() {
    fromMenu(m_services, m_needs, m_panel, true,
             [this] { SetupAssistant::show(*this, SetupAssistant::Reason::manual); });
}
