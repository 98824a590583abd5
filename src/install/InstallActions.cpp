// Installing the program into the user's home: the offer of a copy that runs
// from its image, the menu's install, the other copies, stray installers and
// stepping aside for a new version.
#include "install/InstallPart.h"
#include "install/SelfInstall.h"
#include "language/Languages.h"
#include "platform/DialogService.h"
#include "platform/LanguageSystem.h"
#include "platform/Launcher.h"
#include "platform/Places.h"
#include "platform/Process.h"
#include "platform/Reveal.h"
#include "platform/Scheduler.h"
#include "platform/SingleInstance.h"
#include "platform/Workers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace {

QString appImage() {
    return qEnvironmentVariable("APPIMAGE");
}

bool isRunning(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

} // namespace

InstallPart::InstallPart(InstallNeeds& needs, PanelShowing& panel,
                         const platform::Services& services)
    : m_needs(needs), m_panel(panel), m_background(&platform::startOnWorkers),
      m_services(services) {}

template <typename Work, typename Then> void InstallPart::offMainThread(Work work, Then then) {
    platform::offMainThread(m_background, m_needs.owner(), std::move(work), std::move(then));
}

bool InstallPart::runningFromDiskImage() const {
    return platform::Places::of(m_services).runningFromDiskImage;
}

QStringList InstallPart::ownExecutables(const platform::Places& places) {
    QStringList executables;
    if (!places.executablePath.isEmpty())
        executables << places.executablePath;
    executables << selfinstall::Target::inHome(places.home).executable();
    return executables;
}

std::vector<qint64> InstallPart::otherCopiesRunning(const QStringList& executables) {
    const qint64 self = QCoreApplication::applicationPid();
    const auto own = platform::sessionOf(self);
    std::vector<qint64> others;
    if (!own)
        return others;
    // Only copies of this user's session: a copy of another login, another
    // display or another test's home is none of this one's business.
    for (const qint64 pid : platform::processesRunning(executables)) {
        if (pid == self)
            continue;
        const auto session = platform::sessionOf(pid);
        if (session && platform::sameSession(*own, *session))
            others.push_back(pid);
    }
    return others;
}

bool InstallPart::offerMoveFromDiskImage() {
    m_panel.bringProgramForward();
    const QString app = m_needs.appName();
    const int answer =
        platform::DialogService::of(m_services)
            .runAlert(
                {QStringLiteral("Move ") + app + QStringLiteral(" to your Applications folder?"),
                 app + QStringLiteral(
                           " is running from the installer. Move it to Applications so it keeps "
                           "working after the installer is closed and can start with your "
                           "Mac."),
                 {QStringLiteral("Move to Applications"), QStringLiteral("Not Now")}});
    if (answer != platform::DialogService::firstButton)
        return false;
    performInstall();
    return true;
}

void InstallPart::quitInstalledCopyIfTesting() {
    if (platform::Places::of(m_services).installedCopy || runningFromDiskImage())
        return;
    // The copy listening on the session's socket is asked to quit (looking
    // for copies and waiting for its answer are for a worker); only copies
    // that do not answer are ended, gently first.
    QPointer<QObject> owner = m_needs.owner();
    const platform::Services* services = &m_services;
    // What it looks for is read here: the places are the main thread's.
    const QStringList executables = ownExecutables(platform::Places::of(m_services));
    platform::workers().start([owner, services, executables] {
        std::vector<qint64> others = otherCopiesRunning(executables);
        if (others.empty())
            return;
        const std::optional<qint64> gaveWay = platform::SingleInstance::askToQuit(
            platform::SingleInstance::standardSocketPath(), askToQuitMs);
        // Looked at again: a copy that ended meanwhile is not signalled.
        others = otherCopiesRunning(executables);
        std::erase(others, gaveWay.value_or(0));
        for (const qint64 pid : others)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        if (others.empty())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner, services, executables, others] {
                if (owner)
                    endLaterIfStillRunning(*services, owner, executables, others);
            },
            Qt::QueuedConnection);
    });
}

