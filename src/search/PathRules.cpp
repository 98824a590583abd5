#include "platform/Places.h"
#include "search/SearchPart.h"

namespace {

bool containsAny(QStringView text, const QStringList& fragments) {
    for (const QString& fragment : fragments) {
        if (text.contains(fragment))
            return true;
    }
    return false;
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

// Any component that begins with a dot: a hidden item or one inside one.
bool isHiddenPath(QStringView path) {
    return path.startsWith(u'.') || path.contains(QLatin1String("/."));
}

// The part of the last component after its last dot, lower-cased.
QString lowerExtension(QStringView path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QStringView name = path.sliced(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.sliced(dot + 1).toString().toLower();
}

} // namespace

bool SearchPart::isUsefulSpotlightResult(const QString& path) {
    const platform::Places& p = platform::Places::current();
    if (startsWithAny(path, p.volumeRoots))
        return !containsAny(path, p.driveUselessFragments);
    const QString bundleInside = p.applicationExtension + u'/';
    for (const QString& folder : p.systemApplicationFolders) {
        if (path.startsWith(folder))
            return !QStringView(path).sliced(folder.size()).contains(bundleInside);
    }
    if (!p.cloudMarker.isEmpty() && path.contains(p.cloudMarker))
        return !path.contains(bundleInside) && !isHiddenPath(path);
    if (underAny(path, p.uselessRoots))
        return false;
    return !containsAny(path, p.uselessFragments);
}

bool SearchPart::isSystemItem(const QString& path) {
    if (isHiddenPath(path))
        return true;
    const platform::Places& p = platform::Places::current();
    if (containsAny(path.toLower(), p.packageMarkers))
        return true;
    if (startsWithAny(path, p.systemApplicationFolders) ||
        startsWithAny(path, p.notSystemPrefixes))
        return false;
    if (underAny(path, p.systemRoots))
        return true;
    for (const QString& root : p.volumeRoots) {
        if (!path.startsWith(root))
            continue;
        // The drive's own folder, then what lies at its top.
        const auto parts = QStringView(path).sliced(root.size()).split(u'/', Qt::SkipEmptyParts);
        if (parts.size() >= 2 && p.driveSystemFolders.contains(parts[1]))
            return true;
        if (parts.size() >= 4 && parts[1] == p.driveHomesFolder &&
            parts[3] == p.driveHomeLibrary)
            return true;
        break;
    }
    return p.machineMadeExtensions.contains(lowerExtension(path));
}
