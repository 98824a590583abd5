/*
 * Finds files, folders and applications by words in their names. A search text becomes a filter
 * plus lower-case words, and candidatesOf chooses one route: the program's own index, the
 * desktop's locator, or a walk of the volumes. Names the locator finds nothing for fall back to
 * the walk, and on the two routes without the index external drives may be walked as well.
 * Matching applications are put before the ranked files, and the filter is applied last. The
 * searches block, so they belong on worker threads, with a CandidateSources value gathered
 * beforehand and a token to stop them.
 */
#include "platform/ApplicationCatalogue.h"
#include "platform/Drives.h"
#include "platform/FolderEntries.h"
#include "platform/Places.h"
#include "platform/SettingsStore.h"
#include "platform/Workers.h"
#include "search/Catalog.h"
#include "search/FileIndexStore.h"
#include "search/Locator.h"
#include "search/PathRules.h"
#include "search/PlaceWords.h"
#include "search/SearchPart.h"
#include "searchtext/SearchText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr qsizetype indexLimit = 20000;
// A drive walk's share of found paths, per name looked for.
constexpr qsizetype driveLimit = 500;

using Wanted = SearchPart::Wanted;

// Without an application object there is no main thread to speak of, and the answer is false.
bool onMainThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A text without a slash comes back whole, since lastIndexOf gives -1 and the cut starts at 0. A
// path ending in a slash gives an empty name.
QString lastPathComponent(const QString& path) {
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

// The comparison is case-sensitive, so callers lower the text and pass words that are already
// lower-case. An empty word list matches anything, which is why candidatesOf leaves names without
// words out of the search.
bool holdsEvery(const QString& text, const QStringList& words) {
    for (const QString& word : words) {
        if (!text.contains(word))
            return false;
    }
    return true;
}

// A null token means the search cannot be cancelled.
bool cancelled(const std::shared_ptr<SearchToken>& token) {
    return token && token->cancelled();
}

// The applications first, in their order, then the others ranked: a search
// of the whole machine finds applications by the names they show, which the
// ranking of file names cannot see.
QStringList appsThenRanked(const CandidateSources& sources, const QStringList& apps,
                           const QStringList& others, const QStringList& words, FindKind kind) {
    // Routes can find an application as a file too, and the walk even starts its lists with the
    // applications. Dropping them here keeps such a path from appearing twice.
    const QSet<QString> known(apps.begin(), apps.end());
    QStringList rest;
    for (const QString& path : others) {
        if (!known.contains(path))
            rest.append(path);
    }
    QStringList result = apps;
    result += SearchPart::rankFound(sources.places, *sources.drives, rest, words, kind,
                                    sources.hideSystem);
    // The cut comes after joining, so ranked files are lost before applications are.
    if (result.size() > SearchPart::foundLimit)
        result.resize(SearchPart::foundLimit);
    return result;
}

// Where a search looks.
enum class Route : quint8 { index, catalog, locator };

// The locator plays the desktop's index only while it knows the files; a
// locator without its database is passed over for the own index, and the
// walk when that is not ready. Asks the locator (blocking): a worker thread.
Route routeOf(const CandidateSources& sources) {
    const bool own =
        sources.withoutSpotlight || locator::current() == locator::Availability::noDatabase;
    if (!own)
        return Route::locator;
    // An index that does not exist or is not ready yet sends the search to the walk, so results
    // come before the index is built.
    return sources.index && sources.index->isReady() ? Route::index : Route::catalog;
}

// The longest word of each wanted name (the first of equally long ones),
// each once: what the walk looks for.
QStringList longestWords(const std::vector<Wanted>& wanted) {
    // A file holding all words of a name also holds its longest one, so searching for that word
    // alone loses no match; the full set is checked on the hits afterwards. "tax report 2023" is
    // looked for as "report", and "annual report" as "annual".
    QStringList longest;
    for (const Wanted& w : wanted) {
        QString word;
        for (const QString& candidate : w.words) {
            if (candidate.size() > word.size())
                word = candidate;
        }
        if (!word.isEmpty() && !longest.contains(word))
            longest.append(word);
    }
    return longest;
}

// What each wanted name asks for, several at once: the sources are asked
// for every name, the walks (the catalog's, the drives') made once for all.
// `partial` is bound only for a single name.
std::vector<std::optional<QStringList>>
candidatesOf(const std::vector<Wanted>& wanted, const std::shared_ptr<SearchToken>& token,
             const std::function<void(const QStringList&)>& partial,
             const CandidateSources& sources) {
    const size_t n = wanted.size();
    // Two kinds of nothing are kept apart in the result: an empty list means no match, no value
    // means the search failed. A name without words starts as an empty list and stays one.
    std::vector<std::optional<QStringList>> out(n, QStringList());
    std::vector<size_t> asked;
    for (size_t i = 0; i < n; ++i) {
        if (!wanted[i].words.isEmpty())
            asked.push_back(i);
    }
    if (asked.empty())
        return out;
    Q_ASSERT(sources.drives);
    platform::Drives& drives = *sources.drives;
    const platform::Catalogue none;
    const platform::Catalogue& catalogue = sources.apps ? *sources.apps : none;
    // The walks get only some of the names, so their results are numbered by position in the
    // subset. The index vectors walked and onDrives lead back to the original position.
    const auto subset = [&wanted](const std::vector<size_t>& indices) {
        std::vector<Wanted> picked;
        for (const size_t i : indices)
            picked.push_back(wanted[i]);
        return picked;
    };
    std::vector<QStringList> apps(n);
    std::vector<QStringList> candidates(n);
    // Only the locator can turn this to false; the index and the walk count as successful even
    // when they find nothing.
    std::vector<bool> success(n, true);
    for (const size_t i : asked)
        apps[i] = SearchPart::systemApps(catalogue, wanted[i].words, wanted[i].kind);
    // One budget for the whole look, however many names it holds.
    const QDeadlineTimer until(qint64(catalog::searchSeconds * 1000));
    const Route route = routeOf(sources);
    if (route == Route::index) {
        for (const size_t i : asked) {
            for (const QString& path :
                 sources.index->search(wanted[i].words, wanted[i].kind, indexLimit)) {
                // The index gives raw matches, so they pass the same path rule that
                // catalogCandidates applies to its hits.
                if (pathrules::isUsefulSpotlightResult(sources.places, path))
                    candidates[i].append(path);
            }
        }
    } else {
        std::vector<size_t> walked;
        std::vector<QStringList> starts;
        if (route == Route::catalog) {
            walked = asked;
        } else {
            for (const size_t i : asked) {
                if (cancelled(token) || until.hasExpired())
                    break;
                const std::optional<QStringList> located =
                    locator::search(sources.places, wanted[i].words, wanted[i].kind);
                // A locator failure and an empty answer both send the name to the walk, but only
                // the failure is remembered, for the choice between an empty list and no value at
                // the end.
                success[i] = located.has_value();
                candidates[i] = located.value_or(QStringList());
                if (candidates[i].isEmpty())
                    walked.push_back(i);
            }
            if (cancelled(token))
                walked.clear();
        }
        // The walk's lists begin with the applications, so an interim report can show them before
        // any volume has been read.
        for (const size_t i : walked)
            starts.push_back(apps[i]);
        std::function<void(const QStringList&)> progress;
        // Interim results come from the catalog route alone. With one name and a non-empty asked
        // list, index 0 is that name.
        if (partial && n == 1 && route == Route::catalog) {
            progress = [&](const QStringList& paths) {
                partial(appsThenRanked(sources, apps[0], paths, wanted[0].words, wanted[0].kind));
            };
        }
        if (!walked.empty()) {
            const std::vector<QStringList> found = SearchPart::catalogCandidates(
                sources.places, drives, subset(walked), starts, token, progress, until);
            for (size_t k = 0; k < walked.size(); ++k) {
                const size_t i = walked[k];
                // After the locator, a walk that found nothing must not hide the locator's
                // failure, so success is set only when something came back. Applications from the
                // starting list count as something here.
                if (route == Route::catalog || !found[k].isEmpty()) {
                    candidates[i] = found[k];
                    success[i] = true;
                }
            }
        }
    }
    // A cancelled search answers with empty lists rather than no value, so that callers do not
    // take it for a failure.
    if (cancelled(token))
        return std::vector<std::optional<QStringList>>(n, QStringList());
    // The extra drive walk is for names that have no candidate under a volume root yet. One hit on
    // any drive is enough to spare that name the walk.
    if (route != Route::index) {
        const QStringList& roots = sources.places.volumeRoots;
        std::vector<size_t> onDrives;
        for (const size_t i : asked) {
            const bool onDrive =
                std::any_of(candidates[i].begin(), candidates[i].end(), [&](const QString& p) {
                    return std::any_of(roots.begin(), roots.end(),
                                       [&](const QString& root) { return p.startsWith(root); });
                });
            if (!onDrive)
                onDrives.push_back(i);
        }
        if (!onDrives.empty()) {
            const std::vector<QStringList> hits =
                SearchPart::searchExternalDrives(sources.places, drives, subset(onDrives), token);
            for (size_t k = 0; k < onDrives.size(); ++k) {
                QStringList& list = candidates[onDrives[k]];
                // Only paths the drive walk adds are appended, since the route before it may have
                // found some already.
                const QSet<QString> before(list.begin(), list.end());
                for (const QString& path : hits[k]) {
                    if (!before.contains(path))
                        list.append(path);
                }
            }
        }
    }
    for (const size_t i : asked) {
        // No value is given only when the source failed and neither a candidate nor an application
        // turned up; partial results are worth more than an error.
        if (!success[i] && candidates[i].isEmpty() && apps[i].isEmpty())
            out[i] = std::nullopt;
        else
            out[i] =
                appsThenRanked(sources, apps[i], candidates[i], wanted[i].words, wanted[i].kind);
    }
    return out;
}

} // namespace

