/*
 * Turns a badge source's items into a lookup from cleaned entry path, or prefixed title, to label.
 * `read` trims each label and drops those isRealBadge refuses; an absolute path is preferred as
 * the key, and an item with neither path nor title is left out.
 */
#include "tiles/DockBadges.h"

#include "platform/Badges.h"
#include "platform/TextRules.h"

#include <QDir>

QHash<QString, QString> DockBadges::read(platform::BadgeSource& source) {
    QHash<QString, QString> map;
    for (const platform::BadgeItem& item : source.items()) {
        if (!item.label)
            continue;
        const QString label = trimmed(*item.label);
        if (!isRealBadge(label))
            continue;
        QString key;
        if (item.path && item.path->startsWith(u'/'))
            key = QDir::cleanPath(*item.path);
        else if (item.title)
            key = titlePrefix + *item.title;
        else
            continue;
        // A later item of the same application wins.
        map.insert(key, label);
    }
    return map;
}

QString DockBadges::trimmed(const QString& label) {
    return text::trimmedBlanks(label).toString();
}

bool DockBadges::isRealBadge(const QString& label) {
    // An empty label is kept, unlike a missing one, which `read` skips.
    if (label.isEmpty())
        return true;
    if (text::graphemeCount(label) > 6)
        return false;
    const QString lower = label.toLower();
    if (lower.startsWith(QLatin1String("com.")) || lower.contains(QLatin1String(".apple")))
        return false;
    // A dot is accepted only without letters: "1.5" passes, "v1.5" does not.
    if (label.contains(u'.')) {
        for (const char32_t c : label.toUcs4())
            if (QChar::isLetter(c))
                return false;
    }
    return true;
}
