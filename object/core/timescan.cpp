// The reader of time texts ("10:30", "24.12. 8:00", "1 8:00", "+5D", "+0:10", "+1.500"): a
// table of (character kind, state) -> action and next state, the range checks of a point in
// time, and the move of a weekday or a past point to its next occurrence.
#include <cstdint>

#include "file/error.h"
#include "object/core/timer.h"

namespace {
constexpr const char* kModule = "object/timer";

enum TimescanKind : uint8_t { Plus, Blank, Point, Slash, Colon, Days, Months, Years, Quote, Other };
enum Action : uint8_t {
    StartRelative,
    AbsWeekday,
    NoNumber,
    Day,
    Month,
    Year,
    MinuteEnd,
    Second,
    Fraction,
    Nothing,
    AbsDay,
    RelSecond,
    AbsMonth,
    AbsHour,
    Hour,
    Minute,
    AddDays,
    AddMonths,
    AddYears,
};
// The fields a point in time was given, for its next occurrence.
enum : unsigned { GivenMinute = 0x1, GivenHour = 0x2, GivenDay = 0x4, GivenMonth = 0x8 };

struct TimescanStep {
    TimescanKind kind;
    uint8_t state;
    Action action;
    uint8_t next;
};
// States: 1 start, 2 relative, 3 after a month and a slash, 4 after a day and a point,
// 5 year expected, 6 time expected, 7 hour read, 8 minute read, 9 seconds read, 10 done.
constexpr TimescanStep kTimescanSteps[] = {
    {Plus, 1, StartRelative, 2}, {Blank, 1, AbsWeekday, 6}, {Blank, 2, NoNumber, 10},
    {Blank, 3, Day, 6},          {Blank, 4, Month, 6},      {Blank, 5, Year, 6},
    {Blank, 7, MinuteEnd, 8},    {Blank, 8, Second, 9},     {Blank, 9, Fraction, 10},
    {Blank, 10, Nothing, 10},    {Point, 1, AbsDay, 4},     {Point, 2, RelSecond, 9},
    {Point, 4, Month, 5},        {Slash, 1, AbsMonth, 3},   {Slash, 3, Day, 5},
    {Colon, 1, AbsHour, 7},      {Colon, 2, Hour, 7},       {Colon, 6, Hour, 7},
    {Colon, 7, Minute, 8},       {Days, 2, AddDays, 10},    {Months, 2, AddMonths, 10},
    {Years, 2, AddYears, 10},
};

TimescanKind timescanKindOf(char c) {
    switch (c) {
    case '+': return Plus;
    case ' ':
    case '\t':
    case '\0': return Blank;
    case '.': return Point;
    case '/': return Slash;
    case ':': return Colon;
    case 'D':
    case 'd': return Days;
    case 'M':
    case 'm': return Months;
    case 'Y':
    case 'y': return Years;
    case '\'': return Quote;
    default: return Other;
    }
}

const TimescanStep* stepFor(TimescanKind kind, int state) {
    for (const TimescanStep& s : kTimescanSteps)
        if (s.kind == kind && s.state == state) return &s;
    return nullptr;
}

struct Scan {
    YTimeSpec t = {};
    int number = 0;
    int digits = 0; // digits read into the number
    unsigned given = 0;
};

void absolute(Scan& s) {
    s.t = YTimeCurrent();
    s.t.flags = YTS_VALID;
    s.t.thousandths = 0;
    s.t.weekday = 0;
}

// The number padded with zeros on the right to three digits; false when it has more.
bool thousandths(Scan& s) {
    if (s.digits > 3) return false;
    int n = s.number;
    for (int k = s.digits; k < 3; ++k) n *= 10;
    s.t.thousandths = n;
    return true;
}

// One action; false when the text is invalid.
bool act(Scan& s, Action a) {
    YTimeSpec& t = s.t;
    const bool digits = s.digits > 0;
    switch (a) {
    case StartRelative: t = YTimeEmptyRelative(); return true;
    case AbsWeekday:
        absolute(s);
        if (digits) t.weekday = s.number;
        return true;
    case NoNumber: return !digits;
    case Day:
        if (digits) t.day = s.number, t.flags |= YTS_DATE, s.given |= GivenDay;
        return true;
    case Month:
        if (digits) t.month = s.number, t.flags |= YTS_DATE, s.given |= GivenMonth;
        return true;
    case Year:
        if (digits) t.year = s.number, t.flags |= YTS_YEAR;
        return true;
    case MinuteEnd: t.second = 0; [[fallthrough]];
    case Minute: t.minute = s.number, t.flags |= YTS_MINUTES, s.given |= GivenMinute; return true;
    case Second: t.second = s.number; return true;
    case Fraction:
        if (!digits) return true;
        return (t.flags & YTS_EXACT) && thousandths(s);
    case Nothing: return true;
    case AbsDay: absolute(s); return act(s, Day);
    case RelSecond: t.second = s.number, t.flags |= YTS_EXACT, t.thousandths = 0; return true;
    case AbsMonth: absolute(s); return act(s, Month);
    case AbsHour: absolute(s); [[fallthrough]];
    case Hour: t.hour = s.number, s.given |= GivenHour; return true;
    case AddDays: t.day = s.number, t.flags |= YTS_DATE; return true;
    case AddMonths: t.month = s.number, t.flags |= YTS_MONTHS; return true;
    case AddYears: t.year = s.number, t.flags |= YTS_YEAR; return true;
    }
    return false;
}

// Runs the table over the text, up to and including its end.
bool run(Scan& s, const char* text) {
    int state = 1;
    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (state == 10 || s.digits == 4) return false;
            s.number = s.number * 10 + (c - '0');
            ++s.digits;
            continue;
        }
        TimescanKind kind = timescanKindOf(c);
        if (kind == Quote) {
            if (!(s.t.flags & YTS_RELATIVE)) return false;
            s.t.flags |= YTS_EXACT;
            s.t.thousandths = 0;
            kind = Blank;
        }
        const TimescanStep* step = stepFor(kind, state);
        if (!step || !act(s, step->action)) return false;
        state = step->next;
        s.number = s.digits = 0;
        if (!c) return true;
    }
}