bool SearchPart::searchesWithoutSpotlight(const platform::Services& services) {
    // Without a locator that knows the files, the program's own index is
    // the only fast source.
    if (!locator::seemsUsable())
        return true;
    // A setting without a boolean value counts as off.
    return platform::SettingsStore::of(services).boolIfBool(catalogSearchKey).value_or(false);
}

// Gathers what a search needs from the part and its services in one value, so the static search
// functions need no access to the part. The index is taken as it stands and may be null: a search
// does not create it, and routeOf then passes it over.
SearchPart::CandidateSources SearchPart::candidateSources() const {
    return {.withoutSpotlight = searchesWithoutSpotlight(m_services),
            .hideSystem = hidesSystemFiles(m_services),
            .index = m_fileIndex,
            .drives = &platform::Drives::of(m_services),
            .places = platform::Places::of(m_services),
            .clock = FilterClock::user(m_services),
            .apps = platform::ApplicationCatalogue::of(m_services).current()};
}

// The look is made on a worker thread, and what follows from it is queued to the owner's thread,
// where the part's index is handled.
void SearchPart::lookAtLocator() {
    QPointer<QObject> owner(m_needs.owner());
    platform::workers().start([this, owner] {
        locator::lookAgain();
        if (owner)
            QMetaObject::invokeMethod(
                owner.data(),
                [this, owner] {
                    if (owner)
                        keepOwnIndexServing();
                },
                Qt::QueuedConnection);
    });
}

