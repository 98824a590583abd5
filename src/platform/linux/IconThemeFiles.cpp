/*
 * Finds the file of a themed icon by name and size without Qt's theme loader. A search goes
 * through the preferred themes in order, each followed depth first by those it inherits, then
 * hicolor, and last the plain pixmap folders. The first use of a theme parses its index.theme and
 * lists its folders' files into a cache that stays for the process, so later searches of themes
 * compare names in memory. The cache is shared by all threads and is touched only under
 * themesMutex, which is held for the whole themed part of a search, disk reads included.
 */
#include "platform/linux/IconThemeFiles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace platform::xdg {

namespace {

// In order of preference: where a folder holds an icon in several formats, the PNG wins.
const char* const extensions[] = {".png", ".svg", ".xpm"};

// A folder of a theme on disk, with the files it holds.
struct IconFolder {
    IconThemeFolder sizes;
    QString path;
    QSet<QString> names;

    // Asks the names read at load time, not the disk. Empty when the folder lacks the icon.
    QString file(const QString& name) const {
        for (const char* extension : extensions)
            if (const QString file = name + QLatin1String(extension); names.contains(file))
                return path + u'/' + file;
        return {};
    }
};

struct Theme {
    QStringList inherits;
    std::vector<IconFolder> folders;
};

// The first base folder with a readable index decides the sizes and parents. Folders are stored
// base by base, each in the index's order, so for equal matches an earlier base folder wins. A
// theme without an index comes back empty.
Theme loadTheme(const QStringList& themePaths, const QString& name) {
    Theme theme;
    for (const QString& base : themePaths) {
        QFile file(base + u'/' + name + QStringLiteral("/index.theme"));
        // An index is some kilobytes; one far larger is no theme's.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
            continue;
        const IconThemeIndex index = parseIconThemeIndex(file.readAll());
        theme.inherits = index.inherits;
        // The index's folders, looked for in every base folder that holds the theme.
        for (const QString& other : themePaths)
            for (const IconThemeFolder& sizes : index.folders) {
                IconFolder f{sizes, other + u'/' + name + u'/' + sizes.name, {}};
                // A folder that does not exist lists nothing as well, so both cases are dropped
                // and later searches skip them.
                const QStringList files = QDir(f.path).entryList(QDir::Files);
                if (files.isEmpty())
                    continue;
                f.names = QSet<QString>(files.begin(), files.end());
                theme.folders.push_back(std::move(f));
            }
        break;
    }
    return theme;
}

// Themes once read, by their search folders and name.
QMutex themesMutex;
// Call with themesMutex held, and keep it while using the returned reference.
QHash<QString, std::shared_ptr<const Theme>>& themes() {
    static QHash<QString, std::shared_ptr<const Theme>> known;
    return known;
}

// A theme found nowhere is kept too, as an empty one, so its folders are not searched again. The
// result is a shared pointer because looking up a parent theme may insert into the hash and move
// its entries while the child is still in use.
std::shared_ptr<const Theme> themeNamed(const QStringList& themePaths, const QString& name) {
    const QString key = themePaths.join(u'\n') + u'\t' + name;
    auto& known = themes();
    auto it = known.find(key);
    if (it == known.end())
        it = known.insert(key, std::make_shared<const Theme>(loadTheme(themePaths, name)));
    return *it;
}

// The theme's own nearest file; none found there, nothing.
QString lookIn(const Theme& theme, const QString& name, int pixels) {
    // An exact match in any folder comes before the nearest one; the first such folder in order
    // wins.
    for (const IconFolder& f : theme.folders)
        if (f.sizes.matches(pixels))
            if (QString file = f.file(name); !file.isEmpty())
                return file;
    QString closest;
    int best = INT_MAX;
    for (const IconFolder& f : theme.folders) {
        const int distance = f.sizes.distance(pixels);
        // Of folders as near, the larger pictures scale down more cleanly.
        if (distance > best)
            continue;
        if (QString file = f.file(name); !file.isEmpty()) {
            // On a tie, a folder with a larger size replaces the earlier find. For 32 pixels,
            // fixed folders of 24 and 40 are both 8 away, and 40 wins whichever comes first.
            if (distance < best || f.sizes.size > pixels) {
                best = distance;
                closest = file;
            }
        }
    }
    return closest;
}

QString findInTheme(const QStringList& themePaths, const QString& theme, const QString& name,
                    int pixels, QSet<QString>& visited) {
    // A theme is a folder's name, never a path.
    if (theme.isEmpty() || theme.contains(u'/') || theme == QLatin1String("..") ||
        visited.contains(theme))
        return {};
    // Marked before the parents are followed, so themes that inherit each other end the recursion
    // instead of looping. The set is shared by the whole search, so a theme reached by two ways is
    // read through once.
    visited.insert(theme);
    const std::shared_ptr<const Theme> found = themeNamed(themePaths, theme);
    if (QString file = lookIn(*found, name, pixels); !file.isEmpty())
        return file;
    for (const QString& parent : found->inherits)
        if (QString file = findInTheme(themePaths, parent, name, pixels, visited); !file.isEmpty())
            return file;
    return {};
}

} // namespace

