#include "platform/linux/SessionApplications.h"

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
// How deep sub-folders of an applications folder name desktop ids.
constexpr int indexDepth = 4;
constexpr int windowIconSize = 128;

bool isNormal(const WindowFacts& w) {
    return w.types.empty() || w.types.front() == WindowType::Normal;
}

} // namespace

// The desktop entries of the applications folders, by desktop id and by
// StartupWMClass (both in lower case); earlier folders win, as in XDG.
struct SessionApplications::Index {
    QHash<QString, QString> byId;
    QHash<QString, QString> byWindowClass;
    QHash<QString, QString> idOfPath;
    QList<QDateTime> stamps; // the folders' modification times when read
    QStringList folders;
};

SessionApplications::SessionApplications(WindowService* windows) : m_windows(windows) {}

SessionApplications::~SessionApplications() = default;

WindowService& SessionApplications::windows() const {
    return m_windows ? *m_windows : WindowService::shared();
}

qint64 SessionApplications::ownPid() const {
    return QCoreApplication::applicationPid();
}

void SessionApplications::watch(std::function<void()> changed) {
    m_changed.push_back(std::move(changed));
    startWatching();
}

void SessionApplications::watchLaunches(Report launched) {
    if (m_launchWatchers.empty()) {
        // What runs already was not started now.
        for (const RunningApplication& app : list())
            if (app.pid > 0)
                m_reportedPids.insert(app.pid);
    }
    m_launchWatchers.push_back(std::move(launched));
    startWatching();
}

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
            live.insert(app.pid);
            if (!m_reportedPids.contains(app.pid) && app.pid != ownPid())
                started.push_back(app);
        }
        m_reportedPids = live; // a pid that went may come back as another program
        for (const RunningApplication& app : started)
            for (const Report& tell : m_launchWatchers)
                tell(app);
    }
    if (active && !m_activationWatchers.empty()) {
        const std::optional<qint64> front = frontmostPid();
        if (front == m_reportedFront)
            return;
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

void SessionApplications::startWatching() {
    if (m_watching)
        return;
    m_watching = true;
    windows().watchDesktop([this](DesktopChanges changes) { desktopChanged(changes); });
}

void SessionApplications::desktopChanged(DesktopChanges changes) {
    if (changes.active)
        m_front.reset(); // asked again when needed
    if (changes.clients && m_started) {
        readClients();
        for (const auto& changed : m_changed)
            changed();
    }
    report(changes.clients, changes.active);
}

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
    if (m_front && m_watching)
        return *m_front;
    auto& service = windows();
    const WindowId active = service.activeWindow();
    std::optional<qint64> pid;
    if (active != noWindow) {
        const auto known = m_facts.find(active);
        pid = known != m_facts.end() ? known->second.pid : service.processId(active);
    }
    m_front = pid;
    return pid;
}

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
    m_order.clear();
    for (WindowId id : clients)
        if (m_facts.count(id))
            m_order.push_back(id);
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

const SessionApplications::Index& SessionApplications::index() {
    const QStringList folders = Places::current().applicationFolders;
    QList<QDateTime> stamps;
    for (const QString& folder : folders)
        stamps.append(QFileInfo(folder).lastModified());
    if (m_index && m_index->folders == folders && m_index->stamps == stamps)
        return *m_index;
    auto fresh = std::make_unique<Index>();
    fresh->folders = folders;
    fresh->stamps = stamps;
    for (const QString& folder : folders) {
        const QDir root(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            if (relative.count(u'/') > indexDepth)
                continue;
            // The desktop id: the path under the folder, '/' written '-'.
            const QString id = QString(relative).replace(u'/', u'-');
            const QString key = id.chopped(8).toLower(); // without ".desktop"
            if (fresh->byId.contains(key))
                continue; // an earlier folder's entry of that id wins
            const auto entry = cachedDesktopEntry(path);
            if (!entry || entry->type != u"Application" || entry->hidden)
                continue;
            fresh->byId.insert(key, path);
            fresh->idOfPath.insert(path, id);
            if (!entry->startupWMClass.isEmpty())
                fresh->byWindowClass.insert(entry->startupWMClass.toLower(), path);
        }
    }
    m_index = std::move(fresh);
    return *m_index;
}

QStringList SessionApplications::installedEntries() {
    return index().byId.values();
}

std::optional<QString> SessionApplications::entryForClass(const WindowClass& windowClass) {
    const Index& entries = index();
    for (const QString& name : {windowClass.className, windowClass.instance}) {
        if (name.isEmpty())
            continue;
        if (const auto it = entries.byWindowClass.constFind(name.toLower());
            it != entries.byWindowClass.constEnd())
            return *it;
    }
    for (const QString& name : {windowClass.className, windowClass.instance}) {
        if (name.isEmpty())
            continue;
        if (const auto it = entries.byId.constFind(name.toLower()); it != entries.byId.constEnd())
            return *it;
    }
    return std::nullopt;
}

void SessionApplications::regroup() {
    m_dirty = false;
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
                if (launched == m_launched.end())
                    launched = m_launched.insert(*w.pid, launchedEntry(*w.pid));
                entry = *launched;
            }
        }
        if (key.isEmpty()) {
            if (!entry && w.windowClass)
                entry = entryForClass(*w.windowClass);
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
            app.isRegular = app.isRegular || regular;
            if (app.pid == 0 && w.pid)
                app.pid = *w.pid;
            continue;
        }
        RunningApplication app;
        app.pid = w.pid.value_or(0);
        app.isRegular = regular;
        if (entry) {
            const auto desktop = cachedDesktopEntry(*entry);
            app.bundlePath = *entry;
            app.bundleIdentifier = index().idOfPath.value(*entry, QFileInfo(*entry).fileName());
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
            if (made.isNull()) {
                const QImage picture = windows().windowIcon(id, windowIconSize);
                if (!picture.isNull())
                    made = QIcon(QPixmap::fromImage(picture));
            }
            icon = m_icons.insert(key, made);
        }
        app.icon = *icon;
        appOfKey.insert(key, m_apps.size());
        m_apps.push_back(std::move(app));
    }
    // Icons of applications that went are not kept.
    for (auto it = m_icons.begin(); it != m_icons.end();)
        it = appOfKey.contains(it.key()) ? std::next(it) : m_icons.erase(it);
}

std::optional<QString> SessionApplications::launchedEntryIn(const QByteArray& environment,
                                                            qint64 pid) {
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
    if (file.isEmpty() || launchedPid.toLongLong(&ok) != pid || !ok)
        return std::nullopt;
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
    if (!entry || !QFileInfo(*entry).isFile())
        return std::nullopt;
    return entry;
}

} // namespace platform::xdg