void SearchPart::keepOwnIndexServing() {
    // Only where the locator's missing database is the reason: without a
    // locator, or with the setting on, the start step runs the index once
    // the program has settled.
    if (locator::lastLook() != locator::Availability::noDatabase)
        return;
    const bool setting =
        platform::SettingsStore::of(m_services).boolIfBool(catalogSearchKey).value_or(false);
    // An index already wanted is not started a second time, so repeated looks at the locator do no
    // harm.
    if (!setting && !fileIndex().isWanted())
        fileIndex().start();
}

// The index is made on first use and kept. Calling this is what brings it into being;
// candidateSources reads the member directly and does not.
FileNameIndex& SearchPart::fileIndex() {
    if (!m_fileIndex)
        m_fileIndex =
            FileNameIndex::make(platform::Drives::of(m_services), platform::Places::of(m_services));
    return *m_fileIndex;
}

// Splits at spaces and strips backslashes, quotes and asterisks, which would otherwise act as
// syntax inside the quoted pattern of spotlightQuery. The text Foo "Bar*" gives foo and bar, and a
// piece made only of such characters disappears.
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

// Joins one clause for each word, so a name has to hold them all in any order. The asterisks allow
// text on both sides, and the c and d after the pattern ignore case and diacritics.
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

// Separates the filter from the name words, searches for the words and lets the filter judge the
// paths. An empty result with failed still false means that nothing matched or the search was
// cancelled.
QStringList SearchPart::spotlightPaths(const QString& target, FindKind kind,
                                       std::shared_ptr<SearchToken> token,
                                       std::function<void(const QStringList&)> partial,
                                       const CandidateSources& sources, bool* failed) {
    Q_ASSERT(!onMainThread());
    Q_ASSERT(sources.drives);
    if (failed)
        *failed = false;
    const SearchFilter filter =
        searchFilter(target, sources.clock, sources.places, *sources.drives);
    // A filter with no name words would leave nothing to look up by name, so it ends here as an
    // empty result, not a failure.
    if (filter.isActive() && filter.core.isEmpty())
        return {};
    // Without a filter, a quoted text loses its quotes; a text that unquoted gives no value for is
    // used as it is.
    const QString query =
        filter.isActive() ? filter.core : searchtext::unquoted(target).value_or(target);
    const auto allowed = [&filter, &sources](const QStringList& paths) {
        if (!filter.isActive())
            return paths;
        QStringList kept;
        for (const QString& path : paths) {
            if (filter.allows(sources.places, path))
                kept.append(path);
        }
        return kept;
    };
    std::function<void(const QStringList&)> wrapped;
    // Interim lists go through the same filter, so the receiver is not shown paths that the final
    // list lacks for that reason. The wrapper refers to locals of this call and must not be kept
    // beyond it.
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
    // The list of results is as long as the list of names on each way out of candidatesOf, so
    // front() has an element here.
    return candidatesOf({Wanted{searchWords(text), kind}}, token, partial, sources).front();
}

