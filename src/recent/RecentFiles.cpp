/*
 * Builds the list of recently used documents by merging dated records from several sources, and
 * keeps a stored log that is one of them. note writes the log; gather reads it back through
 * fromLog, merges it with the desktop's and the applications' lists, and files then picks one
 * application's share of the result. Paths pass isWanted both when noted and when gathered.
 * documentExtensions decides which kinds of file belong to an application, behind a cache shared
 * by all threads under one mutex. The order in which gather merges its sources matters, because a
 * later confirming source renames the application of an entry already found.
 */
#include "recent/RecentFiles.h"

#include "platform/DesktopEntries.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "search/PathRules.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTimeZone>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// In seconds: 30 days of 86,400 each. gather uses it as the step between list entries that have no
// date of their own.
constexpr double thirtyDays = 2'592'000;
constexpr double distantPast = -62'135'596'800; // the year 1

// Type identifiers too broad to tie a document to an application; documentExtensions skips them
// when they turn up among the declared extensions.
const QSet<QString>& genericTypes() {
    static const QSet<QString> types{QStringLiteral("public.data"),
                                     QStringLiteral("public.item"),
                                     QStringLiteral("public.content"),
                                     QStringLiteral("public.text"),
                                     QStringLiteral("public.plain-text"),
                                     QStringLiteral("public.folder"),
                                     QStringLiteral("public.directory"),
                                     QStringLiteral("public.image"),
                                     QStringLiteral("public.audio"),
                                     QStringLiteral("public.movie"),
                                     QStringLiteral("public.audiovisual-content")};
    return types;
}

// Extensions too widespread to point to one application. documentExtensions subtracts them, so an
// application that declares nothing else ends with an empty set, which gather and files handle as
// a case of its own.
const QSet<QString>& commonExtensions() {
    static const QSet<QString> common{
        "wav", "wave", "aif",  "aiff", "aifc", "mp3", "m4a",  "aac", "caf",  "flac", "ogg",
        "mid", "midi", "mp4",  "mov",  "m4v",  "avi", "mxf",  "jpg", "jpeg", "png",  "gif",
        "tif", "tiff", "heic", "bmp",  "pdf",  "txt", "text", "rtf", "csv",  "xml",  "html",
        "htm", "json", "zip",  "omf",  "aaf",  "sd2", "bwf",  "rex", "rx2"};
    return common;
}

// Looked up with a lower-cased extension, so a new entry must be in lower case or it will never
// match.
const QSet<QString>& unwantedExtensions() {
    static const QSet<QString> unwanted{
        "app",       "tmp",    "temp",    "log",    "lock",       "part",       "crdownload",
        "download",  "plist",  "db",      "sqlite", "sqlite-wal", "sqlite-shm", "ds_store",
        "localized", "icloud", "partial", "pkf",    "wfm",        "reapeaks",   "asd"};
    return unwanted;
}

// Compared with whole folder names, case included, at any depth above the item: "/a/build/x"
// matches, while "/a/Build/x" and "/a/builds/x" do not.
const QSet<QString>& unwantedFolders() {
    static const QSet<QString> folders{
        "Audio Files",          "Fade Files",   "Rendered Files", "Video Files", "Clip Groups",
        "Session File Backups", "Backup",       "Backups",        "Cache",       "Caches",
        "WaveCache.wfm",        "Freeze Files", "Bounces Temp",   "Autosave",    "Autosaves",
        "node_modules",         "DerivedData",  "build"};
    return folders;
}

QString lowerExtension(const QString& path) {
    return platform::pathExtension(path).toLower();
}

// The application extension of the places, without its dot ("app").
QString applicationExtension(const platform::Places& places) {
    QString ext = places.applicationExtension;
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    return ext.toLower();
}

