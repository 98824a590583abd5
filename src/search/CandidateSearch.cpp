#include "commands/SearchText.h"
#include "platform/DesktopEntries.h"
#include "platform/Drives.h"
#include "platform/FolderEntries.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "search/Catalog.h"
#include "search/FileIndexStore.h"
#include "search/Locator.h"
#include "search/PathRules.h"
#include "search/PlaceWords.h"
#include "search/SearchPart.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr qsizetype indexLimit = 20000;

bool onMainThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

QString lastPathComponent(const QString& path) {
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

bool holdsEvery(const QString& text, const QStringList& words) {
    for (const QString& word : words) {
        if (!text.contains(word))
            return false;
    }
    return true;
}

bool cancelled(const std::shared_ptr<SearchToken>& token) {
    return token && token->cancelled();
}

// The applications first, in their order, then the others ranked: a search
// of the whole machine finds applications by the names they show, which the
// ranking of file names cannot see.
QStringList appsThenRanked(platform::Drives& drives, const QStringList& apps,
                           const QStringList& others, const QStringList& words, FindKind kind,
                           bool hideSystem) {
    QStringList rest;
    for (const QString& path : others) {
        if (!apps.contains(path))
            rest.append(path);
    }
    QStringList result = apps;
    result += SearchPart::rankFound(drives, rest, words, kind, hideSystem);
    if (result.size() > SearchPart::foundLimit)
        result.resize(SearchPart::foundLimit);
    return result;
}

} // namespace

bool SearchPart::searchesWithoutSpotlight(const platform::Services& services) {
    // Without a locator, the program's own index is the only fast source.
    if (locator::program().isEmpty())
        return true;
    return platform::SettingsStore::of(services).boolIfBool(catalogSearchKey).value_or(false);
}

SearchPart::CandidateSources SearchPart::candidateSources() const {
    return {.withoutSpotlight = searchesWithoutSpotlight(m_services),
            .hideSystem = hidesSystemFiles(m_services),
            .index = m_fileIndex,
            .drives = &platform::Drives::of(m_services),
            .clock = FilterClock::user(m_services)};
}

FileNameIndex& SearchPart::fileIndex() {
    if (!m_fileIndex)
        m_fileIndex = FileNameIndex::make(platform::Drives::of(m_services));
    return *m_fileIndex;
}

QStringList SearchPart::searchWords(const QString& text) {
    QStringList words;
    for (QString piece : text.toLower().split(u' ', Qt::SkipEmptyParts)) {
        piece.remove(u'\\');
        piece.remove(u'"');
        piece.remove(u'*');
        if (!piece.isEmpty())
            words.append(piece);
    }
    return words;
}

QString SearchPart::spotlightQuery(const QStringList& words, FindKind kind) {
    QStringList clauses;
    for (const QString& word : words)
        clauses << QStringLiteral("kMDItemFSName == \"*") + word + QStringLiteral("*\"cd");
    QString query = clauses.join(QStringLiteral(" && "));
    if (kind == FindKind::files)
        query += QStringLiteral(" && kMDItemContentType != \"public.folder\"");
    else if (kind == FindKind::folders)
        query += QStringLiteral(" && kMDItemContentType == \"public.folder\"");
    return query;
}

QStringList SearchPart::spotlightPaths(const QString& target, FindKind kind,
                                       std::shared_ptr<SearchToken> token,
                                       std::function<void(const QStringList&)> partial,
                                       const CandidateSources& sources, bool* failed) {
    Q_ASSERT(!onMainThread());
    Q_ASSERT(sources.drives);
    if (failed)
        *failed = false;
    const SearchFilter filter = searchFilter(target, sources.clock, *sources.drives);
    if (filter.isActive() && filter.core.isEmpty())
        return {};
    const QString query =
        filter.isActive() ? filter.core : searchtext::unquoted(target).value_or(target);
    const auto allowed = [&filter](const QStringList& paths) {
        if (!filter.isActive())
            return paths;
        QStringList kept;
        for (const QString& path : paths) {
            if (filter.allows(path))
                kept.append(path);
        }
        return kept;
    };
    std::function<void(const QStringList&)> wrapped;
    if (partial)
        wrapped = [&](const QStringList& paths) { partial(allowed(paths)); };
    const std::optional<QStringList> found =
        spotlightCandidates(query, kind, token, wrapped, sources);
    if (!found) {
        if (failed)
            *failed = true;
        return {};
    }
    return allowed(*found);
}

