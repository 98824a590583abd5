// Sync between computers: the timing, its timer and watchers, the menu's
// actions and the main computer's.
#include "language/HereWordings.h"
#include "language/Languages.h"
#include "platform/Computer.h"
#include "platform/DialogService.h"
#include "platform/FileChooser.h"
#include "platform/FileFacts.h"
#include "platform/Places.h"
#include "platform/Preferences.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "settings/Backups.h"
#include "settings/SettingsAlert.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsPart.h"

#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <memory>

namespace {

using cloudsync::MainMacChange;
using cloudsync::SyncTiming;

// Keeps this computer's settings in step with one sync file in a folder shared between computers.
// One lazily built engine decides what to exchange, while the methods around it read and write the
// file off the main thread, hand the outcome back to the engine, and then run the caller's next
// step. A stored timing picks the repeating timer that starts exchanges, and setting changes and
// power signals can start more. Turning sync on, or taking a main computer's setup, asks the user
// first where settings may be replaced. Tickets drop answers that a newer request has overtaken.
constexpr int first = platform::DialogService::firstButton;

// Seconds since the epoch from the services' clock; callers multiply by 1000 where Qt wants
// milliseconds.
double wallSeconds(const platform::Services& services) {
    return platform::Scheduler::of(services).wallClock();
}

using settingsdialogs::alert;

} // namespace

// Builds the engine on first use and returns the same one after that. The engine reaches the rest
// of the program only through the callbacks set here, and those that capture this need the part to
// outlive the engine.
cloudsync::SyncEngine& SettingsPart::syncEngine() {
    if (!m_sync) {
        cloudsync::SyncEngine::Needs needs;
        needs.store = &platform::SettingsStore::of(m_services);
        needs.home = platform::Places::of(m_services).home;
        // Asked anew at each call, because adoptCloudFolder can change the folder after the engine
        // is built. The home folder above is read once.
        needs.cloudFolder = [this] { return platform::Places::of(m_services).cloudFolder; };
        needs.now = [this] { return wallSeconds(m_services); };
        needs.computerName = [] {
            // Kept in the sync file in English for the other computers to show
            // (each translates it), in this desktop's wording.
            const QString name = platform::computerName();
            const QString fallback = QStringLiteral("This Mac");
            if (!name.isEmpty())
                return name;
            // Reached only when the computer has no name.
            return hereWordings::inUse() ? hereWordings::of(fallback) : fallback;
        };
        // Runs after the engine has put new settings in place. The rows it passes are ignored:
        // settingsReplaced is called in every case, and the panel is rebuilt only if it is on
        // screen.
        needs.applied = [this](const std::vector<CustomTab>&) {
            settingsReplaced();
            if (m_panel.panelShowing())
                m_needs.rebuildPanel();
        };
        // The engine needs only to know whether a backup was made, so the optional path becomes a
        // yes or no.
        needs.backUp = [this](std::function<void(bool)> done) {
            backUpThen([done = std::move(done)](const std::optional<QString>& made) {
                done(made.has_value());
            });
        };
        // Called by a push's worker: it holds what it needs.
        needs.keepCopy = [folder = backupFolder(), app = m_needs.appName(),
                          services = &m_services](const QByteArray& bytes) {
            // The folder and program name were copied when the engine was built, so this call does
            // not touch the part from the worker; only the clock is read through the services.
            backups::keepCopy(
                bytes, folder, app,
                QDateTime::fromMSecsSinceEpoch(qint64(wallSeconds(*services) * 1000)));
        };
        m_sync = std::make_unique<cloudsync::SyncEngine>(std::move(needs));
    }
    return *m_sync;
}

// Makes the folder saved in the settings the current one for the whole program. A missing value, a
// path that does not start with a slash, or the folder already in use changes nothing. Run it
// before anything that relies on the cloud folder, as startSync and toggleICloudSync do.
void SettingsPart::adoptCloudFolder() {
    const auto folder =
        platform::SettingsStore::of(m_services).string(settingsfile::cloudFolderKey);
    if (!folder || !folder->startsWith(u'/') ||
        *folder == platform::Places::of(m_services).cloudFolder)
        return;
    // Places is copied, changed in one field and set again, so the other places stay as they were.
    platform::Places places = platform::Places::of(m_services);
    places.cloudFolder = *folder;
    platform::Places::setCurrent(places);
}

