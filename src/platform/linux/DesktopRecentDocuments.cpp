/*
 * Turns the bookmarks of a recently-used file into lists of documents by application, and answers
 * separate questions about default applications, document types, files with a given name and files
 * a process holds open. applicationLists feeds the bookmarks and the current applications to
 * listsOf, which passes each address through localPath before grouping. m_lock guards the bookmark
 * reader and the application source; the watcher carries no data, it only calls back so that the
 * lists can be asked for again.
 */
#include "platform/linux/DesktopRecentDocuments.h"

#include "platform/ApplicationCatalogue.h"
#include "platform/DesktopEntries.h"
#include "platform/Places.h"
#include "platform/Process.h"
#include "platform/linux/DesktopEntryCache.h"
#include "platform/linux/DesktopIcons.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <map>
#include <unistd.h>

namespace platform::xdg {

namespace {

constexpr double searchSeconds = 10; // a file-name search that takes longer is given up
constexpr qint64 searchBytes = qint64(4) << 20;

bool isGeneric(const QString& type) {
    return type.contains(u'*') || type == u"application/octet-stream" || type == u"text/plain" ||
           type == u"inode/directory";
}

// A glob that matches `text` literally.
QString literalGlob(const QString& text) {
    QString out;
    for (const QChar c : text) {
        // A set of one character matches just that character: `a*b[1]` becomes `a[*]b[[]1[]]`.
        if (c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'\\')
            out += u'[' + QString(c) + u']';
        else
            out += c;
    }
    return out;
}

} // namespace

// The one catalogue of installed applications, never a walk of its own.
std::vector<KnownApplication> DesktopEntryApplications::applications() {
    std::vector<KnownApplication> out;
    const auto catalogue = ApplicationCatalogue::shared().current();
    if (!catalogue)
        return out;
    for (const InstalledApp& app : catalogue->entries())
        out.push_back({.path = app.path,
                       .id = app.id,
                       .name = app.name,
                       .program = app.program,
                       .mimeTypes = app.mimeTypes,
                       .categories = app.categories});
    return out;
}

// m_file is built from m_xbel, not from the moved-from parameter, which works because m_xbel is
// declared first. A null `applications` means m_entries; the pointer is not owned and must stay
// valid while set.
DesktopRecentDocuments::DesktopRecentDocuments(QString xbel, KnownApplications* applications)
    : m_xbel(std::move(xbel)), m_file(m_xbel), m_applications(applications) {}

void DesktopRecentDocuments::watchChanges(std::function<void()> changed) {
    m_changed = std::move(changed);
    // A second call only swaps the callback; the watcher and its connections are made once.
    if (m_xbel.isEmpty() || m_watcher)
        return;
    m_watcher = std::make_unique<QFileSystemWatcher>();
    const QString folder = QFileInfo(m_xbel).absolutePath();
    // A path that does not exist cannot be watched, so the folder is made first; watching it
    // reveals a file that appears or is replaced later.
    QDir().mkpath(folder);
    m_watcher->addPath(folder);
    if (QFileInfo::exists(m_xbel))
        m_watcher->addPath(m_xbel);
    const auto tell = [this] {
        // A file written anew is a new file to watch.
        if (QFileInfo::exists(m_xbel) && !m_watcher->files().contains(m_xbel))
            m_watcher->addPath(m_xbel);
        if (m_changed)
            m_changed();
    };
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, tell);
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged,
                     [this, tell](const QString&) {
                         // Other files of the folder change too; only ours counts.
                         const QFileInfo now(m_xbel);
                         // A missing file has no time and size 0, so its removal counts as a
                         // change too. m_seen starts out the same way, so the first folder event
                         // with the file present is told even if another file caused it.
                         const auto stamp = std::pair(now.lastModified(), now.size());
                         if (stamp == m_seen)
                             return;
                         m_seen = stamp;
                         tell();
                     });
}