// Works on the text alone, without the disk: "/a//b/" and "/a/./b" both become "/a/b", but a
// symbolic link is not resolved.
QString standardised(const QString& path) {
    return QDir::cleanPath(path);
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A log item worth keeping: an array whose first element is a number.
bool isLogItem(const QVariant& v) {
    if (v.typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList item = v.toList();
    return !item.isEmpty() && isNumber(item.front());
}

// Guards extensionCache. Each use of the cache's reference must happen while this is held, since
// gathers run on worker threads.
QMutex& cacheLock() {
    static QMutex lock;
    return lock;
}

QHash<QString, QSet<QString>>& extensionCache() {
    static QHash<QString, QSet<QString>> cache;
    return cache;
}

} // namespace

// A file that is missing adds no modification time, so the last-used date alone may still be
// returned. The modification time is turned from milliseconds into seconds to compare with it.
std::optional<double> RecentFiles::lastDate(const QString& path,
                                            platform::RecentDocuments& source) {
    std::optional<double> best = source.lastUsed(path);
    const QFileInfo info(path);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (modified.isValid()) {
        const double seconds = double(modified.toMSecsSinceEpoch()) / 1000.0;
        if (!best || seconds > *best)
            best = seconds;
    }
    return best;
}

// The tests on the path's text come first and the look at the disk last, so most refusals cost no
// file access. A path that does not exist can pass; gather checks existence itself.
bool RecentFiles::isWanted(const platform::Places& places, const QString& path,
                           platform::RecentDocuments& source) {
    if (path.isEmpty() || !pathrules::isUsefulSpotlightResult(places, path))
        return false;
    if (path.contains(QLatin1String("/.Trash/")))
        return false;
    const QString& trash = places.trashFolder;
    if (!trash.isEmpty() && path.startsWith(trash + u'/'))
        return false;
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    if (name.startsWith(u'.') || name.startsWith(QLatin1String("~$")) ||
        name.startsWith(QLatin1String(".~lock")))
        return false;
    const QString ext = lowerExtension(path);
    // The test for an empty extension matters when the places name no application extension:
    // without it, two empty strings would match and refuse files that have no extension.
    if (unwantedExtensions().contains(ext) ||
        (!ext.isEmpty() && ext == applicationExtension(places)))
        return false;
    // Only the folders above the item are tested, so a document that is itself named "build" is
    // not refused here. An item directly under the root has none.
    const QString folder = slash > 0 ? path.left(slash) : QString();
    for (const QStringView part : QStringView(folder).split(u'/', Qt::SkipEmptyParts))
        if (unwantedFolders().contains(part.toString()))
            return false;
    const QFileInfo info(path);
    // A folder counts as a document only when the source reports it as a package; plain folders
    // and applications are refused.
    if (info.isDir())
        return ext != u"app" && ext != applicationExtension(places) && source.isPackage(path);
    return true;
}

// Prefers the extensions of types the application is marked as owner of, and falls back to every
// accepted type only when there are none. The cache key is the path exactly as given, so two
// spellings of one path are looked up separately.
QSet<QString> RecentFiles::documentExtensions(const QString& app,
                                              platform::RecentDocuments& source) {
    {
        // Held for the lookup only and released before the source is asked, so a slow answer does
        // not block other threads. Two threads may therefore work out the same application at
        // once; the second insert replaces the first.
        QMutexLocker lock(&cacheLock());
        const auto it = extensionCache().constFind(app);
        if (it != extensionCache().cend())
            return *it;
    }
    QSet<QString> owners, all;
    for (const platform::DocumentType& type : source.documentTypes(app)) {
        if (type.role == u"None" || type.role == u"Viewer" || type.role == u"QLGenerator")
            continue;
        for (const QString& ext : type.extensions) {
            const QString lower = ext.toLower();
            if (lower.isEmpty() || lower == u"*" || genericTypes().contains(lower))
                continue;
            if (type.owner)
                owners.insert(lower);
            all.insert(lower);
        }
    }
    // The choice is made before the common kinds are removed. With owned "abc" and "wav" the
    // result is "abc"; with only "wav" owned it is empty, even if other declared types had rarer
    // extensions.
    QSet<QString> result = owners.isEmpty() ? all : owners;
    result.subtract(commonExtensions());
    QMutexLocker lock(&cacheLock());
    extensionCache().insert(app, result);
    return result;
}

void RecentFiles::forgetExtensions() {
    QMutexLocker lock(&cacheLock());
    extensionCache().clear();
}

// A value that is not a map gives an empty list. Entries come out in path order with confirmed
// left false; gather marks them confirmed when it adds them.
std::vector<RecentFiles::Entry> RecentFiles::fromLog(const QVariant& log) {
    std::vector<Entry> out;
    if (log.typeId() != QMetaType::QVariantMap)
        return out;
    const QVariantMap items = log.toMap();
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (!isLogItem(it.value()))
            continue;
        const QVariantList item = it.value().toList();
        Entry e{it.key(), item.front().toDouble()};
        const double date = e.date;
        // An infinite or NaN date would upset the sorting by date in gather, as NaN compares false
        // with everything.
        if (!std::isfinite(date))
            continue;
        // note stores an empty string when no application is known, so an empty one is read back
        // as none.
        if (item.size() >= 2 && item[1].typeId() == QMetaType::QString &&
            !item[1].toString().isEmpty())
            e.openWith = item[1].toString();
        out.push_back(std::move(e));
    }
    return out;
}