bool inRange(const YTimeSpec& t) {
    return t.thousandths >= 0 && t.thousandths <= 999 && t.second >= 0 && t.second <= 59 &&
           t.minute >= 0 && t.minute <= 59 && t.hour >= 0 && t.hour <= 23 && t.day >= 1 &&
           t.day <= 31 && t.month >= 1 && t.month <= 12 && t.year >= 1901 && t.year <= 2099 &&
           t.weekday >= 0 && t.weekday <= 7;
}

// Earlier than `b`, to the second.
bool timescanBefore(const YTimeSpec& a, const YTimeSpec& b) {
    const int32_t x[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int32_t y[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int k = 0; k < 6; ++k)
        if (x[k] != y[k]) return x[k] < y[k];
    return false;
}

bool timeOfDayBefore(const YTimeSpec& a, const YTimeSpec& b) {
    return (a.hour * 60 + a.minute) * 60 + a.second < (b.hour * 60 + b.minute) * 60 + b.second;
}

// A weekday moves the date to that day; a past point without weekday or year to its next
// occurrence, one unit of the field above the largest given.
void nextOccurrence(YTimeSpec& t, unsigned given) {
    const YTimeSpec& now = YTimeCurrent();
    if (t.weekday) {
        int days = t.weekday - now.weekday;
        if (days < 0 || (days == 0 && timeOfDayBefore(t, now))) days += 7;
        YTimeAddDays(&t, days);
        return;
    }
    if ((t.flags & YTS_YEAR) || !timescanBefore(t, now)) return;
    YTimeSpec unit = YTimeEmptyRelative();
    if (given & GivenMonth) {
        unit.flags |= YTS_YEAR, unit.year = 1;
    } else if (given & GivenDay) {
        unit.flags |= YTS_MONTHS, unit.month = 1;
    } else if (given & GivenHour) {
        unit.flags |= YTS_DATE, unit.day = 1;
    } else {
        unit.flags |= YTS_MINUTES, unit.hour = 1;
    }
    YTimeAdvance(&t, unit);
}

bool timescanFinish(Scan& s) {
    YTimeSpec& t = s.t;
    if (t.flags & YTS_RELATIVE) {
        if ((t.flags & YTS_EXACT) && (t.hour || t.minute || t.month || t.day || t.year)) {
            t.flags &= ~uint32_t{YTS_EXACT};
            t.thousandths = 0;
        }
        return true;
    }
    if (t.flags & YTS_YEAR) {
        if (t.year >= 0 && t.year <= 69)
            t.year += 2000;
        else if (t.year >= 70 && t.year <= 99)
            t.year += 1900;
    }
    if (!inRange(t)) return false;
    nextOccurrence(t, s.given);
    return true;
}
} // namespace

YTimeSpec YTimeSpecScan(const char* text) {
    YTimeNow();
    Scan s;
    if (!text || !run(s, text) || !timescanFinish(s)) {
        Y_RAISE(YE_RangeErr, 0);
        return YTimeSpec{};
    }
    return s.t;
}
