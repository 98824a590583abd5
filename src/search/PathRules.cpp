#include "search/PathRules.h"

#include "platform/Places.h"

#include <algorithm>
#include <vector>

namespace {

// A list of path fragments, sorted by how each is found without a substring
// search, which the rules would otherwise make a few dozen times a path:
// "/name/" is a whole component, ".ext/" a component's extension, "/." a
// component that begins with a dot; anything else is a plain substring.
struct Fragments {
    QStringList source; // holds the list's shared data, so it cannot be another list's
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    std::vector<QString> names{};
    std::vector<QString> extensions{};
    bool dotComponent = false;
    QStringList others{};
    quint64 nameSizes = 0;
    quint64 extensionSizes = 0;

    static bool fits(quint64 sizes, qsizetype size) { return size >= 64 || (sizes >> size & 1); }
    void make(const QStringList& list, Qt::CaseSensitivity sensitivity) {
        *this = Fragments{.source = list, .cs = sensitivity};
        for (const QString& f : list) {
            const QStringView inner = QStringView(f).sliced(std::min<qsizetype>(1, f.size()));
            if (f == QLatin1String("/.")) {
                dotComponent = true;
            } else if (f.size() > 2 && f.startsWith(u'/') && f.endsWith(u'/') &&
                       !inner.chopped(1).contains(u'/')) {
                names.push_back(inner.chopped(1).toString());
                nameSizes |= f.size() - 2 < 64 ? quint64(1) << (f.size() - 2) : 0;
            } else if (f.size() > 2 && f.startsWith(u'.') && f.endsWith(u'/') &&
                       !inner.chopped(1).contains(u'/') && !inner.chopped(1).contains(u'.')) {
                extensions.push_back(inner.chopped(1).toString());
                extensionSizes |= f.size() - 2 < 64 ? quint64(1) << (f.size() - 2) : 0;
            } else {
                others << f;
            }
        }
        for (const QString& n : names)
            if (n.size() >= 64)
                nameSizes = ~quint64(0);
    }
    // `hidden`: a component that begins with a dot counts too, the first
    // one included.
    bool foundIn(QStringView path, bool hidden = false) const {
        qsizetype start = 0;
        for (;;) {
            const qsizetype slash = path.indexOf(u'/', start);
            const QStringView component =
                path.sliced(start, (slash < 0 ? path.size() : slash) - start);
            const bool afterSlash = start > 0;
            if ((hidden || (dotComponent && afterSlash)) && component.startsWith(u'.'))
                return true;
            if (slash < 0)
                break;
            if (afterSlash && fits(nameSizes, component.size())) {
                for (const QString& name : names) {
                    if (component.size() == name.size() && component.compare(name, cs) == 0)
                        return true;
                }
            }
            const qsizetype dot = component.lastIndexOf(u'.');
            if (dot >= 0 && fits(extensionSizes, component.size() - dot - 1)) {
                const QStringView extension = component.sliced(dot + 1);
                for (const QString& e : extensions) {
                    if (extension.size() == e.size() && extension.compare(e, cs) == 0)
                        return true;
                }
            }
            start = slash + 1;
        }
        for (const QString& other : others) {
            if (path.contains(other, cs))
                return true;
        }
        return false;
    }
};

// The sorted form of one of the record's lists, kept per thread while the
// record keeps that list.
const Fragments& fragments(const QStringList& list, Qt::CaseSensitivity cs, int slot) {
    thread_local Fragments kept[3];
    Fragments& f = kept[slot];
    if (f.source.constData() != list.constData() || f.source.size() != list.size() || f.cs != cs)
        f.make(list, cs);
    return f;
}

bool startsWithAny(QStringView text, const QStringList& prefixes) {
    for (const QString& prefix : prefixes) {
        if (!prefix.isEmpty() && text.startsWith(prefix))
            return true;
    }
    return false;
}

// Whether the path is one of the folders or lies inside one.
bool underAny(QStringView path, const QStringList& folders) {
    for (const QString& folder : folders) {
        if (path.startsWith(folder) &&
            (path.size() == folder.size() || path[folder.size()] == u'/'))
            return true;
    }
    return false;
}

// Whether the path lies in one of the system's folders. A home kept inside
// one (/var/home on some systems) still holds the user's own files: a folder
// that holds the home does not count for what lies in the home.
bool underSystemFolder(QStringView path, const QStringList& folders, const QString& home) {
    if (!underAny(path, folders))
        return false;
    if (home.isEmpty() || home == u"/" || !underAny(path, {home}))
        return true;
    for (const QString& folder : folders) {
        if (underAny(path, {folder}) && !underAny(home, {folder}))
            return true;
    }
    return false;
}

// Any component that begins with a dot: a hidden item or one inside one.
bool isHiddenPath(QStringView path) {
    if (path.startsWith(u'.'))
        return true;
    const QChar* c = path.data();
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        if (c[i] == u'/' && c[i + 1] == u'.')
            return true;
    }
    return false;
}

// The part of the last component after its last dot; empty when there is none.
QStringView extensionOf(QStringView path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QStringView name = path.sliced(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : name.sliced(dot + 1);
}

bool isOneOf(QStringView word, const QStringList& list, Qt::CaseSensitivity cs) {
    for (const QString& entry : list) {
        if (entry.size() == word.size() && word.compare(entry, cs) == 0)
            return true;
    }
    return false;
}

} // namespace

bool pathrules::isUsefulSpotlightResult(const platform::Places& p, const QString& path) {
    if (startsWithAny(path, p.volumeRoots))
        return !fragments(p.driveUselessFragments, Qt::CaseSensitive, 0).foundIn(path);
    for (const QString& folder : p.systemApplicationFolders) {
        if (path.startsWith(folder))
            return !QStringView(path).sliced(folder.size()).contains(p.applicationExtension + u'/');
    }
    if (!p.cloudMarker.isEmpty() && path.contains(p.cloudMarker))
        return !path.contains(p.applicationExtension + u'/') && !isHiddenPath(path);
    if (underSystemFolder(path, p.uselessRoots, p.home))
        return false;
    return !fragments(p.uselessFragments, Qt::CaseSensitive, 1).foundIn(path);
}

bool pathrules::isSystemItem(const platform::Places& p, const QString& path) {
    // Hidden items and the insides of packages, in one pass over the path.
    if (fragments(p.packageMarkers, Qt::CaseInsensitive, 2).foundIn(path, true))
        return true;
    if (startsWithAny(path, p.systemApplicationFolders) || startsWithAny(path, p.notSystemPrefixes))
        return false;
    if (underSystemFolder(path, p.systemRoots, p.home))
        return true;
    for (const QString& root : p.volumeRoots) {
        if (!path.startsWith(root))
            continue;
        // The drive's own folder, then what lies at its top.
        const auto parts = QStringView(path).sliced(root.size()).split(u'/', Qt::SkipEmptyParts);
        if (parts.size() >= 2 && isOneOf(parts[1], p.driveSystemFolders, Qt::CaseSensitive))
            return true;
        if (parts.size() >= 4 && parts[1] == p.driveHomesFolder && parts[3] == p.driveHomeLibrary)
            return true;
        break;
    }
    const QStringView extension = extensionOf(path);
    return !extension.isEmpty() && isOneOf(extension, p.machineMadeExtensions, Qt::CaseInsensitive);
}
