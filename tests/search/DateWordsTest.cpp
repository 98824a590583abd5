/*
 * Checks how date phrases typed into a file search, in English and French, turn into a since and
 * an until instant, and that the phrase itself drops out of the words searched for. Each row
 * carries its own time zone, locale, current instant and typed text. check() builds a FilterClock
 * from the first three, so the machine's own date, zone and language play no part, and compares
 * the result of SearchPart::searchFilter with the row. Expected instants are written in UTC
 * although ranges begin at local midnight, which is why few of them fall on 00:00.
 */
#include "search/SearchPart.h"
#include "support/FakeDrives.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Gives seconds since the epoch, or nothing for a null pointer, so that a row's nullptr compares
// equal to an absent bound.
std::optional<double> utc(const char* iso) {
    if (!iso)
        return std::nullopt;
    QDateTime at = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    // The strings carry no zone, so fromString reads them as local time. Setting the spec keeps
    // the digits and relabels them as UTC; without it the expected values would shift with the
    // zone of the machine running the test.
    at.setTimeSpec(Qt::UTC);
    return double(at.toSecsSinceEpoch());
}

// One typed phrase and the range it must give. Ranges of finished days, weeks, months and years
// end where the next one begins: in the Paris en_US rows last week ends at 2024-03-30T23:00,
// exactly where this week starts.
struct Case {
    const char* zone;
    const char* locale;
    const char* now; // UTC
    // UTF-16, so that accents and the curly apostrophe U+2019 reach the parser intact.
    const char16_t* text;
    const char* since; // UTC; nullptr: absent
    // Null for periods still running, such as today or this month. A typed year has both ends,
    // even after "since" or when it has yet to begin.
    const char* until;
};

void check(const Case& c) {
    // The current instant is dereferenced unchecked, so a row must always give one.
    const FilterClock clock{*utc(c.now), QString::fromLatin1(c.zone),
                            QString::fromLatin1(c.locale)};
    const QString text = QString::fromUtf16(c.text);
    // The test's own drives, installed in the record.
    const SearchFilter f =
        SearchPart::searchFilter(text, clock, platform::Places::of(platform::services::current()),
                                 platform::Drives::of(platform::services::current()));
    // The rows share the expectations below, so a failure can only be told apart by this trace.
    SCOPED_TRACE(std::string(c.zone) + " " + c.locale + " " + c.now + " " + text.toStdString());
    // Joining words such as "from", "depuis" or "d'" must go together with the date words, or they
    // would be searched for as part of a name.
    EXPECT_EQ(f.core, QStringLiteral("notes"));
    // Compares optionals: a bound of zero would not pass for an absent one.
    EXPECT_EQ(f.since, utc(c.since));
    EXPECT_EQ(f.until, utc(c.until));
}