// Goes straight to the engine on the calling thread and has no callback; pullInBackground is the
// form that reads on a worker.
void SettingsPart::pullFromICloud(bool force) {
    syncEngine().pullFromICloud(force);
}

// The step in then runs on every path: at once when sync is off, otherwise after the read has been
// handed to the engine. Callers chain on this, so an early return must still call it. It may be
// empty.
void SettingsPart::pullInBackground(std::function<void()> then, bool force) {
    cloudsync::SyncEngine& engine = syncEngine();
    if (!engine.syncsWithICloud()) {
        if (then)
            then();
        return;
    }
    // Read and parsed on a worker (a changed file may be large, and the
    // folder a sync client's); applied here, unless it is no longer current.
    readSyncFile([this, force, then = std::move(then)](const cloudsync::FileRead& read) {
        // The engine is fetched again instead of captured, and force is passed on unchanged from
        // the caller.
        syncEngine().pullFromRead(read, force);
        if (then)
            then();
    });
}

// Does the reading for each background look at the file. It does not check that sync is on;
// callers that care check before or after.
void SettingsPart::readSyncFile(std::function<void(const cloudsync::FileRead&)> then) {
    const cloudsync::SyncEngine& engine = syncEngine();
    // The path and the known look are copied before the worker starts, so the worker never reads
    // the engine's state while the main thread may be changing it.
    offMainThread(
        [path = engine.syncFile(), known = engine.knownLook()] {
            return cloudsync::SyncEngine::readFileAt(path, known);
        },
        std::move(then));
}

// Only refreshes what the engine knows of the file; this method itself asks for no pull or push.
void SettingsPart::lookAtSyncFileAgain() {
    if (!syncEngine().syncsWithICloud())
        return;
    // A read no longer current is left: the engine read the file since.
    readSyncFile([this](const cloudsync::FileRead& read) { syncEngine().takeRead(read); });
}

// The backup check waits for the pull, so it sees the settings as the pull left them. With sync
// off it runs straight away.
void SettingsPart::pullAndBackUpAfterShowing() {
    pullInBackground([this] { backUpIfDue(); });
}

// Asks the engine for a plan, carries it out on a worker and reports back. No plan means nothing
// to push, and then still runs, which syncNow relies on to reach its pull.
void SettingsPart::pushToICloud(bool force, MainMacChange mainMac, std::function<void()> then) {
    const auto plan = syncEngine().planPush(force, mainMac);
    if (!plan) {
        if (then)
            then();
        return;
    }
    // The file is read, compared and written on a worker; what the push
    // did is told to the engine here, which keeps only a read still current.
    offMainThread(
        [plan = *plan] { return std::make_pair(plan, cloudsync::SyncEngine::pushAt(plan)); },
        [this, then = std::move(then)](
            const std::pair<cloudsync::PushPlan, cloudsync::PushDone>& pushed) {
            // The plan travels with its result, so the engine can judge the outcome against what
            // was asked, even if its own state has moved on.
            syncEngine().finishPush(pushed.first, pushed.second);
            if (then)
                then();
        });
}

// One full exchange: read, push if called for, pull if called for, then record it. With sync off
// it only calls then, which may be empty.
void SettingsPart::syncNow(std::function<void()> then) {
    cloudsync::SyncEngine& engine = syncEngine();
    if (!engine.syncsWithICloud()) {
        if (then)
            then();
        return;
    }
    // The file is read first; the push and the pull it calls for follow
    // one after the other, each off the main thread, then the exchange is
    // remembered.
    readSyncFile([this, then = std::move(then)](const cloudsync::FileRead& read) {
        cloudsync::SyncEngine& engine = syncEngine();
        // A read no longer current is left: the engine has read the
        // file since, and decides from that.
        engine.takeRead(read);
        // Sync may have been turned off while the worker was reading, so it is checked a second
        // time before anything is written.
        if (!engine.syncsWithICloud()) {
            if (then)
                then();
            return;
        }
        // Decided once and copied into the steps below, so what the push changes cannot alter
        // whether the pull follows. If only a push is called for, the order is push, done,
        // exchanged.
        const auto exchange = engine.exchangeFromKnown();
        // Runs last whichever steps were needed, even none, so the exchange is recorded also when
        // both sides already agreed.
        auto done = [this, exchange, then] {
            syncEngine().exchanged(exchange);
            if (then)
                then();
        };
        auto pull = [this, exchange, done] {
            if (exchange.pull)
                pullInBackground(done);
            else
                done();
        };
        // The pull is handed over as the push's next step, not started beside it, so the two never
        // work on the file at the same time within one exchange.
        if (exchange.push)
            pushToICloud(false, MainMacChange::keep, pull);
        else
            pull();
    });
}

