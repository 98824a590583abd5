#include "platform/linux/DesktopCatalogue.h"

#include "platform/DesktopEntries.h"
#include "platform/FileFacts.h"
#include "platform/Memory.h"
#include "platform/Places.h"
#include "platform/Workers.h"
#include "platform/linux/DesktopEntryCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>
#include <QThreadPool>

namespace platform::xdg {

namespace {

const QString entryEnding = QStringLiteral(".desktop");
// A default-applications list is a few kilobytes.
constexpr qint64 maxListBytes = 256 * 1024;

// The names in `folder` in file-name order, or none when it cannot be
// listed. Hidden names are listed too; the caller decides. Only names: the
// facts of every item of a folder of thousands take megabytes, and what a
// build keeps would lie scattered through them once they are let go.
QStringList listed(const QString& folder) {
    return QDir(folder).entryList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// The file name of the program an Exec line starts: its first word, quotes
// taken off, an "env" in front skipped.
QString programOf(const QString& exec) {
    QStringList words = QProcess::splitCommand(exec);
    // "env NAME=value program …" starts the program.
    if (!words.isEmpty() && QFileInfo(words.front()).fileName() == u"env") {
        words.removeFirst();
        while (!words.isEmpty() && words.front().contains(u'='))
            words.removeFirst();
    }
    return words.isEmpty() ? QString() : QFileInfo(words.front()).fileName();
}

// Whether an entry is meant for the running desktop.
bool meantFor(const DesktopEntry& entry, const QStringList& desktops) {
    const auto named = [&](const QStringList& list) {
        for (const QString& desktop : desktops)
            if (list.contains(desktop, Qt::CaseInsensitive))
                return true;
        return false;
    };
    if (!entry.onlyShowIn.isEmpty() && !named(entry.onlyShowIn))
        return false;
    return !named(entry.notShowIn);
}

// Finds TryExec programs, each looked for once per build.
class Programs {
public:
    explicit Programs(const QStringList& searchPath) : m_searchPath(searchPath) {}
    bool installed(const QString& program) {
        if (program.isEmpty())
            return true;
        const auto known = m_found.constFind(program);
        if (known != m_found.constEnd())
            return *known;
        bool found = false;
        if (program.startsWith(u'/')) {
            found = isProgram(program);
        } else if (!program.contains(u'/')) {
            for (const QString& dir : m_searchPath)
                if ((found = isProgram(dir + u'/' + program)))
                    break;
        }
        m_found.insert(program, found);
        return found;
    }

private:
    static bool isProgram(const QString& path) {
        const QFileInfo info(path);
        return info.isFile() && info.isExecutable();
    }
    QStringList m_searchPath;
    QHash<QString, bool> m_found;
};

// The [Default Applications] of each list, in the lists' order.
QHash<QString, QStringList> defaultsIn(const QStringList& lists) {
    QHash<QString, QStringList> defaults;
    for (const QString& list : lists)
        if (const auto read = files::readPlainFile(list, maxListBytes))
            addDefaults(defaults, read->bytes);
    return defaults;
}

} // namespace

void addDefaults(QHash<QString, QStringList>& defaults, const QByteArray& list) {
    const QString text = QString::fromUtf8(list);
    bool inGroup = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == QLatin1String("[Default Applications]");
            continue;
        }
        const auto eq = line.indexOf(u'=');
        if (!inGroup || eq <= 0)
            continue;
        const QStringView type = line.left(eq).trimmed();
        if (type.isEmpty())
            continue;
        QStringList& ids = defaults[type.toString()];
        for (QStringView id : line.mid(eq + 1).split(u';', Qt::SkipEmptyParts))
            if (!id.trimmed().isEmpty())
                ids << id.trimmed().toString();
    }
}

CatalogueSources CatalogueSources::of(const Places& places) {
    const auto env = QProcessEnvironment::systemEnvironment();
    CatalogueSources sources;
    sources.folders = places.applicationFolders;
    sources.defaultLists = places.defaultAppsLists;
    sources.desktops =
        env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts);
    for (const QString& dir : env.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts))
        if (dir.startsWith(u'/'))
            sources.searchPath << dir;
    return sources;
}