std::optional<QStringList> SearchPart::spotlightCandidates(
    const QString& text, FindKind kind, const std::shared_ptr<SearchToken>& token,
    const std::function<void(const QStringList&)>& partial, const CandidateSources& sources) {
    const QStringList words = searchWords(text);
    if (words.isEmpty())
        return QStringList();
    Q_ASSERT(sources.drives);
    platform::Drives& drives = *sources.drives;
    QStringList apps;
    QStringList candidates;
    bool success = true;
    bool byIndex = false;
    if (sources.withoutSpotlight && sources.index && sources.index->isReady()) {
        byIndex = true;
        apps = systemApps(words, kind);
        for (const QString& path : sources.index->search(words, kind, indexLimit)) {
            if (pathrules::isUsefulSpotlightResult(path))
                candidates.append(path);
        }
    } else if (sources.withoutSpotlight) {
        std::function<void(const QStringList&)> progress;
        if (partial) {
            progress = [&](const QStringList& paths) {
                partial(rankFound(drives, paths, words, kind, sources.hideSystem));
            };
        }
        candidates = catalogCandidates(drives, words, kind, token, progress);
    } else {
        apps = systemApps(words, kind);
        const std::optional<QStringList> located = locator::search(words, kind);
        success = located.has_value();
        candidates = located.value_or(QStringList());
        if (candidates.isEmpty() && !cancelled(token)) {
            const QStringList catalog = catalogCandidates(drives, words, kind, token, {});
            if (!catalog.isEmpty()) {
                candidates = catalog;
                success = true;
            }
        }
    }
    if (cancelled(token))
        return QStringList();
    const QStringList& roots = platform::Places::current().volumeRoots;
    const bool onDrive = std::any_of(candidates.begin(), candidates.end(), [&](const QString& p) {
        return std::any_of(roots.begin(), roots.end(),
                           [&](const QString& root) { return p.startsWith(root); });
    });
    if (!byIndex && !onDrive) {
        const QSet<QString> before(candidates.begin(), candidates.end());
        for (const QString& path : searchExternalDrives(drives, words, kind, token)) {
            if (!before.contains(path))
                candidates.append(path);
        }
    }
    if (!success && candidates.isEmpty() && apps.isEmpty())
        return std::nullopt;
    return appsThenRanked(drives, apps, candidates, words, kind, sources.hideSystem);
}

QStringList SearchPart::systemApps(const QStringList& words, FindKind kind) {
    if (kind == FindKind::folders)
        return {};
    const platform::Places& places = platform::Places::current();
    const bool entries = places.applicationExtension == u".desktop";
    QStringList found;
    QSet<QString> ids;
    for (const QString& folder : places.applicationFolders) {
        const QStringList names =
            QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& name : names) {
            if (!name.endsWith(places.applicationExtension) || ids.contains(name))
                continue;
            // An entry of the user's own folder hides the system's of that id.
            ids.insert(name);
            const QString path = folder + u'/' + name;
            QString text = name.toLower();
            if (entries) {
                const std::optional<platform::DesktopEntry> entry =
                    platform::readDesktopEntry(path);
                if (!entry || entry->hidden || entry->noDisplay || entry->type != u"Application")
                    continue;
                text += u'\n' + entry->name.toLower() + u'\n' + entry->genericName.toLower() +
                        u'\n' + entry->keywords.join(u'\n').toLower();
            }
            if (holdsEvery(text, words))
                found.append(path);
        }
    }
    return found;
}

std::optional<QStringList> SearchPart::catalogSearch(const QString& volume, const QString& word,
                                                     const std::shared_ptr<SearchToken>& token,
                                                     qsizetype limit) {
    catalog::Calls& calls = catalog::Calls::current();
    std::shared_ptr<void> state;
    const QByteArray key = fileindex::keyOfWord(word);
    const QDeadlineTimer budget(qint64(catalog::searchSeconds * 1000));
    QStringList found;
    for (;;) {
        const catalog::Batch batch =
            calls.search(volume, key, state, catalog::batchMatches, catalog::callSeconds);
        if (batch.failed)
            return found.isEmpty() ? std::nullopt : std::optional<QStringList>(found);
        for (const quint64 id : batch.ids) {
            if (const std::optional<QString> path = calls.pathOf(state, id))
                found.append(*path);
        }
        if (batch.finished || found.size() >= limit || cancelled(token) || budget.hasExpired())
            return found;
    }
}

