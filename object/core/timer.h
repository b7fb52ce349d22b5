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
// Where YTimeNow reads the local time; tests put a clock of their own here.
extern bool (*YTimeLocalClock)(std::tm* out);

// The relative time that adds nothing ("+").
YTimeSpec YTimeEmptyRelative();
// Reads a time text against the current time (refreshed first): the time it gives, or one with
// flags 0 and RangeErr raised when the text is no valid time.
YTimeSpec YTimeSpecScan(const char* text);
// Adds a relative amount to an absolute point: 1 when a non-zero amount was added.
int YTimeAdvance(YTimeSpec* absolute, const YTimeSpec& relative);
// Moves an absolute point forward by 0..7 days.
void YTimeAddDays(YTimeSpec* absolute, int days);
// The seconds from `now` to `due`: -1 when due is past, 32767 when it lies more than an
// hour (or two years or more) ahead.
int YTimeUntil(const YTimeSpec& now, const YTimeSpec& due);
// Days in a month of a year (February has 29 in years divisible by 4).
int YTimeMonthDays(int month, int year);
