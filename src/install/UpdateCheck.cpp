// Checking for a newer version: once a day in the installed copy, and on
// demand from the settings menu. The program never downloads or runs what it
// is offered; the download address opens in the browser.
#include "install/InstallPart.h"
#include "language/Languages.h"
#include "platform/DialogService.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"

#include <QDateTime>
#include <QPointer>
#include <QTimeZone>

#ifndef QUILLOMAR_UPDATE_INFO_URL
#define QUILLOMAR_UPDATE_INFO_URL "https://corvanelabs.com/quillomar-update.json"
#endif
#ifndef QUILLOMAR_BUILD
// Used when the build passes no number of its own; buildNumber() turns this text into an integer
// through update::wholeNumber.
#define QUILLOMAR_BUILD "0"
#endif

QUrl InstallPart::updateInfoURL() {
    return QUrl(QStringLiteral(QUILLOMAR_UPDATE_INFO_URL));
}

QString InstallPart::versionNumber() {
    // An empty version text is replaced by 1.0, so the comparison in isNewer() and the sentence in
    // offerUpdate() have a version to work with.
    const QString version = QStringLiteral(QUILLOMAR_VERSION);
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

qint64 InstallPart::buildNumber() {
    return update::wholeNumber(QStringLiteral(QUILLOMAR_BUILD));
}

platform::HttpLimits InstallPart::updateLimits() {
    platform::HttpLimits limits;
    limits.maxBytes = update::maxFileBytes;
    // Cutting is off because a JSON text that stops partway would not parse.
    limits.cutLongBodies = false;
    limits.totalSeconds = 15;
    return limits;
}

// True for a copy that is not the installed one; checkForUpdatesIfDue() then stays quiet, while a
// check chosen from the menu still runs.
bool InstallPart::isInstalledCopyTesting() const {
    return !platform::Places::of(m_services).installedCopy;
}

bool InstallPart::isNewer(const UpdateInfo& info) {
    return update::isNewer(info, versionNumber(), buildNumber());
}

void InstallPart::startUpdateChecks() {
    // The repeating timer marks that checks have started, so a second call adds no further timers.
    if (m_updateTimer.isActive())
        return;
    auto& scheduler = platform::Scheduler::of(m_services);
    // Both end with the owner, which holds this part.
    m_firstUpdateCheck =
        scheduler.after(firstUpdateCheckDelay, m_needs.owner(), [this] { checkForUpdatesIfDue(); });
    // This interval only sets how often the question is asked; updateCheckAge decides whether a
    // request goes out.
    m_updateTimer = scheduler.repeating(updateCheckInterval, m_needs.owner(),
                                        [this] { checkForUpdatesIfDue(); });
}

void InstallPart::checkForUpdatesIfDue() {
    const auto& settings = platform::SettingsStore::of(m_services);
    const double now = platform::Scheduler::of(m_services).wallClock();
    // Never checked, or a moment ahead of the clock (carried from elsewhere
    // or a clock set back), counts as long ago: the check never stalls.
    double last = 0;
    if (const auto stored = settings.date(lastUpdateCheckKey)) {
        // The store gives milliseconds and the clock seconds, so 1500 becomes 1.5 before the two
        // are compared.
        const double seconds = static_cast<double>(stored->toMSecsSinceEpoch()) / 1000.0;
        if (seconds <= now)
            last = seconds;
    }
    // An age exactly equal to updateCheckAge is not due yet.
    if (!(now - last > updateCheckAge))
        return;
    // Leaving here does not touch the stored time, so a check put off by an open panel or dialog
    // is tried again at the next tick.
    if (m_panel.panelShowing() || m_needs.modalWindowOpen() || isInstalledCopyTesting())
        return;
    const QPointer<QObject> alive(m_needs.owner());
    // A failed fetch is not recorded and shows nothing; the check stays due for the next tick.
    fetchUpdateInfo(m_services, [this, alive](std::optional<UpdateInfo> info) {
        if (!alive || !info)
            return;
        // Recorded before the versions are compared, so a fetch that offers nothing also counts,
        // and an update put off with Later comes up again only once updateCheckAge has passed.
        noteUpdateFetched();
        if (isNewer(*info))
            offerIfPublic(*info, [] {});
    });
}

// Looks up what kind of address the download host has before offering it. A failed lookup and any
// kind other than Public both end in notOffered; if the owner is gone, neither outcome runs. The
// info is captured by copy because the caller's object may be gone when the answer comes.
void InstallPart::offerIfPublic(const UpdateInfo& info, std::function<void()> notOffered) {
    const QPointer<QObject> alive(m_needs.owner());
    platform::HttpClient::of(m_services)
        .lookUpKind(info.download.host(), [this, alive, info, notOffered = std::move(notOffered)](
                                              std::optional<platform::AddressKind> kind) {
            if (!alive)
                return;
            if (kind == platform::AddressKind::Public)
                offerUpdate(info);
            else
                notOffered();
        });
}

void InstallPart::noteUpdateFetched() {
    const double now = platform::Scheduler::of(m_services).wallClock();
    // The cast drops the fraction of a millisecond: 1234.5678 seconds is stored as 1234567 ms.
    // Rounding up could put the stored time just ahead of the clock, and checkForUpdatesIfDue()
    // would take that as never checked.
    platform::SettingsStore::of(m_services)
        .set(lastUpdateCheckKey,
             QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(now * 1000.0), Qt::UTC));
}

