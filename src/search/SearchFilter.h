#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
struct Places;
struct Services;
} // namespace platform

// What a typed file search asks for beyond its name words: kinds of file (as
// extensions), a range of modification dates and the place to look in. Made
// only by the parser; the searches read it.
struct SearchFilter {
    // The name words left once the place, date and kind words are cut out;
    // lower case; may be empty.
    QString core{};
    // Extensions without the dot, lower case; empty means any kind.
    QSet<QString> extensions{};
    // Seconds since 1970: the earliest modification allowed (inclusive) and
    // the first one no longer allowed (exclusive).
    std::optional<double> since{};
    std::optional<double> until{};
    // The drive or folder the search keeps to; "/" is the start-up disk.
    std::optional<QString> drivePath{};
    // Further folders that count as that place (with a drivePath other than "/").
    QStringList alsoIn{};

    bool isActive() const {
        return !extensions.isEmpty() || since || until || drivePath.has_value();
    }
    // Whether a found item passes: kind, then place (the start-up disk is
    // what lies under none of the volume roots of `places`), then (only when
    // a date bound exists) its content modification date. An item that
    // cannot be examined is dated the most distant past.
    bool allows(const platform::Places& places, const QString& path) const;

    bool operator==(const SearchFilter&) const = default;
};

// The moment and the calendar a parse reads dates with: now in seconds since
// 1970, an IANA time zone ("Europe/Paris") and a locale ("fr_FR"), whose
// calendar and first weekday the date words follow.
struct FilterClock {
    double now = 0;
    QString timeZone;
    QString locale;

    // The user's: now from the record's clock, the system's time zone and
    // the user's locale. Main thread, where the clock may be read.
    static FilterClock user(const platform::Services& services);
};