std::vector<QStringList>
SearchPart::spotlightPathsForEach(const QStringList& targets, FindKind kind,
                                  const std::shared_ptr<SearchToken>& token,
                                  const CandidateSources& sources) {
    Q_ASSERT(!onMainThread());
    Q_ASSERT(sources.drives);
    // Filters, wanted names and results share the position of their target. A target that cannot
    // be searched therefore still gets an entry, with empty words, instead of being skipped.
    std::vector<SearchFilter> filters;
    std::vector<Wanted> wanted;
    for (const QString& target : targets) {
        SearchFilter filter = searchFilter(target, sources.clock, sources.places, *sources.drives);
        const QString query =
            filter.isActive() ? filter.core : searchtext::unquoted(target).value_or(target);
        // A filter without name words finds nothing.
        wanted.push_back(
            {filter.isActive() && filter.core.isEmpty() ? QStringList() : searchWords(query),
             kind});
        filters.push_back(std::move(filter));
    }
    const std::vector<std::optional<QStringList>> found = candidatesOf(wanted, token, {}, sources);
    std::vector<QStringList> result(targets.size());
    for (size_t i = 0; i < found.size(); ++i) {
        // Failure is not reported for several targets: a name whose search failed gets an empty
        // list.
        for (const QString& path : found[i].value_or(QStringList())) {
            if (!filters[i].isActive() || filters[i].allows(sources.places, path))
                result[i].append(path);
        }
    }
    return result;
}

QStringList SearchPart::systemApps(const platform::Catalogue& apps, const QStringList& words,
                                   FindKind kind) {
    // Applications are not offered when only folders are wanted.
    if (kind == FindKind::folders)
        return {};
    // The catalogue's own offer: entries in sub-folders included, those
    // hidden, meant for other desktops or not installed (TryExec) left out.
    QStringList found;
    for (const platform::InstalledApp& app : apps.apps()) {
        // A word may match the entry's file name, shown name, generic name or keywords, and
        // different words may match different ones. The newlines between them stop a word from
        // matching across the end of one and the start of the next.
        const QString text = lastPathComponent(app.path).toLower() + u'\n' + app.name.toLower() +
                             u'\n' + app.genericName.toLower() + u'\n' +
                             app.keywords.join(u'\n').toLower();
        if (holdsEvery(text, words))
            found.append(app.path);
    }
    return found;
}

std::optional<QStringList> SearchPart::catalogSearch(const platform::Places& places,
                                                     const QString& volume, const QString& word,
                                                     const std::shared_ptr<SearchToken>& token,
                                                     qsizetype limit) {
    // A single word gets the full time budget to itself, starting now.
    return catalogSearch(places, volume, QStringList{word}, token, limit,
                         QDeadlineTimer(qint64(catalog::searchSeconds * 1000)));
}

