// Calendar arithmetic of the timers: adding relative amounts to points in time and the
// seconds until a due point, coarse beyond an hour (a timer wakes at least once a minute and
// computes again).
#include "object/core/timer.h"

namespace {
constexpr int kFar = 32767; // more than an hour ahead
constexpr int kDay = 86400;

// Days beyond the month's length carry into the next month (and year).
void carryDays(YTimeSpec* t) {
    while (t->day > YTimeMonthDays(t->month, t->year)) {
        t->day -= YTimeMonthDays(t->month, t->year);
        if (++t->month > 12) {
            t->month = 1;
            ++t->year;
        }
    }
}

// Seconds, minutes and hours with their carries; the whole days that result.
int addTimePart(YTimeSpec* t, const YTimeSpec& r) {
    int seconds = t->second + r.second;
    int minutes = t->minute + r.minute + seconds / 60;
    int hours = t->hour + r.hour + minutes / 60;
    t->second = seconds % 60;
    t->minute = minutes % 60;
    t->hour = hours % 24;
    return hours / 24;
}
} // namespace

int YTimeMonthDays(int month, int year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) return year % 4 == 0 ? 29 : 28;
    return month >= 1 && month <= 12 ? kDays[month - 1] : 31;
}

YTimeSpec YTimeEmptyRelative() {
    YTimeSpec t = {};
    t.flags = YTS_VALID | YTS_RELATIVE;
    return t;
}

int YTimeAdvance(YTimeSpec* t, const YTimeSpec& r) {
    bool added = false;
    if (r.flags & YTS_MINUTES) {
        added = r.hour || r.minute || r.second;
        t->day += addTimePart(t, r);
    }
    if (r.flags & YTS_DATE) {
        added = added || r.day;
        t->day += r.day;
    }
    carryDays(t);
    if (r.flags & YTS_MONTHS) {
        added = added || r.month;
        const int months = t->month - 1 + r.month;
        t->year += months / 12;
        t->month = months % 12 + 1;
    }
    if (r.flags & YTS_YEAR) {
        added = added || r.year;
        t->year += r.year;
    }
    return added ? 1 : 0;
}

void YTimeAddDays(YTimeSpec* t, int days) {
    t->day += days;
    carryDays(t);
}

int YTimeUntil(const YTimeSpec& now, const YTimeSpec& due) {
    if (due.year < now.year) return -1;
    if (due.year - now.year >= 2) return kFar;
    const int nowMonthDays = YTimeMonthDays(now.month, now.year);
    const int dueDay = due.day < YTimeMonthDays(due.month, due.year)
                           ? due.day
                           : YTimeMonthDays(due.month, due.year);
    const int nowDay = now.day < nowMonthDays ? now.day : nowMonthDays;
    int64_t diff =
        (int64_t{due.hour} * 60 + due.minute - (int64_t{now.hour} * 60 + now.minute)) * 60 +
        due.second - now.second;
    diff += int64_t{dueDay - nowDay} * kDay;
    diff += int64_t{due.month - now.month} * nowMonthDays * kDay;
    if (due.year > now.year) diff += int64_t{12} * nowMonthDays * kDay;
    if (diff < 0) return -1;
    return diff > 3600 ? kFar : static_cast<int>(diff);
}
