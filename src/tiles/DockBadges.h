#pragma once

#include "platform/Badges.h"

#include <QHash>
#include <QString>

// The badge labels the desktop's dock shows on its items, keyed so that the
// tiles of the same applications find them: an item's cleaned entry path,
// else "title:" and its title. Keeps no state; `read` runs off the main
// thread and touches nothing of the program.
struct DockBadges {
    static QHash<QString, QString> read(platform::BadgeSource& source);
    // Whether a trimmed status label counts as a badge (a short count or
    // mark, not an identifier or a version).
    static bool isRealBadge(const QString& label);
    // A label without the blanks around it (line breaks stay).
    static QString trimmed(const QString& label);
    static inline const QString titlePrefix = QStringLiteral("title:");
};