// Can be called again at any time: the old timer and connections go before new ones are made, so a
// change of timing never leaves two timers running. With sync off it returns before touching them.
void SettingsPart::startSync() {
    adoptCloudFolder();
    cloudsync::SyncEngine& engine = syncEngine();
    if (!engine.syncsWithICloud())
        return;
    stopSync();
    QObject* owner = m_needs.owner();
    // The receiver for the connections below. Deleting it in stopSync ends them all at once,
    // without keeping a handle for each.
    m_syncWatchers = std::make_unique<QObject>();
    QObject::connect(&platform::Preferences::of(platform::SettingsStore::of(m_services)),
                     &platform::Preferences::changed, m_syncWatchers.get(),
                     [this](const QString& key) { settingChangedForSync(key); });
    const SyncTiming timing = cloudsync::syncTiming(platform::SettingsStore::of(m_services));
    platform::Scheduler& clock = platform::Scheduler::of(m_services);
    switch (timing) {
    case SyncTiming::rightAway:
        // Looks at the file every 30 seconds, and once now so that the first look does not wait
        // for the timer. Changes made here go out through settingChangedForSync.
        m_syncTimer = clock.repeating(30, owner, [this] { pullInBackground(); });
        pullInBackground();
        break;
    case SyncTiming::every12Hours:
        // Checks every 900 seconds whether the twelve hours are up instead of waiting twelve hours
        // in one go. An exchange that falls due just after a check waits about 15 minutes for the
        // next one.
        m_syncTimer = clock.repeating(900, owner, [this] {
            if (syncEngine().twelveHoursPassed())
                syncNow();
        });
        // The time may have run out while the program was closed, so it is checked at the start
        // too.
        if (engine.twelveHoursPassed())
            syncNow();
        break;
    case SyncTiming::idleSleepShutdown:
        // Checked each minute. When the idle time cannot be told, idle is empty and no exchange
        // starts.
        m_syncTimer = clock.repeating(60, owner, [this] {
            if (const auto idle = platform::idleSeconds();
                idle && syncEngine().idleExchangeDue(*idle))
                syncNow();
        });
        break;
    case SyncTiming::manual:
        // The action is empty: with this timing the clock starts no exchange.
        m_syncTimer = clock.repeating(3600, owner, [] {});
        break;
    }
    // Sleep and power-off are told only by a desktop session's system bus.
    if (!m_powerWatch && QGuiApplication::platformName() == QLatin1String("xcb"))
        m_powerWatch = new platform::PowerWatch(owner);
    // The watch itself is made once and kept; only its connections belong to the current start, so
    // stopping sync leaves the watch in place but unheard.
    if (m_powerWatch) {
        QObject::connect(m_powerWatch, &platform::PowerWatch::willSleep, m_syncWatchers.get(),
                         [this] { powerEvent(false); });
        QObject::connect(m_powerWatch, &platform::PowerWatch::willPowerOff, m_syncWatchers.get(),
                         [this] { powerEvent(false); });
        QObject::connect(m_powerWatch, &platform::PowerWatch::didWake, m_syncWatchers.get(),
                         [this] { powerEvent(true); });
    }
}

// Leaves the stored settings alone, so startSync can follow directly. Calling it with nothing
// running does no harm, as both members are simply emptied.
void SettingsPart::stopSync() {
    m_syncWatchers.reset();
    m_syncTimer.cancel();
    m_syncTimer = {};
}