void DesktopRecentDocuments::setApplications(KnownApplications* applications) {
    std::lock_guard lock(m_lock);
    m_applications = applications;
}

// Takes no lock: the caller holds m_lock, and locking the non-recursive mutex again would
// deadlock.
std::vector<KnownApplication> DesktopRecentDocuments::applicationsNow() {
    return m_applications ? m_applications->applications() : m_entries.applications();
}

std::optional<QString> DesktopRecentDocuments::localPath(const QString& href) {
    if (href.size() > 8192)
        return std::nullopt;
    const QUrl url(href, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"file")
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host != u"localhost" &&
        host.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    // A NUL ends the path for the system; ".." or "." could say one thing
    // and open another.
    if (!path.startsWith(u'/') || path.contains(QChar(0)) || QDir::cleanPath(path) != path)
        return std::nullopt;
    return path;
}

std::vector<RecentList>
DesktopRecentDocuments::listsOf(const std::vector<RecentlyUsedBookmark>& bookmarks,
                                const std::vector<KnownApplication>& apps, double now) {
    QHash<QString, QString> byProgram, byName;
    for (const KnownApplication& app : apps) {
        // The first application to claim a program or name keeps it, so the order of `apps`
        // settles duplicates.
        if (!app.program.isEmpty() && !byProgram.contains(app.program))
            byProgram.insert(app.program, app.path);
        for (const QString& name :
             {app.name.toLower(), app.id.toLower().chopped(app.id.endsWith(u".desktop") ? 8 : 0)})
            if (!name.isEmpty() && !byName.contains(name))
                byName.insert(name, app.path);
    }
    // One list per matched application, and one per unmatched name.
    std::map<QString, RecentList> lists;
    for (const RecentlyUsedBookmark& bookmark : bookmarks) {
        const auto path = localPath(bookmark.href);
        if (!path)
            continue;
        for (const RecentlyUsedApplication& use : bookmark.applications) {
            std::optional<QString> app;
            const QString program = recentlyUsedProgram(use.exec);
            if (const auto it = byProgram.constFind(program);
                !program.isEmpty() && it != byProgram.cend())
                app = *it;
            else if (const auto named = byName.constFind(use.name.toLower());
                     !use.name.isEmpty() && named != byName.cend())
                app = *named;
            // The application's own date goes before the bookmark's. A future date is cut to
            // `now`: with now 1000, 1500 becomes 1000. With neither date it stays empty.
            std::optional<double> date = use.modified ? use.modified : bookmark.modified;
            if (date && *date > now)
                date = now;
            // The leading character keeps an application's path from meeting an unmatched name,
            // and since `/` sorts before `?`, the map yields matched applications first.
            const QString key = app ? u'/' + *app : u'?' + use.name;
            RecentList& list = lists[key];
            list.app = app;
            list.documents.push_back({*path, date});
        }
    }
    std::vector<RecentList> out;
    for (auto& [key, list] : lists) {
        std::stable_sort(list.documents.begin(), list.documents.end(),
                         [](const RecentDocument& a, const RecentDocument& b) {
                             // Undated documents count as older than any real date and end up
                             // last; the stable sort keeps bookmark order among equals.
                             return a.date.value_or(-1e18) > b.date.value_or(-1e18);
                         });
        out.push_back(std::move(list));
    }
    return out;
}