// Reads the whole log, changes one item and writes the whole log back, so two calls must not
// overlap. An unwanted path leaves the stored log untouched.
void RecentFiles::note(const platform::Services& services, const QString& path,
                       const std::optional<QString>& app) {
    platform::RecentDocuments& source = platform::RecentDocuments::of(services);
    if (!isWanted(platform::Places::of(services), path, source))
        return;
    platform::SettingsStore& store = platform::SettingsStore::of(services);
    QVariantMap log;
    if (const auto stored = store.dictionary(logKey))
        for (auto it = stored->cbegin(); it != stored->cend(); ++it)
            if (isLogItem(it.value()))
                log.insert(it.key(), it.value());
    log.insert(
        path, QVariantList{platform::Scheduler::of(services).wallClock(), app.value_or(QString())});
    // Only a log over the limit is sorted: with 301 items, the one at index 300 of the
    // newest-first order is removed. Equal dates fall back to the path, so the choice is
    // repeatable.
    if (log.size() > logLimit) {
        std::vector<std::pair<double, QString>> order;
        for (auto it = log.cbegin(); it != log.cend(); ++it)
            order.emplace_back(it.value().toList().front().toDouble(), it.key());
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (size_t i = logLimit; i < order.size(); ++i)
            log.remove(order[i].second);
    }
    store.set(logKey, log);
}

