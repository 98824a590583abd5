#pragma once

#include "search/SearchFilter.h"

#include <QStringView>
#include <optional>

// The dates a date clause's tail names, read with a parse's clock.
namespace datewords {

struct Range {
    std::optional<double> since;
    std::optional<double> until;
};

// Makes the calendar only when a tail needs it, once per parse.
class Reader {
public:
    explicit Reader(const FilterClock& clock);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The range of a date word ("last week", "hier"…); nothing for any other tail.
    std::optional<Range> word(QStringView tail);
    // The range of a year from 1990 to 2100 written as four ASCII digits, in
    // the Gregorian calendar and the clock's time zone.
    std::optional<Range> year(QStringView tail);

private:
    struct Calendars;
    const FilterClock& m_clock;
    Calendars* m_calendars = nullptr;
};

} // namespace datewords
