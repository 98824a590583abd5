/*
 * Turns the raw paths of a search into the short, ordered list to show. System items and items
 * inside another found folder are dropped, the rest are scored by name, and matching drives join
 * them unless only files are wanted. A first sort decides which results survive the limit; dates
 * are then read for those alone and order the results of equal score.
 */
#include "platform/FileFacts.h"
#include "search/PathRules.h"
#include "search/PlaceWords.h"
#include "search/SearchPart.h"

#include <QSet>
#include <algorithm>
#include <limits>

namespace {

struct Scored {
    QString path;
    int score = 0;
    double date = 0;
};

// 4: the stem (or the name) is the query; 3: the stem begins with it; 2: the
// stem holds it; 1: the name holds every word; 0: no match.
int score(QStringView name, QStringView stem, const QString& query, const QStringList& words) {
    // For the query "report", "report.pdf" gives 4, "report 2024.pdf" 3 and "my report.pdf" 2. The
    // query "report pdf" gives "report.pdf" 1, because single words may also match the extension.
    if (stem == query || name == query)
        return 4;
    if (stem.startsWith(query))
        return 3;
    if (stem.contains(query))
        return 2;
    for (const QString& word : words) {
        if (!name.contains(word))
            return 0;
    }
    return 1;
}

QStringView lastComponent(QStringView path) {
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

// The name without its extension; a name whose only dot leads keeps it.
QStringView stemOf(QStringView name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.first(dot) : name;
}

} // namespace

QStringList SearchPart::rankFound(const platform::Places& places, platform::Drives& drives,
                                  const QStringList& candidates, const QStringList& words,
                                  FindKind kind, bool hideSystem) {
    QStringList kept;
    kept.reserve(candidates.size());
    for (const QString& path : candidates) {
        if (!hideSystem || !pathrules::isSystemItem(places, path))
            kept.append(path);
    }

    // Items inside another found folder go: their folder stands for them.
    QSet<QStringView> found;
    // The set holds views into the strings of kept, which must stay unchanged while it is in use.
    found.reserve(kept.size());
    for (const QString& path : kept)
        found.insert(path);
    const QString query = words.join(u' ');
    std::vector<Scored> scored;
    QSet<QStringView> scoredPaths;
    for (const QString& path : kept) {
        QStringView folder(path);
        bool inside = false;
        // Walks up the parents: /home/u/docs/a.txt tests /home/u/docs, /home/u and /home. The root
        // is not tested, so finding "/" does not swallow every other result. A found folder counts
        // even if its own name then scores 0.
        for (;;) {
            const qsizetype slash = folder.lastIndexOf(u'/');
            if (slash < 0)
                break;
            folder = folder.first(slash);
            if (folder.size() < 2)
                break;
            if (found.contains(folder)) {
                inside = true;
                break;
            }
        }
        if (inside)
            continue;
        const QString name = lastComponent(path).toString().toLower();
        const int s = score(name, stemOf(name), query, words);
        if (s > 0) {
            scored.push_back({path, s});
            scoredPaths.insert(path);
        }
    }

    if (kind != FindKind::files) {
        for (const Drive& drive : placewords::mountedDrives(places, drives)) {
            if (scoredPaths.contains(drive.path))
                continue;
            const QString name = drive.name.toLower();
            // The label is passed as name and stem alike, since a dot in it starts no extension.
            // The extra point puts a drive above a file that matches equally well, so an exact
            // label gets 5.
            if (const int s = score(name, name, query, words); s > 0)
                scored.push_back({drive.path, s + 1});
        }
    }

    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.path.size() < b.path.size();
    });
    if (qsizetype(scored.size()) > foundLimit)
        scored.resize(size_t(foundLimit));
    // An item without a readable date gets minus infinity and comes last among its equals.
    for (Scored& s : scored)
        s.date = platform::files::contentModified(s.path).value_or(
            -std::numeric_limits<double>::infinity());
    // The sort is stable, so equal scores and dates keep the shorter path first.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.date > b.date;
    });
    QStringList out;
    out.reserve(qsizetype(scored.size()));
    for (const Scored& s : scored)
        out.append(s.path);
    return out;
}
