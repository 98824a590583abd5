/*
 * Turns typed search text into a SearchFilter and tests paths against such a filter. Parsing peels
 * clauses off a lower-cased copy of the text: first the place, then a date after a connector, then
 * a kind word at the front, and what is left becomes the core. Each step works on what the step
 * before left over, so their order matters. allows() later joins the extension, place and date
 * conditions with "and", reading a file's date last, after the tests that need just the path.
 */
#include "platform/Drives.h"
#include "platform/FileFacts.h"
#include "platform/Mounts.h"
#include "platform/Places.h"
#include "platform/Scheduler.h"
#include "platform/TextRules.h"
#include "search/DateWords.h"
#include "search/PlaceWords.h"
#include "search/SearchPart.h"
#include "searchtext/SearchText.h"

#include <QFile>
#include <QLocale>
#include <climits>
#include <cstdlib>
#include <limits>

namespace {

QStringList words(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Tried in list order, and the first whose tail reads as a date wins, even if another stands
// further right. The blanks keep a connector from matching inside a longer word; the elided forms
// have none after the apostrophe.
const QStringList& dateConnectors() {
    static const QStringList list =
        words({" from ", " since ", " changed ", " modified ", " made ", " de ", " du ", " d'",
               " d\u2019", " depuis ", " en ", " modifiés ", " modifiées ", " modifié ",
               " modifiée ", " créés ", " créées ", " créé ", " créée "});
    return list;
}

// The closing blank keeps "with " from cutting into "without". Entries must be lower-case, like
// the query they are compared with.
const QStringList& namePrefixes() {
    static const QStringList list =
        words({"named ", "called ", "with ", "containing ", "about ", "nommés ", "nommées ",
               "nommé ", "nommée ", "appelés ", "appelées ", "appelé ", "appelée ", "avec ",
               "contenant ", "sur ", "à propos de "});
    return list;
}

// The path with its symbolic links resolved; nothing when a link cannot be
// followed (a loop among them).
std::optional<QString> resolvedPath(const QString& path) {
    // Given a null buffer, realpath allocates the result, so it must be freed here, after
    // decodeName has made its own copy. A missing path fails too and gives nullopt.
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real)
        return std::nullopt;
    const QString resolved = QFile::decodeName(real);
    std::free(real);
    return resolved;
}

// Lower-cased and without the dot: "/a/B.TXT" gives "txt", "x.tar.gz" gives "gz" and ".profile"
// gives "profile". Closing slashes go first, so a folder "/a/b.d/" gives "d".
QString filterExtensionOf(QStringView path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QStringView name = path.sliced(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.sliced(dot + 1).toString().toLower();
}

// The character after the prefix must be a slash, so "/data/doc" does not hold "/data/docs/x". The
// folder itself counts as inside. `folder` must come without a closing slash, or nothing below it
// matches.
bool underFolder(const QString& path, const QString& folder) {
    return path.startsWith(folder) && (path.size() == folder.size() || path[folder.size()] == u'/');
}

} // namespace

FilterClock FilterClock::user(const platform::Services& services) {
    return FilterClock{platform::Scheduler::of(services).wallClock(), QString(),
                       QLocale::system().name()};
}

bool SearchFilter::allows(const platform::Places& places, const QString& path) const {
    if (!extensions.isEmpty() && !extensions.contains(filterExtensionOf(path)))
        return false;
    if (drivePath) {
        // The place "/" does not mean everywhere: a path that starts with one of the volume roots
        // is refused.
        if (*drivePath == QLatin1String("/")) {
            for (const QString& root : places.volumeRoots) {
                if (path.startsWith(root))
                    return false;
            }
        } else {
            bool inside = underFolder(path, *drivePath);
            for (qsizetype i = 0; !inside && i < alsoIn.size(); ++i)
                inside = underFolder(path, alsoIn[i]);
            if (!inside)
                return false;
        }
    }
    if (since || until) {
        // A file without a date counts as infinitely old: any `since` refuses it, while `until`
        // alone lets it through. The range includes `since` and excludes `until`, so two adjoining
        // ranges never both take one file.
        const double date = platform::files::contentModified(path).value_or(
            -std::numeric_limits<double>::infinity());
        if (since && date < *since)
            return false;
        if (until && date >= *until)
            return false;
    }
    return true;
}

SearchFilter SearchPart::searchFilter(const QString& text) const {
    return searchFilter(text, FilterClock::user(m_services), platform::Places::of(m_services),
                        platform::Drives::of(m_services));
}

SearchFilter SearchPart::searchFilter(const QString& text, const FilterClock& clock,
                                      const platform::Places& places, platform::Drives& drives) {
    const QString query = text::trimmedBlanks(text).toString().toLower();
    SearchFilter filter{.core = query};
    // Quoted text is not parsed for clauses: the whole query stays the core.
    if (searchtext::unquoted(query))
        return filter;

    QString working = query;
    if (const auto clause = placewords::placeClause(places, drives, query)) {
        filter.drivePath = clause->path;
        if (clause->path != QLatin1String("/")) {
            // A folder on a network file system is taken as named: following
            // its links would wait on the server.
            if (!platform::mounts::MountTable::current().isOnNetworkMount(clause->path)) {
                // The path as named stays in drivePath and the resolved one is added beside it, so
                // allows() accepts files reported under either.
                const auto resolved = resolvedPath(clause->path);
                if (resolved && *resolved != clause->path)
                    filter.alsoIn.append(*resolved);
            }
            if (clause->path == places.desktopFolder && !places.cloudDesktop.isEmpty())
                filter.alsoIn.append(places.cloudDesktop);
            else if (clause->path == places.documentsFolder && !places.cloudDocuments.isEmpty())
                filter.alsoIn.append(places.cloudDocuments);
        }
        working = clause->name;
    }

    datewords::Reader dates(clock);
    for (const QString& connector : dateConnectors()) {
        // The last occurrence is taken, so earlier ones stay in the name: in "letters from home
        // from 2020" `at` is 17, and if "2020" reads as a date, "letters from home" is left.
        const qsizetype at = working.lastIndexOf(connector);
        if (at < 0)
            continue;
        const QStringView tail =
            text::trimmedBlanks(QStringView(working).sliced(at + connector.size()));
        auto range = dates.word(tail);
        if (!range)
            range = dates.year(tail);
        // A tail that is no date leaves the text untouched, connector included, and the next
        // connector is tried.
        if (!range)
            continue;
        filter.since = range->since;
        filter.until = range->until;
        working.truncate(at);
        break;
    }

    for (const KindRow& row : placewords::kindWords()) {
        const QString* matched = nullptr;
        for (const QString& word : row.words) {
            // The word must be the whole text or be followed by a blank: "photo" would match
            // "photo x" but not "photos". The first match ends the search, so the order of the
            // rows and their words decides.
            if (working == word || (working.startsWith(word) && working.size() > word.size() &&
                                    working[word.size()] == u' ')) {
                matched = &word;
                break;
            }
        }
        if (!matched)
            continue;
        QString rest = text::trimmedBlanks(QStringView(working).sliced(matched->size())).toString();
        // There is no break, so several prefixes can go in one pass, in list order: "named with
        // tax" becomes "tax", but "with named tax" becomes "named tax".
        for (const QString& prefix : namePrefixes()) {
            if (rest.startsWith(prefix))
                rest.remove(0, prefix.size());
        }
        filter.extensions = QSet<QString>(row.extensions.begin(), row.extensions.end());
        working = rest;
        break;
    }

    filter.core = text::trimmedBlanks(working).toString();
    return filter;
}