// With the twelve-hour timing only waking matters, and only if an exchange is due. With the idle
// timing sleep, power-off and waking each start one. The other timings do nothing here.
void SettingsPart::powerEvent(bool wake) {
    cloudsync::SyncEngine& engine = syncEngine();
    if (engine.syncsWithICloud()) {
        const SyncTiming timing = cloudsync::syncTiming(platform::SettingsStore::of(m_services));
        if (timing == SyncTiming::every12Hours && wake) {
            if (engine.twelveHoursPassed())
                syncNow();
        } else if (timing == SyncTiming::idleSleepShutdown) {
            syncNow();
        }
    }
    // Called for sleep and power-off whatever the timing, and also when sync is off; waking has
    // nothing to release.
    if (!wake && m_powerWatch)
        m_powerWatch->release();
}

// The engine decides whether this key calls for a push; other keys leave a waiting push untouched.
void SettingsPart::settingChangedForSync(const QString& key) {
    if (!syncEngine().settingsChanged(key))
        return;
    // A burst of changes ends in one push, two seconds after the last.
    m_syncWriteWork.cancel();
    // Each change cancels the waiting push and starts the two seconds again: changes at 0, 1 and
    // 2.5 seconds give a single push at 4.5.
    m_syncWriteWork = platform::after(m_services, 2.0, m_needs.owner(),
                                      [this] { pushToICloud(false, MainMacChange::keep); });
}

// The order matters: a last push is planned while the old timing is still stored, then the new
// timing is saved, and only then does startSync read it to pick the timer.
void SettingsPart::setSyncTiming(SyncTiming timing) {
    platform::SettingsStore& store = platform::SettingsStore::of(m_services);
    cloudsync::SyncEngine& engine = syncEngine();
    if (cloudsync::syncTiming(store) == SyncTiming::rightAway && timing != SyncTiming::rightAway)
        pushToICloud(false, MainMacChange::keep);
    store.set(cloudsync::syncTimingKey, cloudsync::rawValue(timing));
    // A local change noted under the old timing is not carried over to the new one.
    engine.localChangeAt.reset();
    startSync();
    if (timing == SyncTiming::rightAway)
        syncNow();
}

// Returns nothing when the user cancels or the list comes back empty. The path is not checked or
// saved here; toggleICloudSync does both.
std::optional<QString> SettingsPart::chooseCloudFolder() {
    platform::FileChoice choice;
    choice.title = QStringLiteral("Choose a Synced Folder");
    choice.message = QStringLiteral("Choose a folder that your sync app keeps the same on all "
                                    "your computers. Quillomar keeps its sync file in a "
                                    "“Quillomar” folder inside it.");
    choice.prompt = QStringLiteral("Choose");
    choice.files = false;
    choice.folders = true;
    choice.multiple = false;
    choice.startFolder = platform::Places::of(m_services).home;
    const auto chosen = platform::FileChooser::of(m_services).choose(choice);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen->first();
}

// Turning off is immediate. Turning on goes through several waits: a folder is found or chosen,
// checked on a worker, a backup is made, and turnSyncOn finishes. Until then the stored switch
// stays off, so giving up at any step leaves sync off.
void SettingsPart::toggleICloudSync() {
    platform::mainQueue(m_services, m_needs.owner(), [this] {
        platform::SettingsStore& store = platform::SettingsStore::of(m_services);
        cloudsync::SyncEngine& engine = syncEngine();
        if (engine.syncsWithICloud()) {
            store.set(cloudsync::syncKey, false);
            stopSync();
            return;
        }
        // A folder saved earlier is taken up first, so the user is asked only when none is known.
        adoptCloudFolder();
        std::optional<QString> chosen;
        QString folder = platform::Places::of(m_services).cloudFolder;
        if (folder.isEmpty()) {
            chosen = chooseCloudFolder();
            if (!chosen)
                return;
            folder = *chosen;
        }
        // The folder is looked at off the main thread (a sync client's may
        // answer slowly); what follows is for the newest turning on only.
        const quint64 ticket = ++m_syncOnTicket;
        offMainThread(
            [folder] {
                const auto status = platform::files::status(folder);
                return status && status->isDirectory;
            },
            [this, ticket, chosen](bool isFolder) {
                // Another turning on has raised the ticket since this check began, so its answer
                // no longer counts.
                if (ticket != m_syncOnTicket)
                    return;
                if (chosen) {
                    // A chosen item that is no folder is not taken.
                    if (!isFolder)
                        return;
                    // Saved only now that it is known to be a folder, then made current by
                    // adoptCloudFolder, so a wrong choice is not remembered.
                    platform::SettingsStore::of(m_services)
                        .set(settingsfile::cloudFolderKey, *chosen);
                    adoptCloudFolder();
                }
                // Only a folder that was already known gets here when it is missing; a wrong
                // choice has returned above.
                if (!isFolder) {
                    platform::DialogService::of(m_services)
                        .simpleAlert(QStringLiteral("iCloud Drive isn’t turned on"),
                                     QStringLiteral("Turn on iCloud Drive in System Settings › "
                                                    "your name › iCloud, then try again."));
                    return;
                }
                // The file may replace everything here: a copy is kept
                // first, and sync is turned on once it is on disk.
                backUpThen(
                    [this](const std::optional<QString>& made) { turnSyncOn(made.has_value()); });
            });
    });
}