void InstallPart::endLaterIfStillRunning(const platform::Services& services, const QObject* owner,
                                         const QStringList& executables,
                                         std::vector<qint64> asked) {
    // A copy that has not quit when its time is up is ended; only one that
    // is still one of ours, should its number have been given out again.
    platform::after(services, quitWait, owner, [executables, asked] {
        platform::workers().start([executables, asked] {
            const std::vector<qint64> still = otherCopiesRunning(executables);
            for (const qint64 pid : asked)
                if (std::find(still.begin(), still.end(), pid) != still.end())
                    ::kill(static_cast<pid_t>(pid), SIGKILL);
        });
    });
}

void InstallPart::watchForInstallers() {
    if (!platform::Places::of(m_services).installedCopy || runningFromDiskImage())
        return;
    m_installerWatch = true;
}

void InstallPart::installerStarted(const QString& imageTree) {
    if (!m_installerWatch)
        return;
    // The image's copy announced itself: its tree is looked at a moment
    // later, as a volume is once mounted.
    platform::after(m_services, installerLookDelay, m_needs.owner(), [this, imageTree] {
        // The look at the image and the read of its entry are a worker's.
        offMainThread(
            [imageTree, appId = platform::Places::of(m_services).ownAppId] {
                return quillomarInstallerApp(imageTree, appId).has_value();
            },
            [this, imageTree](bool found) {
                if (found)
                    stepAsideForUpdate(imageTree);
            });
    });
}

std::optional<QString> InstallPart::quillomarInstallerApp(const QString& imageTree,
                                                          const QString& ownAppId) {
    const QFileInfo tree(imageTree);
    const QString own = qEnvironmentVariable("APPDIR");
    if (!tree.isAbsolute() || !tree.isDir() ||
        (!own.isEmpty() && QFileInfo(own).canonicalFilePath() == tree.canonicalFilePath()))
        return std::nullopt;
    // Only the top of the tree: an entry deeper down is not the image's own.
    const QString entry = QDir(tree.absoluteFilePath()).filePath(ownAppId);
    QFile file(entry);
    if (!QFileInfo(entry).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line == "[Desktop Entry]")
            return entry;
        break;
    }
    return std::nullopt;
}

void InstallPart::stepAsideForUpdate(const QString& imageTree) {
    if (m_steppingAsideForUpdate)
        return;
    m_steppingAsideForUpdate = true;
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    const QString app = m_needs.appName();
    const QString then =
        L(QStringLiteral("Then drag {0} to Applications. It starts again by itself."))
            .replace(QStringLiteral("{0}"), app);
    platform::DialogService::of(m_services)
        .runAlert({L(QStringLiteral("Getting ready for the update")),
                   L(QStringLiteral(
                         "Click OK and {0} will save a backup and quit, so the new version can "
                         "be installed.\n\n"))
                           .replace(QStringLiteral("{0}"), app) +
                       then,
                   {L(QStringLiteral("OK"))}});
    // Whatever ended the alert, the hand-over goes on, once the backup is
    // on disk.
    m_needs.saveBackupNow([this, imageTree] {
        startAgainAfterUpdate(imageTree);
        platform::LanguageSystem::of(m_services).quit();
    });
}

void InstallPart::startAgainAfterUpdate(const QString& imageTree) {
    const platform::Places& places = platform::Places::of(m_services);
    if (places.executablePath.isEmpty())
        return;
    const QString exe = places.executablePath;
    // The size that must settle is the program's tree beside its
    // executable's folder when it has one (~/.local/lib/quillomar for
    // ~/.local/bin), else the executable alone.
    const QString tree =
        QDir::cleanPath(QFileInfo(exe).absolutePath() + QStringLiteral("/../lib/quillomar"));
    const QString app = QFileInfo(tree).isDir() ? tree : exe;
    const QStringList arguments = selfinstall::watcherArguments(app, imageTree, exe);
    // A watcher that cannot start leaves the program to be started by hand.
    platform::Launcher::of(m_services)
        .startDetached({QStringLiteral("/bin/sh"), arguments, places.home, {}});
}

void InstallPart::removeStrayInstallersFromApplications() {
    const QString folder = platform::Places::of(m_services).home + QStringLiteral("/Applications");
    // Listed and moved by a worker; never the image this copy runs from.
    m_background([folder, app = m_needs.appName(), own = appImage()] {
        for (const QString& path : selfinstall::strayInstallers(folder, app, own))
            QFile::moveToTrash(path);
    });
}

void InstallPart::installClicked() {
    platform::mainQueue(m_services, m_needs.owner(), [this] { installIntoApplications(); });
}