// Merges by path, drops what no longer exists, sorts, cuts to the limit, and only then settles the
// application and filters unconfirmed entries. That last filter runs after the cut, so fewer than
// limit entries may return even when more were found.
std::vector<RecentFiles::Entry> RecentFiles::gather(const platform::Places& places,
                                                    platform::RecentDocuments& source,
                                                    const QVariant& log, double now, int limit) {
    QHash<QString, Entry> found;
    // Merges one use into found. The date only ever rises, while a confirming source replaces the
    // application whatever its date; one that does not confirm only fills a gap. Once confirmed,
    // an entry stays so.
    const auto add = [&](const QString& path, double date, const std::optional<QString>& app,
                         bool confirming) {
        if (!isWanted(places, path, source))
            return;
        const auto it = found.find(path);
        if (it == found.end()) {
            found.insert(path, Entry{path, date, app, confirming});
            return;
        }
        if (date > it->date)
            it->date = date;
        if (app && (confirming || !it->openWith))
            it->openWith = app;
        it->confirmed = it->confirmed || confirming;
    };

    for (const platform::RecentDocument& doc : source.usedRecently())
        if (doc.date)
            add(doc.path, *doc.date, std::nullopt, false);

    // The applications' lists, oldest use first, so that of two
    // applications that used one document the later one names it.
    struct Use {
        QString path;
        double date;
        std::optional<QString> app;
    };
    std::vector<Use> uses;
    for (const platform::RecentList& list : source.applicationLists()) {
        const size_t count = std::min(list.documents.size(), size_t(listLimit));
        for (size_t i = 0; i < count; ++i) {
            const platform::RecentDocument& doc = list.documents[i];
            std::optional<double> date = doc.date;
            if (!date)
                date = lastDate(doc.path, source);
            // A document with no known date is placed by its position, one step of thirty days per
            // place: the third in its list (i = 2) is dated now minus 90 days, which keeps the
            // list's own order.
            uses.push_back({doc.path, date.value_or(now - double(i + 1) * thirtyDays), list.app});
        }
    }
    // Being stable, the sort leaves uses with equal dates in the order of the lists, so the later
    // list names the application.
    std::stable_sort(uses.begin(), uses.end(),
                     [](const Use& a, const Use& b) { return a.date < b.date; });
    for (const Use& use : uses)
        add(use.path, use.date, use.app, true);

    for (const platform::RecentList& list : source.officeLists())
        for (const platform::RecentDocument& doc : list.documents) {
            std::optional<double> date = doc.date;
            if (!date)
                date = lastDate(doc.path, source);
            // With no position-based guess here, an undated document sinks to the end, unless
            // another source gives it a later date.
            add(doc.path, date.value_or(distantPast), list.app, true);
        }

    // Added last, so an application named in the program's own log overrides the one named by any
    // other list, even when the log's date is older.
    for (const Entry& e : fromLog(log))
        add(e.path, e.date, e.openWith, true);

    std::vector<Entry> entries;
    entries.reserve(size_t(found.size()));
    // exists follows links and is false for one whose target is gone; the second test keeps such a
    // link.
    for (Entry& e : found)
        if (QFileInfo::exists(e.path) || QFileInfo(e.path).isSymLink())
            entries.push_back(std::move(e));
    // The hash has no fixed order, so equal dates are settled by path. Without that, two gathers
    // of the same documents could differ and look like a change.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.date != b.date ? a.date > b.date : a.path < b.path;
    });
    if (int(entries.size()) > limit)
        entries.resize(size_t(std::max(0, limit)));

    std::vector<Entry> kept;
    kept.reserve(entries.size());
    for (Entry& e : entries) {
        if (!e.openWith)
            e.openWith = source.defaultApplication(e.path);
        // An unconfirmed entry comes only from the desktop's general record. It needs a default
        // application, and its extension must be among that application's own kinds, unless none
        // of those are known.
        if (!e.confirmed) {
            if (!e.openWith)
                continue;
            const QSet<QString> extensions = documentExtensions(*e.openWith, source);
            if (!extensions.isEmpty() && !extensions.contains(lowerExtension(e.path)))
                continue;
        }
        kept.push_back(std::move(e));
    }
    return kept;
}

std::vector<RecentFiles::Entry> RecentFiles::files(const QString& forApp,
                                                   const std::vector<Entry>& in,
                                                   platform::RecentDocuments& source, int limit) {
    const QString app = standardised(forApp);
    const QSet<QString> extensions = documentExtensions(forApp, source);
    std::vector<Entry> out;
    for (const Entry& e : in) {
        if (int(out.size()) >= limit)
            break;
        // Both sides are cleaned, so a trailing slash or doubled separator does not hide a match.
        const bool byApp = e.openWith && standardised(*e.openWith) == app;
        // An entry belongs if a confirmed use names the application, or if its extension is one of
        // the application's own, whoever opened it. An unconfirmed match by application counts
        // only when the application has no known kinds.
        if ((e.confirmed && byApp) || extensions.contains(lowerExtension(e.path)) ||
            (extensions.isEmpty() && byApp))
            out.push_back(e);
    }
    return out;
}