// Takes over once the backup has been tried. With a backup there is no question; without one, any
// answer but the first button leaves sync off.
void SettingsPart::turnSyncOn(bool backedUp) {
    platform::SettingsStore& store = platform::SettingsStore::of(m_services);
    cloudsync::SyncEngine& engine = syncEngine();
    platform::DialogService& dialogs = platform::DialogService::of(m_services);
    // Going on risks this computer's settings: Return answers Cancel.
    if (!backedUp &&
        dialogs.runAlert({QStringLiteral("Couldn’t back up"),
                          QStringLiteral("Quillomar couldn’t save to its Backups folder. Turn "
                                         "on sync anyway? The settings in the sync folder may "
                                         "replace this computer’s."),
                          {QStringLiteral("Turn On Anyway"), QStringLiteral("Cancel")},
                          {},
                          {},
                          1}) != first)
        return;
    // Turned on meanwhile by another path: nothing more to do.
    if (engine.syncsWithICloud())
        return;
    store.set(cloudsync::syncKey, true);
    // The file is looked at off the main thread; what follows is decided
    // from it while sync stays on and no newer turning on was asked for.
    const quint64 ticket = ++m_syncOnTicket;
    readSyncFile([this, ticket](const cloudsync::FileRead& read) {
        // Both checks are needed: the ticket catches a newer turning on, and the switch catches
        // sync being turned off during the read, which does not raise the ticket.
        if (ticket == m_syncOnTicket && syncEngine().syncsWithICloud())
            syncFileLooked(read);
    });
}

// Chooses between three starts: follow another main computer, take the existing file, or begin a
// file from this computer's settings.
void SettingsPart::syncFileLooked(const cloudsync::FileRead& read) {
    cloudsync::SyncEngine& engine = syncEngine();
    platform::DialogService& dialogs = platform::DialogService::of(m_services);
    // A read no longer current is left: the engine read the file since.
    engine.takeRead(read);
    const auto main = engine.knownMainMac();
    // Another computer is in charge, so neither the forced pull nor the first push below is made.
    // If this computer is itself the main one, it goes on like the rest.
    if (main && *main != engine.machineID()) {
        startSync();
        dialogs.simpleAlert(
            QStringLiteral("iCloud Sync is on"),
            QStringLiteral("Your Main Mac is in charge of your rows, workspaces and settings. "
                           "This Mac won’t change until you choose ⚙ › iCloud Sync › Update "
                           "from Main Mac…, and changes made here stay on this Mac.\n\nIf "
                           "macOS asks to let Quillomar use iCloud Drive, click OK."));
        return;
    }
    // The file is taken (or started from here) off the main thread; the
    // timing starts and the user is told once that is done.
    auto told = [this] {
        startSync();
        platform::DialogService::of(m_services)
            .simpleAlert(
                QStringLiteral("iCloud Sync is on"),
                QStringLiteral(
                    "Your rows, workspaces and settings now stay the same on every Mac "
                    "with iCloud Sync turned on. If macOS asks to let Quillomar use iCloud "
                    "Drive, click OK.\n\nTip: to have one Mac in charge, choose ⚙ › iCloud "
                    "Sync › Make This My Main Mac on that Mac."));
    };
    // A read with a look means there was a file, which is taken with force; otherwise this
    // computer's settings start it. Both calls run told even when they find nothing to do, so the
    // timing always starts.
    if (read.look)
        pullInBackground(told, true);
    else
        pushToICloud(false, MainMacChange::keep, told);
}

