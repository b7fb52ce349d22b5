// Points in time as the engine's timers read and compute them, and the engine's one record of
// the current local time ("now") that a dialog's start and each timer computation refresh.
#pragma once

#include <cstdint>
#include <ctime>

// A point in time, or (relative) an amount to add to one.
enum : uint32_t {
    YTS_VALID = 0x1,
    YTS_RELATIVE = 0x2,
    YTS_DATE = 0x4,     // absolute: a date was given; relative: days
    YTS_MONTHS = 0x8,   // relative: months
    YTS_YEAR = 0x10,    // absolute: a year was given; relative: years
    YTS_MINUTES = 0x20, // absolute: minutes given; relative: a time part
    YTS_EXACT = 0x40,   // an exact interval (seconds with a fraction)
};

struct YTimeSpec {
    uint32_t flags;
    int32_t hour, minute, second, thousandths;
    int32_t month;   // 1..12
    int32_t day;     // 1..31
    int32_t year;    // four digits
    int32_t weekday; // 1 Monday .. 7 Sunday
};

// The calendar fields of a local time as a valid absolute point (Sunday is weekday 7).
YTimeSpec YTimeFromCalendar(const std::tm& local);
// Refreshes the engine's current time from the local clock.
void YTimeNow();
// The engine's current time as last refreshed.
const YTimeSpec& YTimeCurrent();