std::vector<RecentList> DesktopRecentDocuments::applicationLists() {
    // Held to the end, since `bookmarks` is a reference obtained from m_file and listsOf is still
    // reading it.
    std::lock_guard lock(m_lock);
    const std::vector<RecentlyUsedBookmark>& bookmarks = m_file.read();
    if (bookmarks.empty())
        return {};
    return listsOf(bookmarks, applicationsNow(),
                   double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

std::optional<QString> DesktopRecentDocuments::defaultApplication(const QString& path) {
    static const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(path);
    if (!type.isValid())
        return std::nullopt;
    // From the exact type to its ancestors, so that a default for `text/x-csrc` wins over one for
    // `text/plain`.
    QStringList types{type.name()};
    types << type.allAncestors();
    return defaultEntryFor(types);
}

QStringList DesktopRecentDocuments::extensionsOf(const QStringList& mimeTypes) {
    static const QMimeDatabase mimes;
    QStringList out;
    for (const QString& name : mimeTypes) {
        if (isGeneric(name))
            continue;
        const QMimeType type = mimes.mimeTypeForName(name);
        if (!type.isValid())
            continue;
        for (const QString& suffix : type.suffixes()) {
            const QString lower = suffix.toLower();
            if (!lower.isEmpty() && !out.contains(lower))
                out << lower;
        }
    }
    return out;
}

std::vector<DocumentType> DesktopRecentDocuments::documentTypes(const QString& app) {
    QStringList mimeTypes;
    if (const auto entry = cachedDesktopEntry(app))
        mimeTypes = entry->mimeTypes;
    const QStringList extensions = extensionsOf(mimeTypes);
    // An unknown application, or one with generic types alone, gets no document type rather than
    // one without extensions.
    if (extensions.isEmpty())
        return {};
    return {
        DocumentType{.role = QStringLiteral("Editor"), .owner = false, .extensions = extensions}};
}

// No value means the search could not be made or ran out of time; an empty list means it ran and
// found no such file.
std::optional<QStringList> DesktopRecentDocuments::filesNamed(const QString& word) {
    const QString plocate = QStandardPaths::findExecutable(QStringLiteral("plocate"));
    if (plocate.isEmpty() || word.isEmpty() || word.size() > 255)
        return std::nullopt;
    // `-b` matches the file name alone, `-0` separates results by NUL since names may hold line
    // breaks, and `--` keeps a word starting with `-` from being read as an option. For `report`
    // the pattern is `report.*`.
    const CapturedTool run = runToolCapturing(
        plocate,
        {QStringLiteral("-i"), QStringLiteral("-0"), QStringLiteral("-b"), QStringLiteral("-l"),
         QStringLiteral("2000"), QStringLiteral("--"), literalGlob(word) + QStringLiteral(".*")},
        searchSeconds, searchBytes);
    if (!run.result.started || run.result.timedOut)
        return std::nullopt;
    QStringList out;
    const QString prefix = word + u'.';
    for (const QByteArray& piece : run.output.split('\0')) {
        if (piece.isEmpty())
            continue;
        const QString path = QString::fromUtf8(piece);
        // Checked again on the name itself: `report` takes `Report.pdf` but not `report2.pdf`.
        if (QFileInfo(path).fileName().startsWith(prefix, Qt::CaseInsensitive))
            out << path;
    }
    return out;
}

QStringList DesktopRecentDocuments::openFiles(qint64 pid) {
    QStringList out;
    if (pid <= 0)
        return out;
    const QString process = m_proc + u'/' + QString::number(pid);
    // Another user's process, or one that went away and came back as
    // another's, is not looked into.
    const QFileInfo owner(process);
    if (!owner.exists() || owner.ownerId() != uint(::getuid()))
        return out;
    QDirIterator it(process + QStringLiteral("/fd"), QDir::AllEntries | QDir::System);
    int looked = 0;
    // The limit counts entries looked at, not files kept.
    while (it.hasNext() && looked++ < 4096) {
        const QString link = QFile::symLinkTarget(it.next());
        // Descriptors for sockets, pipes, devices and folders fail isFile; a file open twice is
        // listed once.
        if (link.startsWith(u'/') && !out.contains(link) && QFileInfo(link).isFile())
            out << link;
    }
    return out;
}

QStringList DesktopRecentDocuments::categories(const QString& app) {
    const auto entry = cachedDesktopEntry(app);
    return entry ? entry->categories : QStringList();
}

} // namespace platform::xdg