// Whether the panel shows is asked after the exchange, since it may have been closed or opened
// meanwhile.
void SettingsPart::syncNowChosen() {
    platform::mainQueue(m_services, m_needs.owner(), [this] {
        syncNow([this] {
            if (m_panel.panelShowing())
                m_needs.rebuildPanel();
        });
    });
}

namespace {
// The Main Mac actions ask in a dialog of their own: the panel goes first,
// the program comes forward, and the action runs once the menu has closed.
template <typename Action>
void inFront(const platform::Services& services, SettingsNeeds& needs, PanelShowing& panel,
             Action action) {
    // The panel is held by reference, so it must still exist when the queued work runs; the action
    // is copied.
    platform::mainQueue(services, needs.owner(), [&panel, action] {
        panel.putPanelAway();
        panel.bringProgramForward();
        action();
    });
}
} // namespace

// Gives the main computer's actions a fresh look at the file before they decide anything. They
// share one ticket, so choosing a second action while the first is still reading drops the first,
// and its then is never called.
void SettingsPart::mainMacLookThen(std::function<void(cloudsync::SyncEngine&)> then) {
    const quint64 ticket = ++m_mainMacTicket;
    readSyncFile([this, ticket, then = std::move(then)](const cloudsync::FileRead& read) {
        if (ticket != m_mainMacTicket)
            return;
        cloudsync::SyncEngine& engine = syncEngine();
        // A read no longer current is left: the engine read the file since.
        engine.takeRead(read);
        then(engine);
    });
}

void SettingsPart::toggleMainMacChosen() {
    inFront(m_services, m_needs, m_panel, [this] {
        mainMacLookThen([this](cloudsync::SyncEngine& engine) { toggleMainMac(engine); });
    });
}

// Which question is asked depends on the file just read. Cancelling writes nothing, and the panel
// returns in either case without waiting for the push.
void SettingsPart::toggleMainMac(cloudsync::SyncEngine& engine) {
    if (engine.isKnownMainMac()) {
        if (alert(m_services, QStringLiteral("Stop using this Mac as your Main Mac?"),
                  QStringLiteral("Your Macs will go back to sharing changes with each other: "
                                 "a change on any Mac with iCloud Sync on appears on the "
                                 "others."),
                  {QStringLiteral("Stop"), QStringLiteral("Cancel")}) == first)
            pushToICloud(true, MainMacChange::noMain);
    } else if (alert(m_services, QStringLiteral("Make this Mac your Main Mac?"),
                     QStringLiteral("This Mac’s rows, workspaces and settings become the ones "
                                    "your other Macs follow.\n\nYour other Macs won’t change "
                                    "on their own. Each one updates only when you choose ⚙ › "
                                    "iCloud Sync › Update from Main Mac… on it, and changes "
                                    "made on them stay on those Macs."),
                     {QStringLiteral("Make Main Mac"), QStringLiteral("Cancel")}) == first) {
        pushToICloud(true, MainMacChange::thisMac);
        // This computer is now the one being followed, so no update from a main one is waiting any
        // more.
        engine.updateFromMainWaiting = false;
    }
    m_panel.showPanel();
}

namespace {
// Falls back to a general wording when the file gives no name, so the messages always have
// something to show.
QString shownMainMacName(const cloudsync::SyncEngine& engine) {
    return engine.knownMainMacName().value_or(L(QStringLiteral("your Main Mac")));
}
void cannotReachMain(const platform::Services& services) {
    platform::DialogService::of(services).simpleAlert(
        QStringLiteral("Couldn’t reach your Main Mac’s setup"),
        QStringLiteral("Make sure iCloud Drive is on and connected, then try again in a minute."));
}
} // namespace

void SettingsPart::updateFromMainMacChosen() {
    inFront(m_services, m_needs, m_panel, [this] {
        mainMacLookThen([this](cloudsync::SyncEngine& engine) { updateFromMainMac(engine); });
    });
}