void InstallPart::fetchUpdateInfo(const platform::Services& services, UpdateDone done,
                                  const platform::HttpLimits& limits) {
    // Read before the request, so a language change while it runs does not affect this reply.
    const bool french = AppLanguage::isFrench();
    platform::HttpClient::of(services).get(
        updateInfoURL(), limits,
        [done = std::move(done), french](std::optional<platform::HttpReply> reply) {
            // Information counts only when it was read over https to the end.
            if (!reply || reply->finalUrl.scheme() != QLatin1String("https")) {
                done(std::nullopt);
                return;
            }
            done(update::readUpdateInfo(reply->body, french));
        });
}

void InstallPart::offerUpdate(const UpdateInfo& info) {
    m_panel.bringProgramForward();
    const QString app = m_needs.appName();
    // Its own sentence, translated alone (the table holds "You have version {0}.").
    const QString first = QStringLiteral("You have version ") + versionNumber() + u'.';
    // The version is already inside the sentence handed to L: with 1.0 it looks up "You have
    // version 1.0."
    QString text = L(first);
    if (!info.notes.isEmpty())
        text += QStringLiteral("\n\nWhat’s new:\n") + info.notes;
    text += QStringLiteral("\n\nClick Download, then double-click the new installer. ") + app +
            QStringLiteral(" saves a backup of your rows and settings and updates itself.");
    const QString title = app + u' ' + info.version + QStringLiteral(" is available");
    // Download must stay first in the list, since the answer is compared with firstButton below;
    // any other answer opens nothing.
    const int answer =
        platform::DialogService::of(m_services)
            .runJugglerAlert(title, text, {QStringLiteral("Download"), QStringLiteral("Later")});
    // Read once more before opening: only an https address is ever opened.
    if (answer == platform::DialogService::firstButton &&
        info.download.scheme() == QLatin1String("https"))
        platform::Launcher::of(m_services).open(info.download);
}

// Unlike the timed check, this one ignores the age of the last check and reports failure and "up
// to date" too. The owner is tested again at each later stage, as it may go away in between.
void InstallPart::checkForUpdatesChosen() {
    const QPointer<QObject> alive(m_needs.owner());
    platform::mainQueue(m_services, alive, [this, alive] {
        if (!alive)
            return;
        m_panel.putPanelAway();
        fetchUpdateInfo(m_services, [this, alive](std::optional<UpdateInfo> info) {
            if (!alive)
                return;
            m_panel.bringProgramForward();
            auto& dialogs = platform::DialogService::of(m_services);
            const QStringList ok{QStringLiteral("OK")};
            // No info covers both a missing reply and one that did not end on https, so both show
            // the same message.
            if (!info) {
                dialogs.runJugglerAlert(
                    L(QStringLiteral("Couldn’t check for updates")),
                    L(QStringLiteral(
                        "Please check your internet connection and try again in a moment.")),
                    ok);
                return;
            }
            // A check made by hand also resets the age that the timed check looks at.
            noteUpdateFetched();
            if (isNewer(*info)) {
                // This callback needs no owner test of its own, because offerIfPublic() makes one
                // just before calling it.
                offerIfPublic(*info, [this] {
                    platform::DialogService::of(m_services)
                        .runJugglerAlert(L(QStringLiteral("Couldn’t check for updates")),
                                         L(QStringLiteral("Please check your internet connection "
                                                          "and try again in a moment.")),
                                         {QStringLiteral("OK")});
                });
                // The address lookup may still be running here; without this return the "up to
                // date" message would show for a newer version.
                return;
            }
            dialogs.runJugglerAlert(L(QStringLiteral("You’re up to date")),
                                    L(m_needs.appName() + u' ' + m_needs.versionText() +
                                      QStringLiteral(" is the newest version.")),
                                    ok);
        });
    });
}
