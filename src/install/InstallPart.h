#pragma once

#include "install/InstallNeeds.h"
#include "install/LicenseAgreementWindow.h"
#include "install/SetupAssistant.h"
#include "install/UpdateInfo.h"
#include "model/PanelShowing.h"
#include "platform/HttpClient.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

// The controller's part for installation, updates and help: its stored properties and operations.
class InstallPart {
public:
    InstallPart(InstallNeeds& needs, PanelShowing& panel, const platform::Services& services);
    InstallNeeds& installNeeds() { return m_needs; }
    const platform::Services& services() const { return m_services; }

    // The maker's web site, opened by the footer's name button.
    static inline const QString websiteAddress =
        QStringLiteral("https://corvanelabs.com/quillomar");
    static QString websiteHost() { return QUrl(websiteAddress).host(); }
    // Hides the panel and opens the web site in the browser.
    void openWebsite();
    static void openWebsiteAddress(const platform::Services& services);
    // The manual: none ships with the program, so its page on the web site.
    void manualChosen();
    static QUrl manualAddress();

    // ---- The windows the settings menu opens ----
    void aboutChosen();
    void licenseAgreementChosen();
    void quickStartChosen();
    void setupChosen();

    // ---- Updates ----
    // The update information address, a setting of the build (https).
    static QUrl updateInfoURL();
    static inline const QString lastUpdateCheckKey = QStringLiteral("lastUpdateCheck");
    // The running program's version and build number, from the build.
    static QString versionNumber();
    static qint64 buildNumber();
    // What one fetch may cost: a small file, soon or never.
    static platform::HttpLimits updateLimits();
    // Delays of the automatic check: the first one after start, then hourly;
    // it fetches when the last successful fetch is over a day old.
    static constexpr double firstUpdateCheckDelay = 60;
    static constexpr double updateCheckInterval = 3600;
    static constexpr double updateCheckAge = 86400;

    // Arms the first automatic check and the hourly timer; once per process.
    void startUpdateChecks();
    // The automatic check: fetches silently when due.
    void checkForUpdatesIfDue();
    // Fetches and reads the update information; `done` is called once, later,
    // on the main thread.
    using UpdateDone = std::function<void(std::optional<UpdateInfo>)>;
    static void fetchUpdateInfo(const platform::Services& services, UpdateDone done,
                                const platform::HttpLimits& limits = updateLimits());
    static bool isNewer(const UpdateInfo& info);
    // The offer; opens the download address in the browser on "Download".
    void offerUpdate(const UpdateInfo& info);
    // Offers the update only when its download is on a public address (as
    // the website-icon search asks of a site): a file could otherwise name a
    // server of the local network or this computer. `notOffered` runs when it
    // is not. Later, on the main thread.
    void offerIfPublic(const UpdateInfo& info, std::function<void()> notOffered);
    // The menu's "Check for Updates…": reports every outcome.
    void checkForUpdatesChosen();
    // This copy is not the installed one (by the places of its record).
    bool isInstalledCopyTesting() const;

    // ---- Installing into the home folder ----
    // The program runs from a disk image (an AppImage here), by the places
    // of its record.
    bool runningFromDiskImage() const;
    // Offers to install the program out of its image; true when that has
    // begun and start must stop.
    bool offerMoveFromDiskImage();
    // A development copy asks the other running copies to quit.
    void quitInstalledCopyIfTesting();
    // Installer images left at the top of ~/Applications go to the Trash,
    // by a worker.
    void removeStrayInstallersFromApplications();
    // The installed copy watches for a new version started from its image
    // (the single-instance socket tells): it then steps aside. Idempotent.
    void watchForInstallers();
    bool isWatchingForInstallers() const { return m_installerWatch; }
    // A copy started from the image whose tree this is waits for this one.
    void installerStarted(const QString& imageTree);
    // How long after it announced itself the image is looked at.
    static constexpr double installerLookDelay = 0.5;
    // Our desktop entry (named `ownAppId`) at the top of an image's tree,
    // unless the tree is this copy's own; nothing when there is none. Any
    // thread.
    static std::optional<QString> quillomarInstallerApp(const QString& imageTree,
                                                        const QString& ownAppId);
    // Tells what happens, saves a backup, starts the watcher that reopens
    // the program once it has been replaced, and quits. Once only.
    void stepAsideForUpdate(const QString& imageTree);
    void startAgainAfterUpdate(const QString& imageTree);
    // The menu's "Install in Applications…": asks, then installs.
    void installClicked();
    void installIntoApplications();
    // Installs, starts the installed copy and quits; a failure is told and
    // this copy goes on.
    void performInstall();
    // The install once the backup before it is made: the other copies are
    // ended and the program copied off the main thread.
    void installAfterBackup();
    // The installed copy started and this one quits, once copied.
    void installCopied();
    // Work off the main thread: the program's workers unless a test runs it
    // elsewhere. The work hands its result back itself.
    using Background = std::function<void(std::function<void()>)>;
    void setBackground(Background run) { m_background = std::move(run); }
    void installFailed(const QString& message);
    // The other running copies of the program in this user's session (the
    // same user, and the same runtime folder or else display), by process id:
    // of the executables given (any thread), such as `ownExecutables`: this
    // executable and the installed one in the home of `places`.
    static std::vector<qint64> otherCopiesRunning(const QStringList& executables);
    static QStringList ownExecutables(const platform::Places& places);
    // How long other copies get to quit before they are ended.
    static constexpr double quitWait = 5;
    // How long a development copy waits for the answer of the copy it asks
    // to quit (on a worker).
    static constexpr int askToQuitMs = 5000;
    // Ends the copies that were sent SIGTERM and still run after quitWait.
    static void endLaterIfStillRunning(const platform::Services& services, const QObject* owner,
                                       const QStringList& executables, std::vector<qint64> asked);

private:
    // Runs `work` by the background and `then` with what it returned on the
    // main thread, unless the part's owner is gone by then.
    template <typename Work, typename Then> void offMainThread(Work work, Then then);

    InstallNeeds& m_needs;
    PanelShowing& m_panel;
    Background m_background;
    // The services it was built with; it asks them, never the installed ones.
    const platform::Services& m_services;
    bool m_installing = false;
    bool m_installerWatch = false;
    bool m_steppingAsideForUpdate = false;
    // The stored moment of the last successful fetch, now when it is.
    void noteUpdateFetched();
    platform::TimerHandle m_firstUpdateCheck;
    platform::TimerHandle m_updateTimer;
};