// Replaces this computer's settings with the file's, after asking. The panel was put away before
// this ran, so each way out has to bring it back.
void SettingsPart::updateFromMainMac(cloudsync::SyncEngine& engine) {
    const auto file = engine.knownFile();
    const auto settings = file ? settingsfile::fileSettings(*file) : std::nullopt;
    // Checked before the question, so the user is never asked to accept a file whose rows cannot
    // be read.
    if (!settings || !settingsfile::rowsReadable(*settings)) {
        cannotReachMain(m_services);
        m_panel.showPanel();
        return;
    }
    const QString name = shownMainMacName(engine);
    if (alert(m_services, QStringLiteral("Update this Mac to match %1?").arg(name),
              QStringLiteral("This Mac’s rows, workspaces and settings will be replaced with "
                             "the ones from %1. A backup of this Mac’s current setup is saved "
                             "first, so you can go back with ⚙ › Backups › Restore from Backup…")
                  .arg(name),
              {QStringLiteral("Update"), QStringLiteral("Cancel")}) == first) {
        // The backup is on disk before the file replaces anything.
        backUpThen([this, file = *file](const std::optional<QString>&) {
            cloudsync::SyncEngine& engine = syncEngine();
            // The file was copied when the user agreed, so a newer read during the backup cannot
            // swap in another one. If applying fails, the waiting mark stays and the panel returns
            // without a rebuild.
            if (engine.applyFile(file)) {
                engine.updateFromMainWaiting = false;
                m_needs.rebuildPanel();
            }
            m_panel.showPanel();
        });
        // The callback shows the panel once the backup has finished; the line below is for Cancel.
        return;
    }
    m_panel.showPanel();
}

void SettingsPart::chooseFromMainMacChosen() {
    inFront(m_services, m_needs, m_panel, [this] {
        mainMacLookThen([this](cloudsync::SyncEngine& engine) { chooseFromMainMac(engine); });
    });
}

// Offers the main computer's rows for picking instead of replacing everything, so it makes no
// backup and applies no file itself.
void SettingsPart::chooseFromMainMac(cloudsync::SyncEngine& engine) {
    const auto file = engine.knownFile();
    const auto settings = file ? settingsfile::fileSettings(*file) : std::nullopt;
    // Missing settings give an invalid value, which fails the type check below. No file, no rows
    // and unreadable rows thus all end in the same message.
    const QVariant tabs = settings ? settings->value(QStringLiteral("customTabs")) : QVariant();
    const auto rows = tabs.typeId() == QMetaType::QByteArray
                          ? CustomTab::decodeList(tabs.toByteArray())
                          : std::nullopt;
    if (!rows) {
        cannotReachMain(m_services);
        m_panel.showPanel();
        return;
    }
    // Rows exist only if the file did, so the file can be read here. The home folder recorded in
    // it goes along with the rows, as they come from another computer.
    m_needs.chooseRowsToAdd(
        *rows, settingsfile::usableHome(file->value(settingsfile::exportedHomeKey)),
        L(QStringLiteral("Choose from %1").arg(shownMainMacName(engine))),
        L(QStringLiteral("Tick the rows you want, or open a row and tick just some of its "
                         "items. They’re added to this Mac; nothing else here changes.")));
}

// Both times are seconds since the epoch. A time in the future gives a negative difference and
// reads as just now.
QString SettingsPart::relativeSyncTime(double when, double now) {
    const double elapsed = now - when;
    if (elapsed < 60)
        return L(QStringLiteral("just now"));
    if (elapsed < 3600) {
        // Whole minutes, rounded down: 150 seconds give 2 minutes, and 60 to 119 give 1, which
        // takes no s. The largest value here is 59.
        const int n = int(elapsed / 60);
        return L(QString::number(n) + QStringLiteral(" minute") +
                 (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" ago"));
    }
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(qint64(when * 1000)).toLocalTime();
    const QDate today = QDateTime::fromMSecsSinceEpoch(qint64(now * 1000)).toLocalTime().date();
    const QLocale locale;
    const QString time = locale.toString(moment.time(), QLocale::ShortFormat);
    // From an hour on, the calendar day in local time decides, not the hours passed: at 00:30, an
    // exchange at 23:00 was 90 minutes ago and is shown as yesterday.
    if (moment.date() == today)
        return L(QStringLiteral("today at ") + time);
    if (moment.date() == today.addDays(-1))
        return L(QStringLiteral("yesterday at ") + time);
    // The date pattern itself goes through the translation, so a language can put day and month in
    // its own order.
    const QString day = locale.toString(moment.date(), L(QStringLiteral("MMM d")));
    return day + (AppLanguage::isFrench() ? QStringLiteral(" à ") : QStringLiteral(" at ")) + time;
}