// Collects matches batch by batch until the search is finished, the limit is reached, time runs
// out or the token is cancelled. The limit is tested after a whole batch, so the result can be
// somewhat longer than it.
std::optional<QStringList> SearchPart::catalogSearch(const platform::Places& places,
                                                     const QString& volume,
                                                     const QStringList& words,
                                                     const std::shared_ptr<SearchToken>& token,
                                                     qsizetype limit, const QDeadlineTimer& until) {
    catalog::Calls& calls = catalog::Calls::current();
    // Starts empty, and the same object goes to each search call and to pathOf, so ids are
    // resolved against the search they came from.
    std::shared_ptr<void> state;
    std::vector<QByteArray> keys;
    for (const QString& word : words)
        keys.push_back(fileindex::keyOfWord(word));
    // The next key cancels the token: the walk ends within a folder.
    const std::function<bool()> stop = [&] { return cancelled(token) || until.hasExpired(); };
    QStringList found;
    for (;;) {
        // A call gets its usual share or what is left of the budget, whichever is shorter. The
        // timer counts milliseconds: 1500 left become 1.5 seconds.
        const double seconds =
            std::min(catalog::callSeconds, std::max(0.0, until.remainingTime() / 1000.0));
        const catalog::Batch batch =
            calls.search(places, volume, keys, state, catalog::batchMatches, seconds, stop);
        // A failure after some matches still returns those matches; no value is given only when
        // there is nothing to show.
        if (batch.failed)
            return found.isEmpty() ? std::nullopt : std::optional<QStringList>(found);
        for (const quint64 id : batch.ids) {
            // An id that has no path is skipped without ending the search.
            if (const std::optional<QString> path = calls.pathOf(state, id))
                found.append(*path);
        }
        if (batch.finished || found.size() >= limit || stop())
            return found;
    }
}