Catalogue buildCatalogue(const CatalogueSources& sources) {
    std::vector<InstalledApp> entries;
    QSet<QString> claimed;
    Programs programs(sources.searchPath);
    // Many entries start the same program; its name is kept once.
    QSet<QString> programNames;
    const auto programName = [&](const QString& exec) {
        const QString name = programOf(exec);
        const auto known = programNames.constFind(name);
        return known != programNames.constEnd() ? *known : *programNames.insert(name);
    };
    const auto consider = [&](QString path, const QString& id,
                              const std::optional<files::Status>& status) {
        if (claimed.contains(id))
            return;
        // Joined paths keep room to grow; the path is kept by every entry,
        // so it is kept at its length, and once with the stored rows' and
        // the entry cache's copies.
        path.squeeze();
        path = sharedCopy(path);
        const auto entry = cachedDesktopEntry(path, status);
        // An unreadable file claims nothing: a broken copy of the user's
        // leaves the system's entry in force.
        if (!entry)
            return;
        claimed.insert(id);
        if (entry->hidden || entry->type != QLatin1String("Application") ||
            !programs.installed(entry->tryExec))
            return;
        entries.push_back({.name = entry->name,
                           .path = path,
                           .id = id,
                           .windowClass = entry->startupWMClass,
                           .program = programName(entry->exec),
                           .mimeTypes = entry->mimeTypes,
                           .categories = entry->categories,
                           .shown = !entry->noDisplay && meantFor(*entry, sources.desktops),
                           .genericName = entry->genericName,
                           .keywords = entry->keywords});
    };
    for (const QString& folder : sources.folders) {
        const QString root = QDir::cleanPath(folder);
        for (const QString& name : listed(root)) {
            if (name.startsWith(u'.'))
                continue;
            const QString path = root + u'/' + name;
            const auto status = files::status(path);
            if (!status)
                continue;
            if (status->isRegular) {
                if (name.endsWith(entryEnding))
                    consider(path, name, status);
            } else if (status->isDirectory) {
                // One level down; a folder here names ids, it is not walked further.
                for (const QString& innerName : listed(path)) {
                    if (!innerName.endsWith(entryEnding))
                        continue;
                    const QString innerPath = path + u'/' + innerName;
                    if (const auto inner = files::status(innerPath); inner && inner->isRegular)
                        consider(innerPath, name + u'-' + innerName, inner);
                }
            }
        }
    }
    // Kept for the program's life: the room left by growing is given back.
    entries.shrink_to_fit();
    return Catalogue(std::move(entries), defaultsIn(sources.defaultLists));
}

DesktopCatalogue::DesktopCatalogue(CatalogueSources sources, Build build)
    : m_sources(std::move(sources)), m_build(std::move(build)),
      m_current(std::make_shared<const Catalogue>()) {
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { somethingChanged(); });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { somethingChanged(); });
}

DesktopCatalogue::~DesktopCatalogue() = default;

std::shared_ptr<const Catalogue> DesktopCatalogue::current() {
    std::shared_ptr<const Catalogue> now;
    {
        QMutexLocker locker(&m_mutex);
        now = m_current;
    }
    // Where a folder goes unwatched, an old catalogue is made again, in the
    // background; this answer stays the one in force.
    const bool onMainThread = QCoreApplication::instance() &&
                              QThread::currentThread() == QCoreApplication::instance()->thread();
    if (onMainThread && !m_begun)
        startReading();
    else if (onMainThread && !m_everyFolderWatched && !isBuilding() &&
             Scheduler::shared().now() - m_builtAt >= unwatchedLifetime)
        startBuild();
    return now;
}

void DesktopCatalogue::startReading() {
    if (m_begun)
        return;
    m_begun = true;
    startBuild();
}

QStringList DesktopCatalogue::watchedPaths() const {
    return m_watcher.directories() + m_watcher.files();
}

void DesktopCatalogue::somethingChanged() {
    // A burst of changes (an installation writes many files) makes one build.
    if (m_settle.isActive())
        return;
    m_settle = Scheduler::shared().after(settleDelay, this, [this] { startBuild(); });
}

void DesktopCatalogue::startBuild() {
    m_settle.cancel();
    if (m_building) {
        m_again = true;
        return;
    }
    m_building = true;
    QPointer<DesktopCatalogue> self(this);
    platform::workers().start([self, sources = m_sources, build = m_build] {
        auto made = std::make_shared<const Catalogue>(build(sources));
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [self, made = std::move(made)]() mutable {
                    if (self)
                        self->finished(std::move(made));
                },
                Qt::QueuedConnection);
    });
}

void DesktopCatalogue::finished(std::shared_ptr<const Catalogue> made) {
    {
        QMutexLocker locker(&m_mutex);
        m_current = std::move(made);
    }
    m_building = false;
    m_builtAt = Scheduler::shared().now();
    watchFolders();
    emit changed();
    // The build read every entry and listed every folder; what it let go is
    // given back rather than kept for a heap that will not grow that way again.
    returnFreedMemory();
    // Files that changed while it was read are read again.
    if (m_again) {
        m_again = false;
        startBuild();
    }
}

void DesktopCatalogue::watchFolders() {
    QStringList wanted;
    const auto nearest = [](QString path) {
        // A folder that is not there yet is seen arriving from its parent.
        while (!QFileInfo(path).isDir() && path != QLatin1String("/") && !path.isEmpty())
            path = QFileInfo(path).absolutePath();
        return path;
    };
    for (const QString& folder : m_sources.folders) {
        const QString root = QDir::cleanPath(folder);
        const QString watched = nearest(root);
        wanted << watched;
        if (watched != root)
            continue;
        // Only the folders, unsorted: a listing of every entry's facts would
        // hold thousands of them at once in a folder of entries.
        for (const QString& name :
             QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort))
            wanted << root + u'/' + name;
    }
    for (const QString& list : m_sources.defaultLists) {
        const QString file = QDir::cleanPath(list);
        if (QFileInfo(file).isFile())
            wanted << file;
        wanted << nearest(QFileInfo(file).absolutePath());
    }
    wanted.removeDuplicates();
    const QStringList before = watchedPaths();
    QStringList gone;
    for (const QString& path : before)
        if (!wanted.contains(path))
            gone << path;
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    QStringList fresh;
    for (const QString& path : wanted)
        if (!before.contains(path))
            fresh << path;
    const QStringList failed = fresh.isEmpty() ? QStringList() : m_watcher.addPaths(fresh);
    m_everyFolderWatched = failed.isEmpty() && !wanted.isEmpty();
}

} // namespace platform::xdg
