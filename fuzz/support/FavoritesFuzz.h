/*
 * Stops a fuzz run through `check` at the first folder that has no links, repeats a link, holds a
 * link without an http or https prefix in either letter case, or has a control character in one.
 */
#pragma once

// What the favourites readers promise of every folder they give.
#include "rows/Favorites.h"
#include "support/Fuzz.h"

#include <QSet>

namespace fuzz {

inline void checkFolders(const std::vector<FavoritesReading::FavoritesFolder>& folders) {
    for (const auto& folder : folders) {
        check(!folder.links.isEmpty(), "an empty folder was given");
        // The set drops exact duplicates only; links that differ in letter case count as two.
        check(QSet<QString>(folder.links.begin(), folder.links.end()).size() == folder.links.size(),
              "an address is listed twice in one folder");
        for (const QString& link : folder.links) {
            check(link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                      link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive),
                  "a folder holds something other than a web address");
            for (const QChar c : link)
                check(c.unicode() >= 0x20 && c.unicode() != 0x7f,
                      "an address holds a control character");
        }
    }
}

} // namespace fuzz