// Walks the volumes at the same time, one thread each, and sorts the hits to the names they fit.
// Each result begins with its starting list, to which volumes add in the order they finish. Names
// must have words here, as a name without any would match each hit made for the others.
std::vector<QStringList> SearchPart::catalogCandidates(
    const platform::Places& places, platform::Drives& drives, const std::vector<Wanted>& wanted,
    const std::vector<QStringList>& starts, const std::shared_ptr<SearchToken>& token,
    const std::function<void(const QStringList&)>& progress, const QDeadlineTimer& until) {
    const size_t n = wanted.size();
    std::vector<QStringList> result(n);
    for (size_t i = 0; i < n && i < starts.size(); ++i)
        result[i] = starts[i];
    const QStringList longest = longestWords(wanted);
    if (longest.isEmpty())
        return result;
    const QString dataVolume =
        places.dataVolume.isEmpty() ? QStringLiteral("/") : places.dataVolume;
    // The data volume comes first and is searched on the calling thread. Root and volumes already
    // listed are left out, so none is walked twice.
    QStringList volumes{dataVolume};
    for (const Drive& drive : placewords::mountedDrives(places, drives)) {
        if (drive.path != u"/" && !volumes.contains(drive.path))
            volumes.append(drive.path);
    }
    // Seeded with the starting lists, so an application met again on a volume is not added a
    // second time.
    std::vector<QSet<QString>> seen(n);
    for (size_t i = 0; i < n; ++i)
        seen[i] = QSet<QString>(result[i].begin(), result[i].end());
    // Interim lists are of one name only.
    const bool reports = progress && n == 1;
    if (reports && !result[0].isEmpty())
        progress(result[0]);
    QMutex lock;
    // Runs on several threads at once. The shared lists are touched only under the lock, while
    // hits are judged outside it, because the file checks may be slow and would hold up the other
    // volumes.
    const auto searchVolume = [&](const QString& volume) {
        if (cancelled(token))
            return;
        // The limit grows with the number of words, as all of them share this one walk: three
        // words allow 60000 paths.
        const std::optional<QStringList> hits =
            catalogSearch(places, volume, longest, token, indexLimit * longest.size(), until);
        // A volume that fails contributes nothing and leaves the others' results standing.
        if (!hits)
            return;
        std::vector<QStringList> kept(n);
        for (QString path : *hits) {
            // Paths are shortened to the form without the data volume's prefix, but only if that
            // form exists. With the data volume at /data, /data/home/a.txt becomes /home/a.txt,
            // which also lets it match the same path found elsewhere.
            if (!places.dataVolume.isEmpty() && path.startsWith(places.dataVolume + u'/')) {
                const QString shorter = path.sliced(places.dataVolume.size());
                if (QFileInfo::exists(shorter))
                    path = shorter;
            }
            if (!pathrules::isUsefulSpotlightResult(places, path))
                continue;
            // The walk looked only for the longest words, of all names together. Here each hit is
            // held against the full words and the kind of each name, and one path may serve
            // several names.
            const QString name = lastPathComponent(path).toLower();
            for (size_t i = 0; i < n; ++i) {
                if (holdsEvery(name, wanted[i].words) &&
                    locator::isKind(places, path, wanted[i].kind))
                    kept[i].append(path);
            }
        }
        QStringList copy;
        {
            QMutexLocker locked(&lock);
            for (size_t i = 0; i < n; ++i) {
                for (const QString& path : kept[i]) {
                    if (!seen[i].contains(path)) {
                        seen[i].insert(path);
                        result[i].append(path);
                    }
                }
            }
            // Copied while the lock is held, because other volumes go on adding to the list. The
            // report itself follows after unlocking, so a slow receiver does not block them; it
            // must expect calls from different threads.
            if (reports)
                copy = result[0];
        }
        if (reports && !cancelled(token))
            progress(copy);
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread takes volume 0 itself.
    for (qsizetype i = 1; i < volumes.size(); ++i)
        workers.emplace_back(searchVolume, volumes[i]);
    searchVolume(volumes[0]);
    // The threads use this function's locals by reference, so all of them must have ended before
    // it returns.
    for (std::thread& worker : workers)
        worker.join();
    return result;
}

QStringList SearchPart::searchExternalDrives(const platform::Places& places,
                                             platform::Drives& drives, const QStringList& words,
                                             FindKind kind,
                                             const std::shared_ptr<SearchToken>& token) {
    return searchExternalDrives(places, drives, {Wanted{words, kind}}, token).front();
}

// Walks the mounted drives breadth first, so matches near the top of a drive come before deep
// ones. The queue starts with the drives' own folders and grows while it is read.
std::vector<QStringList>
SearchPart::searchExternalDrives(const platform::Places& places, platform::Drives& drives,
                                 const std::vector<Wanted>& wanted,
                                 const std::shared_ptr<SearchToken>& token) {
    QStringList queue;
    if (const auto volumes = drives.mountedVolumes()) {
        for (const platform::Volume& v : *volumes) {
            const bool underRoot =
                std::any_of(places.volumeRoots.begin(), places.volumeRoots.end(),
                            [&](const QString& root) { return v.path.startsWith(root); });
            // The root file system is left out, and so are volumes known not to be local. A volume
            // that does not say counts as local.
            if (underRoot && !v.isRootFS && v.isLocal.value_or(true))
                queue.append(v.path);
        }
    }
    std::vector<QStringList> result(wanted.size());
    if (queue.isEmpty() || wanted.empty())
        return result;
    // The share is pooled: three names stop the walk at 1500 matches together, however they are
    // divided. It is tested between folders, so the last folder is still read to its end and may
    // pass it.
    const qsizetype enough = driveLimit * qsizetype(wanted.size());
    qsizetype total = 0;
    // These six seconds belong to the drive walk alone and do not come out of the budget
    // candidatesOf sets for the other walk.
    const QDeadlineTimer deadline(6000);
    for (qsizetype at = 0; at < queue.size(); ++at) {
        if (total >= enough || cancelled(token) || deadline.hasExpired())
            break;
        // A copy, not a reference, because appending to the queue below may move its elements.
        const QString folder = queue[at];
        // Links are entries of their own, never followed.
        const std::optional<std::vector<platform::files::FolderEntry>> entries =
            platform::files::folderEntries(folder, {.skipHidden = true});
        // A folder that cannot be read is passed over, and the rest of the queue goes on.
        if (!entries)
            continue;
        for (const platform::files::FolderEntry& entry : *entries) {
            const QString path = fileindex::Store::join(folder, entry.name);
            // A directory that is a package by its name counts as a file: a search for folders
            // does not find it, and the walk does not enter it.
            const bool folderish =
                entry.isDirectory && !fileindex::isPackageName(places, entry.name);
            const QString name = entry.name.toLower();
            bool found = false;
            for (size_t i = 0; i < wanted.size(); ++i) {
                const FindKind kind = wanted[i].kind;
                // For a definite kind the two sides must agree: a folder in a search for files
                // gives false against true and is refused, a plain file gives false against false
                // and fits.
                const bool fits = kind == FindKind::any || (kind == FindKind::folders) == folderish;
                if (fits && holdsEvery(name, wanted[i].words)) {
                    result[i].append(path);
                    // Counts matches, not paths, so an entry that fits two names adds two.
                    ++total;
                    found = true;
                }
            }
            // What is found is not entered.
            if (!found && folderish)
                queue.append(path);
        }
    }
    return result;
}
