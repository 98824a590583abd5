/*
 * Groups the desktop's windows into running applications and tells watchers when one starts or
 * comes to the front. Window changes arrive in desktopChanged, which has readClients bring the
 * held window facts up to date and mark the groups stale; list() then has regroup rebuild them on
 * demand. A window is tied to a desktop entry through its process's launch environment first and
 * its window class second. Facts, launch entries and icons are cached between rebuilds and dropped
 * when their window, process or application goes.
 */
#include "platform/linux/SessionApplications.h"

#include "platform/ApplicationCatalogue.h"
#include "platform/DesktopEntries.h"
#include "platform/FileFacts.h"
#include "platform/Icons.h"
#include "platform/Places.h"
#include "platform/linux/DesktopEntryCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSet>

namespace platform::xdg {

namespace {

// An environment larger than this is not read to the end.
constexpr qint64 environmentLimit = 1 << 20;
constexpr int windowIconSize = 128;

// A window that states no type counts as normal. Otherwise its first type alone decides, even when
// Normal stands later in the list.
bool isNormal(const WindowFacts& w) {
    return w.types.empty() || w.types.front() == WindowType::Normal;
}

} // namespace

SessionApplications::SessionApplications(WindowService* windows) : m_windows(windows) {}

// The catalogue's lambda captures this and is connected without a context object, so nothing else
// ends that connection when this object goes.
SessionApplications::~SessionApplications() {
    QObject::disconnect(m_catalogueWatch);
}

// A null pointer given at construction means the shared service. It is looked up at each call, so
// nothing touches it before it is needed.
WindowService& SessionApplications::windows() const {
    return m_windows ? *m_windows : WindowService::shared();
}

qint64 SessionApplications::ownPid() const {
    return QCoreApplication::applicationPid();
}

// The callback carries no data: it says that list() may answer differently. It stays silent until
// list() has run once, as until then there is no earlier answer to differ from.
void SessionApplications::watch(std::function<void()> changed) {
    m_changed.push_back(std::move(changed));
    startWatching();
}

void SessionApplications::watchLaunches(Report launched) {
    // The first watcher sets the baseline; later ones share it, since report() keeps it current
    // from then on.
    if (m_launchWatchers.empty()) {
        // What runs already was not started now.
        for (const RunningApplication& app : list())
            if (app.pid > 0)
                m_reportedPids.insert(app.pid);
    }
    m_launchWatchers.push_back(std::move(launched));
    startWatching();
}

// The process in front at the first registration is the baseline, so it is not announced until the
// front has moved elsewhere and come back.
void SessionApplications::watchActivations(Report activated) {
    if (m_activationWatchers.empty())
        m_reportedFront = frontmostPid();
    m_activationWatchers.push_back(std::move(activated));
    startWatching();
}

void SessionApplications::report(bool clients, bool active) {
    if (clients && !m_launchWatchers.empty()) {
        QSet<qint64> live;
        std::vector<RunningApplication> started;
        for (const RunningApplication& app : list()) {
            if (app.pid <= 0)
                continue;
            // Our own pid enters the live set too but is not reported. Applications with pid 0
            // were skipped above, as they cannot be told apart by pid.
            live.insert(app.pid);
            if (!m_reportedPids.contains(app.pid) && app.pid != ownPid())
                started.push_back(app);
        }
        m_reportedPids = live; // a pid that went may come back as another program
        // The watchers get copies, after the set of reported pids is updated, so a list() call
        // made inside one does not disturb this loop.
        for (const RunningApplication& app : started)
            for (const Report& tell : m_launchWatchers)
                tell(app);
    }
    if (active && !m_activationWatchers.empty()) {
        const std::optional<qint64> front = frontmostPid();
        if (front == m_reportedFront)
            return;
        // Stored before our own windows are ruled out: going from pid 40 to our window and back to
        // 40 reports 40 a second time.
        m_reportedFront = front;
        // Our own windows, and windows whose process cannot be told (a
        // remote client's among them), are no application in front.
        if (!front || *front == ownPid())
            return;
        for (const RunningApplication& app : list())
            if (app.pid == *front) {
                for (const Report& tell : m_activationWatchers)
                    tell(app);
                break;
            }
    }
}

// Several entry points call this; the flag keeps a second call from subscribing again.
void SessionApplications::startWatching() {
    if (m_watching)
        return;
    m_watching = true;
    windows().watchDesktop([this](DesktopChanges changes) { desktopChanged(changes); });
    // Newly installed or removed entries change which entry a window is of.
    m_catalogueWatch =
        QObject::connect(&ApplicationCatalogue::shared(), &ApplicationCatalogue::changed, [this] {
            // Marked stale before the callbacks run, so a list() called from one of them regroups
            // against the new catalogue. The window facts stay as they are.
            m_dirty = true;
            if (m_started)
                for (const auto& changed : m_changed)
                    changed();
        });
}

void SessionApplications::desktopChanged(DesktopChanges changes) {
    if (changes.active)
        m_front.reset(); // asked again when needed
    if (changes.clients && m_started) {
        // Read before anyone is told, so that callbacks and report() see the new windows. Before
        // the first list() this is skipped, because that call reads the clients itself.
        readClients();
        for (const auto& changed : m_changed)
            changed();
    }
    report(changes.clients, changes.active);
}

// Returns a copy, so a caller's loop survives a later regroup. The first call also starts the
// watch, after which changes come through desktopChanged.
std::vector<RunningApplication> SessionApplications::list() {
    if (!m_started) {
        m_started = true;
        startWatching();
        readClients();
    } else if (!m_watching) {
        readClients();
    }
    if (m_dirty)
        regroup();
    return m_apps;
}

std::optional<qint64> SessionApplications::frontmostPid() {
    // The kept answer counts only while watching, since it is desktopChanged that clears it when
    // the active window changes.
    if (m_front && m_watching)
        return *m_front;
    auto& service = windows();
    const WindowId active = service.activeWindow();
    std::optional<qint64> pid;
    if (active != noWindow) {
        const auto known = m_facts.find(active);
        // The service is asked for the pid only when the window is not among the held facts, as
        // before the first list().
        pid = known != m_facts.end() ? known->second.pid : service.processId(active);
    }
    m_front = pid;
    return pid;
}

// Compares the client list with the held facts and describes just the new windows. With 2, 3 and 4
// held and clients 1, 2, 3, window 1 is described, 4 is erased and the order becomes 1, 2, 3.
void SessionApplications::readClients() {
    auto& service = windows();
    const std::vector<WindowId> clients = service.clientList();
    std::vector<WindowId> fresh;
    QSet<WindowId> present;
    for (WindowId id : clients) {
        present.insert(id);
        if (!m_facts.count(id))
            fresh.push_back(id);
    }
    bool changed = !fresh.empty();
    for (auto it = m_facts.begin(); it != m_facts.end();) {
        if (present.contains(it->first)) {
            ++it;
        } else {
            it = m_facts.erase(it);
            changed = true;
        }
    }
    for (WindowFacts& facts : service.describe(fresh))
        m_facts.emplace(facts.id, std::move(facts));
    // A window the service gave no facts for is left out, because regroup() looks up each id with
    // at(), which throws on a missing one. It counts as new again at the next read.
    m_order.clear();
    for (WindowId id : clients)
        if (m_facts.count(id))
            m_order.push_back(id);
    // With the same windows the groups stand, even when their order differs.
    if (!changed)
        return;
    // A process with no window left is forgotten; its pid may come back as
    // another program.
    QSet<qint64> live;
    for (const auto& [id, facts] : m_facts)
        if (facts.pid)
            live.insert(*facts.pid);
    for (auto it = m_launched.begin(); it != m_launched.end();)
        it = live.contains(it.key()) ? std::next(it) : m_launched.erase(it);
    m_dirty = true;
}

std::shared_ptr<const Catalogue> SessionApplications::index() const {
    return ApplicationCatalogue::shared().current();
}

QStringList SessionApplications::installedEntries() {
    QStringList paths;
    // Held for the loop: a range over the temporary's member would outlive it.
    const auto catalogue = index();
    for (const InstalledApp& app : catalogue->apps())
        paths << app.path;
    return paths;
}

// Gives each window a key, and windows with equal keys become one application. The key is the
// entry's path if one is found, else the class, the pid or the window id, such as "pid:40". The
// first window of a pid settles the key for that process's other windows, whatever their class.
void SessionApplications::regroup() {
    m_dirty = false;
    const auto catalogue = index();
    m_apps.clear();
    QHash<QString, size_t> appOfKey;
    QHash<qint64, QString> keyOfPid;
    for (WindowId id : m_order) {
        const WindowFacts& w = m_facts.at(id);
        QString key;
        std::optional<QString> entry;
        if (w.pid) {
            key = keyOfPid.value(*w.pid);
            if (key.isEmpty()) {
                auto launched = m_launched.find(*w.pid);
                // An answer of none is kept too, so a process's environment is read once for as
                // long as it has windows.
                if (launched == m_launched.end())
                    launched = m_launched.insert(*w.pid, launchedEntry(*w.pid));
                entry = *launched;
            }
        }
        if (key.isEmpty()) {
            if (!entry && w.windowClass) {
                if (const InstalledApp* app = catalogue->forWindowClass(w.windowClass->className,
                                                                        w.windowClass->instance))
                    entry = app->path;
            }
            if (entry)
                key = *entry;
            else if (w.windowClass && !w.windowClass->className.isEmpty())
                key = QStringLiteral("class:") + w.windowClass->className;
            else if (w.pid)
                key = QStringLiteral("pid:%1").arg(*w.pid);
            else
                key = QStringLiteral("window:%1").arg(id);
            if (w.pid)
                keyOfPid.insert(*w.pid, key);
        }
        const bool regular = isNormal(w) && !w.states.testFlag(WindowState::SkipTaskbar);
        if (const auto known = appOfKey.constFind(key); known != appOfKey.constEnd()) {
            RunningApplication& app = m_apps[*known];
            // One regular window is enough to make the application regular, in whatever order its
            // windows come.
            app.isRegular = app.isRegular || regular;
            // The first window may have had no pid; the first later one that has fills it in.
            if (app.pid == 0 && w.pid)
                app.pid = *w.pid;
            continue;
        }
        // Reached for the first window of a key, which therefore supplies the fallback name and
        // picture for the whole application.
        RunningApplication app;
        app.pid = w.pid.value_or(0);
        app.isRegular = regular;
        if (entry) {
            const auto desktop = cachedDesktopEntry(*entry);
            app.bundlePath = *entry;
            const InstalledApp* known = catalogue->atPath(*entry);
            // An entry the catalogue does not hold is identified by its file name:
            // "/opt/x/tool.desktop" gives "tool.desktop".
            app.bundleIdentifier = known ? known->id : QFileInfo(*entry).fileName();
            if (desktop && !desktop->name.isEmpty())
                app.localizedName = desktop->name;
        }
        if (!app.localizedName && w.windowClass) {
            const QString name = !w.windowClass->className.isEmpty() ? w.windowClass->className
                                                                     : w.windowClass->instance;
            if (!name.isEmpty())
                app.localizedName = name;
        }
        auto icon = m_icons.find(key);
        if (icon == m_icons.end()) {
            QIcon made;
            if (entry)
                made = Icons::shared().iconFor(*entry, files::look(*entry));
            // The window's own picture is the fallback. A null icon is cached as well, so it is
            // not asked for again while the application runs.
            if (made.isNull()) {
                const QImage picture = windows().windowIcon(id, windowIconSize);
                if (!picture.isNull())
                    made = QIcon(QPixmap::fromImage(picture));
            }
            icon = m_icons.insert(key, made);
        }
        app.icon = *icon;
        // The size before the push is the index the new application gets.
        appOfKey.insert(key, m_apps.size());
        m_apps.push_back(std::move(app));
    }
    // Icons of applications that went are not kept.
    for (auto it = m_icons.begin(); it != m_icons.end();)
        it = appOfKey.contains(it.key()) ? std::next(it) : m_icons.erase(it);
}

std::optional<QString> SessionApplications::launchedEntryIn(const QByteArray& environment,
                                                            qint64 pid) {
    // Both keys include the "=", so the first does not match the variable that ends in _PID.
    static const QByteArray fileKey("GIO_LAUNCHED_DESKTOP_FILE=");
    static const QByteArray pidKey("GIO_LAUNCHED_DESKTOP_FILE_PID=");
    QByteArray file, launchedPid;
    for (const QByteArray& variable : environment.split('\0')) {
        if (variable.startsWith(fileKey))
            file = variable.mid(fileKey.size());
        else if (variable.startsWith(pidKey))
            launchedPid = variable.mid(pidKey.size());
    }
    // A child inherits the variables of the program that launched it: only
    // the process the entry itself started counts.
    bool ok = false;
    // With 50 in the variable, process 50 gets the entry and its child 61 gets none. A missing or
    // malformed number fails through ok.
    if (file.isEmpty() || launchedPid.toLongLong(&ok) != pid || !ok)
        return std::nullopt;
    // The path serves as a grouping key, so "/a/../b/x.desktop" and "/b/x.desktop" must come out
    // alike.
    const QString path = QDir::cleanPath(QFile::decodeName(file));
    if (!QDir::isAbsolutePath(path) || !isApplicationPath(path))
        return std::nullopt;
    return path;
}

std::optional<QString> SessionApplications::launchedEntry(qint64 pid) {
    if (pid <= 0)
        return std::nullopt;
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    // Another user's process cannot be read: nothing is guessed for it.
    if (!environ.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto entry = launchedEntryIn(environ.read(environmentLimit), pid);
    // The entry may have been removed since the launch; regroup() then turns to the window class.
    if (!entry || !QFileInfo(*entry).isFile())
        return std::nullopt;
    return entry;
}

} // namespace platform::xdg
