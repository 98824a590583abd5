/*
 * Turns the tail of a date clause into a pair of bounds in seconds, either from a fixed list of
 * English and French words or from a four-digit year. Words are worked out in the calendar of the
 * clock's locale, which is made at the first match and kept by the reader; years use a Gregorian
 * calendar made for the call. An absent result means the tail is no date, while a range with both
 * bounds absent means it is one but could not be worked out.
 */
#include "search/DateWords.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace datewords {

namespace {

enum class Rule { today, yesterday, thisWeek, lastWeek, thisMonth, lastMonth, thisYear, lastYear };

struct DateWord {
    const char* word;
    Rule rule;
};

// Tried in this order; the first equal word decides.
constexpr DateWord dateWords[] = {
    {"today", Rule::today},
    {"yesterday", Rule::yesterday},
    {"this week", Rule::thisWeek},
    {"last week", Rule::lastWeek},
    {"this month", Rule::thisMonth},
    {"last month", Rule::lastMonth},
    {"this year", Rule::thisYear},
    {"cette année", Rule::thisYear},
    {"last year", Rule::lastYear},
    {"aujourd'hui", Rule::today},
    {"aujourd\u2019hui", Rule::today},
    {"hier", Rule::yesterday},
    {"cette semaine", Rule::thisWeek},
    {"la semaine dernière", Rule::lastWeek},
    {"semaine dernière", Rule::lastWeek},
    {"ce mois-ci", Rule::thisMonth},
    {"ce mois", Rule::thisMonth},
    {"le mois dernier", Rule::lastMonth},
    {"mois dernier", Rule::lastMonth},
    {"l'année dernière", Rule::lastYear},
    {"l\u2019année dernière", Rule::lastYear},
    {"année dernière", Rule::lastYear},
};

// The caller takes ownership; both callers hand the zone straight to an ICU calendar, which adopts
// it. ICU answers an unknown id with a zone that behaves as GMT, not with null.
icu::TimeZone* zoneFor(const QString& id) {
    if (id.isEmpty())
        return icu::TimeZone::createDefault();
    return icu::TimeZone::createTimeZone(
        icu::UnicodeString(reinterpret_cast<const UChar*>(id.utf16()), int32_t(id.size())));
}

using Calendar = std::unique_ptr<icu::Calendar>;

// The start of the day the calendar stands at.
std::optional<double> startOfDay(icu::Calendar& cal) {
    // Changes the calendar it is given, so startOf passes a copy.
    cal.set(UCAL_HOUR_OF_DAY, 0);
    cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    cal.set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate at = cal.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // ICU counts in milliseconds, the ranges in seconds.
    return at / 1000.0;
}

// The start of the day, week, month or year holding the calendar's moment,
// moved by `step` of those units (0 for the current one).
std::optional<double> startOf(const icu::Calendar& base, UCalendarDateFields unit, int step) {
    Calendar cal(base.clone());
    if (!cal)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Back to the first day of the unit by whole days, so that no field of
    // the calendar is set out of turn.
    int32_t back = 0;
    if (unit == UCAL_WEEK_OF_YEAR) {
        const int32_t weekday = cal->get(UCAL_DAY_OF_WEEK, status);
        // Days since the week began, kept from going negative by the + 7. With Monday (2) as first
        // day, Wednesday gives (4 - 2 + 7) % 7 = 2 and Sunday gives (1 - 2 + 7) % 7 = 6.
        back = (weekday - int32_t(cal->getFirstDayOfWeek(status)) + 7) % 7;
    } else if (unit == UCAL_MONTH) {
        back = cal->get(UCAL_DAY_OF_MONTH, status) - 1;
    } else if (unit == UCAL_YEAR) {
        back = cal->get(UCAL_DAY_OF_YEAR, status) - 1;
    }
    if (back != 0)
        cal->add(UCAL_DATE, -back, status);
    // The step comes after the move back, because a month step from a late day is pinned to the
    // end of a shorter month. 31 March goes back 30 days to 1 March, then to 1 February; stepping
    // first would give 28 February and then 29 January.
    if (step != 0)
        cal->add(unit, step, status);
    // ICU calls do nothing once the status has failed, so one test covers the chain.
    if (U_FAILURE(status))
        return std::nullopt;
    return startOfDay(*cal);
}

} // namespace