QStringList SearchPart::catalogCandidates(platform::Drives& drives, const QStringList& words,
                                          FindKind kind, const std::shared_ptr<SearchToken>& token,
                                          const std::function<void(const QStringList&)>& progress) {
    QString longest;
    for (const QString& word : words) {
        if (word.size() > longest.size())
            longest = word;
    }
    if (longest.isEmpty())
        return {};
    const platform::Places& places = platform::Places::current();
    const QString dataVolume =
        places.dataVolume.isEmpty() ? QStringLiteral("/") : places.dataVolume;
    QStringList volumes{dataVolume};
    for (const Drive& drive : placewords::mountedDrives(drives)) {
        if (drive.path != u"/" && !volumes.contains(drive.path))
            volumes.append(drive.path);
    }
    QStringList result = systemApps(words, kind);
    QSet<QString> seen(result.begin(), result.end());
    if (!result.isEmpty() && progress)
        progress(result);
    QMutex lock;
    const auto searchVolume = [&](const QString& volume) {
        if (cancelled(token))
            return;
        const std::optional<QStringList> hits = catalogSearch(volume, longest, token, indexLimit);
        if (!hits)
            return;
        QStringList kept;
        for (QString path : *hits) {
            if (!places.dataVolume.isEmpty() && path.startsWith(places.dataVolume + u'/')) {
                const QString shorter = path.sliced(places.dataVolume.size());
                if (QFileInfo::exists(shorter))
                    path = shorter;
            }
            if (holdsEvery(lastPathComponent(path).toLower(), words) &&
                pathrules::isUsefulSpotlightResult(path) && locator::isKind(path, kind))
                kept.append(path);
        }
        QStringList copy;
        {
            QMutexLocker locked(&lock);
            for (const QString& path : kept) {
                if (!seen.contains(path)) {
                    seen.insert(path);
                    result.append(path);
                }
            }
            copy = result;
        }
        if (progress && !cancelled(token))
            progress(copy);
    };
    std::vector<std::thread> workers;
    for (qsizetype i = 1; i < volumes.size(); ++i)
        workers.emplace_back(searchVolume, volumes[i]);
    searchVolume(volumes[0]);
    for (std::thread& worker : workers)
        worker.join();
    return result;
}

QStringList SearchPart::searchExternalDrives(platform::Drives& drives, const QStringList& words,
                                             FindKind kind,
                                             const std::shared_ptr<SearchToken>& token) {
    const platform::Places& places = platform::Places::current();
    QStringList queue;
    if (const auto volumes = drives.mountedVolumes()) {
        for (const platform::Volume& v : *volumes) {
            const bool underRoot =
                std::any_of(places.volumeRoots.begin(), places.volumeRoots.end(),
                            [&](const QString& root) { return v.path.startsWith(root); });
            if (underRoot && !v.isRootFS && v.isLocal.value_or(true))
                queue.append(v.path);
        }
    }
    QStringList result;
    if (queue.isEmpty())
        return result;
    const QDeadlineTimer deadline(6000);
    for (qsizetype at = 0; at < queue.size(); ++at) {
        if (result.size() >= 500 || cancelled(token) || deadline.hasExpired())
            break;
        const QString folder = queue[at];
        // Links are entries of their own, never followed.
        const std::optional<std::vector<platform::files::FolderEntry>> entries =
            platform::files::folderEntries(folder, {.skipHidden = true});
        if (!entries)
            continue;
        for (const platform::files::FolderEntry& entry : *entries) {
            const QString path = fileindex::Store::join(folder, entry.name);
            const bool folderish = entry.isDirectory && !fileindex::isPackageName(entry.name);
            const bool fits = kind == FindKind::any || (kind == FindKind::folders) == folderish;
            if (holdsEvery(entry.name.toLower(), words) && fits)
                result.append(path);
            else if (folderish)
                queue.append(path);
        }
    }
    return result;
}