bool IconThemeFolder::matches(int pixels) const {
    return distance(pixels) == 0;
}

// Pixels between the wanted size and the nearest size the folder serves, 0 inside its range. A
// threshold folder of size 48 and threshold 2 serves 46 to 50, so 48 gives 0 and 32 gives 14.
int IconThemeFolder::distance(int pixels) const {
    // Computed in 64 bits because the sizes come from a file and their sums could overflow an int.
    // An inverted range gives INT_MAX, and real distances stop one below it.
    const auto outside = [pixels](qint64 low, qint64 high) {
        if (low > high)
            return INT_MAX;
        return int(std::min<qint64>(pixels < low    ? low - pixels
                                    : pixels > high ? pixels - high
                                                    : 0,
                                    INT_MAX - 1));
    };
    switch (kind) {
    case Kind::fixed:
        return outside(size, size);
    case Kind::scalable:
        return outside(minSize, maxSize);
    case Kind::threshold:
        return outside(qint64(size) - threshold, qint64(size) + threshold);
    }
    return INT_MAX;
}

// Reads all groups first, since the folder list may stand before the groups it names. A key given
// twice in a group keeps its last value.
IconThemeIndex parseIconThemeIndex(const QByteArray& text) {
    // group -> key -> value
    QHash<QString, QHash<QString, QString>> groups;
    QString group;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        // Split at the first equals sign, so a value may contain more of them; a line without a
        // key is ignored.
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    const auto listOf = [](const QString& value) {
        QStringList items = value.split(u',', Qt::SkipEmptyParts);
        for (QString& item : items)
            item = item.trimmed();
        // Items of blanks alone become empty only after trimming: "a, ,b" gives a and b.
        items.removeAll(QString());
        return items;
    };
    const auto& head = groups.value(QStringLiteral("Icon Theme"));
    IconThemeIndex index;
    index.inherits = listOf(head.value(QStringLiteral("Inherits")));
    for (const QString& name : listOf(head.value(QStringLiteral("Directories")))) {
        const QStringList parts = name.split(u'/');
        // The test is on whole path parts: "48x48/apps" passes, "apps/../../x" does not.
        if (name.startsWith(u'/') || parts.contains(QStringLiteral("..")))
            continue;
        const auto& keys = groups.value(name);
        // A folder without the key counts as scale 1; other scales are left out.
        if (keys.value(QStringLiteral("Scale"), QStringLiteral("1")) != u'1')
            continue;
        IconThemeFolder f;
        f.name = name;
        // A key that is absent or not a number gives the fallback.
        const auto number = [&keys](const char* key, int otherwise) {
            bool ok = false;
            const int n = keys.value(QLatin1String(key)).toInt(&ok);
            return ok ? n : otherwise;
        };
        f.size = number("Size", 0);
        const QString type = keys.value(QStringLiteral("Type"));
        f.kind = type == QLatin1String("Fixed")      ? IconThemeFolder::Kind::fixed
                 : type == QLatin1String("Scalable") ? IconThemeFolder::Kind::scalable
                                                     : IconThemeFolder::Kind::threshold;
        // Read after `size`, which stands in for a limit not given: Size=48 alone serves 48 to 48.
        f.minSize = number("MinSize", f.size);
        f.maxSize = number("MaxSize", f.size);
        f.threshold = number("Threshold", 2);
        index.folders.push_back(std::move(f));
    }
    return index;
}

QString findThemeIconFile(const IconThemeSearch& search, const QString& name, int pixels) {
    // A slash could lead the paths built below out of the searched folders.
    if (name.isEmpty() || name.contains(u'/'))
        return {};
    {
        const QMutexLocker lock(&themesMutex);
        QSet<QString> visited;
        // Themes come before sizes: a poor fit in the first theme beats an exact one in the next.
        // If hicolor was already visited as a parent, its turn here ends at once.
        for (const QString& theme : search.themes + QStringList{QStringLiteral("hicolor")})
            if (QString file = findInTheme(search.themePaths, theme, name, pixels, visited);
                !file.isEmpty())
                return file;
    }
    // Done without the lock, as it uses no cached data; these folders are checked on disk each
    // time, and `pixels` plays no part.
    for (const QString& folder : search.pixmapFolders)
        for (const char* extension : extensions)
            if (const QString file = folder + u'/' + name + QLatin1String(extension);
                QFile::exists(file))
                return file;
    return {};
}

} // namespace platform::xdg