void InstallPart::installIntoApplications() {
    m_panel.putPanelAway();
    m_panel.bringProgramForward();
    const QString app = m_needs.appName();
    const int answer =
        platform::DialogService::of(m_services)
            .runAlert({QStringLiteral("Install ") + app + QStringLiteral(" in Applications?"),
                       QStringLiteral(
                           "This copies the current build into your Applications folder and "
                           "replaces any older copy there. The installed app then starts on its "
                           "own, and this development copy closes."),
                       {QStringLiteral("Install"), QStringLiteral("Cancel")}});
    if (answer == platform::DialogService::firstButton)
        performInstall();
    else
        m_panel.showPanel();
}

void InstallPart::performInstall() {
    // The backup, the wait for other copies and the copying take a while:
    // a second install meanwhile is refused.
    if (m_installing)
        return;
    m_installing = true;
    // Nothing is replaced before the backup is on disk.
    m_needs.saveBackupNow([this] { installAfterBackup(); });
}

void InstallPart::installAfterBackup() {
    const platform::Places& places = platform::Places::of(m_services);
    selfinstall::Source source{places.executablePath, qEnvironmentVariable("APPDIR")};
    // An image's tree holds its own copy of the program; the installed one
    // runs from there, so the executable in ~/.local/bin is that copy.
    const selfinstall::Target target =
        selfinstall::Target::inHome(places.home, qEnvironmentVariable("XDG_DATA_HOME"));
    // Ending the other copies and the copying wait on processes and the
    // disk: a worker's. What it looks for is read here.
    offMainThread(
        [executables = ownExecutables(places), source, target] {
            const std::vector<qint64> others = otherCopiesRunning(executables);
            for (const qint64 pid : others)
                ::kill(static_cast<pid_t>(pid), SIGTERM);
            const QDeadlineTimer deadline(static_cast<qint64>(quitWait * 1000));
            while (std::any_of(others.begin(), others.end(), isRunning) && !deadline.hasExpired())
                QThread::msleep(100);
            for (const qint64 pid : others)
                if (isRunning(pid))
                    ::kill(static_cast<pid_t>(pid), SIGKILL);
            return selfinstall::install(source, target);
        },
        [this](const std::optional<QString>& error) {
            if (error) {
                m_installing = false;
                installFailed(*error);
                return;
            }
            installCopied();
        });
}

void InstallPart::installCopied() {
    const platform::Places& places = platform::Places::of(m_services);
    const selfinstall::Target target =
        selfinstall::Target::inHome(places.home, qEnvironmentVariable("XDG_DATA_HOME"));
    // The installed copy starts once this one has ended and left the
    // program's socket free; otherwise it would hand itself over to this
    // copy and end. It waits 10 s at most, and runs as the installed copy,
    // not as one more copy from the image.
    const platform::LaunchRequest start{
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("n=0; while kill -0 \"$1\" 2>/dev/null && [ $n -lt 100 ]; do "
                        "sleep 0.1; n=$((n + 1)); done; "
                        "unset APPIMAGE APPDIR ARGV0 OWD; exec \"$0\""),
         target.executable(), QString::number(QCoreApplication::applicationPid())},
        places.home,
        {}};
    if (!platform::Launcher::of(m_services).startDetached(start)) {
        m_installing = false;
        installFailed(QStringLiteral("The installed copy could not be started."));
        return;
    }
    // The image is unmounted by its own runtime once this copy has ended.
    platform::LanguageSystem::of(m_services).quit();
}

void InstallPart::installFailed(const QString& message) {
    m_panel.bringProgramForward();
    const QString app = m_needs.appName();
    const int answer =
        platform::DialogService::of(m_services)
            .runAlert({QStringLiteral("Couldn’t install automatically"),
                       message + QStringLiteral("\n\nClick “Show in Finder”, then drag ") + app +
                           QStringLiteral(" into your Applications folder."),
                       {QStringLiteral("Show in Finder"), QStringLiteral("Cancel")}});
    if (answer == platform::DialogService::firstButton) {
        const QString image = appImage();
        platform::revealFile(platform::Launcher::of(m_services),
                             image.isEmpty() ? platform::Places::of(m_services).executablePath
                                             : image);
    }
    m_panel.showPanel();
}