// A day, a week, a month and a year start at local midnight, in the user's
// time zone, with the week starting on the locale's first weekday (Sunday in
// en_US, Monday in fr_FR).
TEST(DateWords, rangesFollowTheZoneAndTheFirstWeekday) {
    test::FakeDrives noDrives;
    // Offsets are taken at each midnight, not at the current instant. In Paris 31 March 2024
    // begins at UTC+1 (30 March 23:00 UTC) and 1 April at UTC+2 (31 March 22:00 UTC), so "hier"
    // spans 23 hours. The same happens in New York on 10 March, from 05:00 to 04:00 UTC the next
    // day. Subtracting 24 hours from today's midnight would miss both by an hour.
    const Case cases[] = {
        // Paris, Monday 1 April 2024 10:00, the day after clocks went forward.
        {"Europe/Paris", "fr_FR", "2024-04-01T08:00", u"notes de cette semaine", "2024-03-31T22:00",
         nullptr},
        {"Europe/Paris", "fr_FR", "2024-04-01T08:00", u"notes depuis la semaine dernière",
         "2024-03-24T23:00", "2024-03-31T22:00"},
        {"Europe/Paris", "fr_FR", "2024-04-01T08:00", u"notes d'hier", "2024-03-30T23:00",
         "2024-03-31T22:00"},
        {"Europe/Paris", "fr_FR", "2024-04-01T08:00", u"notes d\u2019aujourd\u2019hui",
         "2024-03-31T22:00", nullptr},
        {"Europe/Paris", "en_US", "2024-04-01T08:00", u"notes from this week", "2024-03-30T23:00",
         nullptr},
        {"Europe/Paris", "en_US", "2024-04-01T08:00", u"notes from last week", "2024-03-23T23:00",
         "2024-03-30T23:00"},
        // New York, Monday 11 March 2024 10:00, the day after clocks went forward.
        {"America/New_York", "en_US", "2024-03-11T14:00", u"notes from today", "2024-03-11T04:00",
         nullptr},
        {"America/New_York", "en_US", "2024-03-11T14:00", u"notes from yesterday",
         "2024-03-10T05:00", "2024-03-11T04:00"},
        {"America/New_York", "en_US", "2024-03-11T14:00", u"notes from this week",
         "2024-03-10T05:00", nullptr},
        {"America/New_York", "en_US", "2024-03-11T14:00", u"notes from last week",
         "2024-03-03T05:00", "2024-03-10T05:00"},
        {"America/New_York", "fr_FR", "2024-03-11T14:00", u"notes depuis cette semaine",
         "2024-03-11T04:00", nullptr},
        {"America/New_York", "fr_FR", "2024-03-11T14:00", u"notes depuis semaine dernière",
         "2024-03-04T05:00", "2024-03-11T04:00"},
        // New Year's Eve, 23:30 in Paris.
        {"Europe/Paris", "en_US", "2024-12-31T22:30", u"notes from today", "2024-12-30T23:00",
         nullptr},
        {"Europe/Paris", "en_US", "2024-12-31T22:30", u"notes from this week", "2024-12-28T23:00",
         nullptr},
        {"Europe/Paris", "fr_FR", "2024-12-31T22:30", u"notes de cette semaine", "2024-12-29T23:00",
         nullptr},
        {"Europe/Paris", "en_US", "2024-12-31T22:30", u"notes from this month", "2024-11-30T23:00",
         nullptr},
        {"Europe/Paris", "fr_FR", "2024-12-31T22:30", u"notes du mois dernier", "2024-10-31T23:00",
         "2024-11-30T23:00"},
        {"Europe/Paris", "fr_FR", "2024-12-31T22:30", u"notes de cette année", "2023-12-31T23:00",
         nullptr},
        {"Europe/Paris", "en_US", "2024-12-31T22:30", u"notes from last year", "2022-12-31T23:00",
         "2023-12-31T23:00"},
        // New Year's Eve, 23:30 in New York: already 2025 in UTC, still 2024 here.
        {"America/New_York", "en_US", "2025-01-01T04:30", u"notes from this year",
         "2024-01-01T05:00", nullptr},
        {"America/New_York", "en_US", "2025-01-01T04:30", u"notes from last year",
         "2023-01-01T05:00", "2024-01-01T05:00"},
        {"America/New_York", "en_US", "2025-01-01T04:30", u"notes from today", "2024-12-31T05:00",
         nullptr},
        {"America/New_York", "en_US", "2025-01-01T04:30", u"notes from 2025", "2025-01-01T05:00",
         "2026-01-01T05:00"},
        // 29 February and the day after.
        {"Europe/Paris", "en_US", "2024-02-29T12:00", u"notes from yesterday", "2024-02-27T23:00",
         "2024-02-28T23:00"},
        {"Europe/Paris", "en_US", "2024-02-29T12:00", u"notes from this month", "2024-01-31T23:00",
         nullptr},
        {"Europe/Paris", "en_US", "2024-02-29T12:00", u"notes from last month", "2023-12-31T23:00",
         "2024-01-31T23:00"},
        {"Europe/Paris", "en_US", "2024-02-29T12:00", u"notes from last year", "2022-12-31T23:00",
         "2023-12-31T23:00"},
        {"Europe/Paris", "fr_FR", "2024-03-01T10:00", u"notes d'hier", "2024-02-28T23:00",
         "2024-02-29T23:00"},
        {"Europe/Paris", "fr_FR", "2024-03-01T10:00", u"notes du mois dernier", "2024-01-31T23:00",
         "2024-02-29T23:00"},
        {"America/New_York", "en_US", "2024-02-29T12:00", u"notes since 2024", "2024-01-01T05:00",
         "2025-01-01T05:00"},
        // The year rule: 1990 to 2100, local midnight on 1 January.
        {"Europe/Paris", "fr_FR", "2024-02-29T12:00", u"notes en 1990", "1989-12-31T23:00",
         "1990-12-31T23:00"},
        {"Europe/Paris", "fr_FR", "2024-02-29T12:00", u"notes modifiées 2100", "2099-12-31T23:00",
         "2100-12-31T23:00"},
    };
    for (const Case& c : cases)
        check(c);
}

// A typed year is Gregorian whatever calendar the user keeps; the other
// rules keep the user's calendar (the Persian year begins in March).
TEST(DateWords, theYearRuleIsGregorianInEveryCalendar) {
    test::FakeDrives noDrives;
    // Tehran shows both rules: 2023 begins on 1 January at UTC+3:30, which is 20:30 UTC the
    // evening before, while "this year" begins on 20 March 2024. Bangkok's calendar numbers its
    // years differently but also starts them on 1 January, so there "this year" gives the
    // Gregorian start.
    const Case cases[] = {
        {"Asia/Bangkok", "th_TH", "2024-06-15T05:00", u"notes from 2023", "2022-12-31T17:00",
         "2023-12-31T17:00"},
        {"Asia/Riyadh", "ar_SA", "2024-06-15T05:00", u"notes from 2023", "2022-12-31T21:00",
         "2023-12-31T21:00"},
        {"Asia/Tehran", "fa_IR", "2024-06-15T05:00", u"notes from 2023", "2022-12-31T20:30",
         "2023-12-31T20:30"},
        {"Asia/Tehran", "fa_IR", "2024-06-15T05:00", u"notes from this year", "2024-03-19T20:30",
         nullptr},
        {"Asia/Bangkok", "th_TH", "2024-06-15T05:00", u"notes from this year", "2023-12-31T17:00",
         nullptr},
    };
    for (const Case& c : cases)
        check(c);
}

} // namespace