struct Reader::Calendars {
    // Stays null when ICU could not make the calendar; the reader does not try again.
    Calendar user;
};

// Keeps a reference, so the clock has to outlive the reader.
Reader::Reader(const FilterClock& clock) : m_clock(clock) {}

Reader::~Reader() {
    delete m_calendars;
}

std::optional<Range> Reader::word(QStringView tail) {
    static const QStringList words = [] {
        QStringList list;
        for (const DateWord& w : dateWords)
            list << QString::fromUtf8(w.word);
        return list;
    }();
    const DateWord* found = nullptr;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // An exact comparison: "Today" with a capital finds nothing, so tails have to come in
        // lower case.
        if (tail == words[i]) {
            found = &dateWords[i];
            break;
        }
    }
    if (!found)
        return std::nullopt;
    if (!m_calendars) {
        m_calendars = new Calendars;
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray locale = m_clock.locale.toUtf8();
        Calendar cal(icu::Calendar::createInstance(zoneFor(m_clock.timeZone),
                                                   icu::Locale(locale.constData()), status));
        if (U_SUCCESS(status) && cal) {
            cal->setTime(m_clock.now * 1000.0, status);
            if (U_SUCCESS(status))
                m_calendars->user = std::move(cal);
        }
    }
    // Without a calendar no rule gives a date: every bound is absent.
    if (!m_calendars->user)
        return Range{};
    const icu::Calendar& cal = *m_calendars->user;
    const auto current = [&](UCalendarDateFields unit) { return startOf(cal, unit, 0); };
    // The earlier unit ends where the current one starts: on 10 May, yesterday runs from the start
    // of 9 May to the start of 10 May.
    const auto previous = [&](UCalendarDateFields unit) -> Range {
        const auto start = current(unit);
        if (!start)
            return Range{};
        return Range{startOf(cal, unit, -1), start};
    };
    switch (found->rule) {
    case Rule::today:
        return Range{current(UCAL_DATE), std::nullopt};
    case Rule::yesterday:
        return previous(UCAL_DATE);
    case Rule::thisWeek:
        return Range{current(UCAL_WEEK_OF_YEAR), std::nullopt};
    case Rule::lastWeek:
        return previous(UCAL_WEEK_OF_YEAR);
    case Rule::thisMonth:
        return Range{current(UCAL_MONTH), std::nullopt};
    case Rule::lastMonth:
        return previous(UCAL_MONTH);
    case Rule::thisYear:
        return Range{current(UCAL_YEAR), std::nullopt};
    case Rule::lastYear:
        return previous(UCAL_YEAR);
    }
    return std::nullopt;
}

std::optional<Range> Reader::year(QStringView tail) {
    if (tail.size() != 4)
        return std::nullopt;
    int n = 0;
    for (const QChar c : tail) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    if (n < 1990 || n > 2100)
        return std::nullopt;
    // The typed year is a Gregorian one, whatever calendar the user keeps.
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar cal(zoneFor(m_clock.timeZone), status);
    if (U_FAILURE(status))
        return Range{};
    const auto newYear = [&](int y) -> std::optional<double> {
        // Clearing drops the present time the calendar was made with, milliseconds included, which
        // the set below leaves alone.
        cal.clear();
        cal.set(y, UCAL_JANUARY, 1, 0, 0, 0);
        UErrorCode s = U_ZERO_ERROR;
        const UDate at = cal.getTime(s);
        return U_FAILURE(s) ? std::nullopt : std::optional<double>(at / 1000.0);
    };
    // 2024 runs from the start of 1 January 2024 to that of 1 January 2025.
    return Range{newYear(n), newYear(n + 1)};
}

} // namespace datewords
