// The engine's record of the current local time, read from the C library's calendar through
// a replaceable clock.
#include "object/core/timer.h"

#include "sysdep/sysdep.h"

namespace {
YTimeSpec timerNow = {};
} // namespace

bool (*YTimeLocalClock)(std::tm* out) = YSysLocalTime;

YTimeSpec YTimeFromCalendar(const std::tm& local) {
    YTimeSpec t = {};
    t.flags = YTS_VALID;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.year = local.tm_year + 1900;
    t.weekday = local.tm_wday == 0 ? 7 : local.tm_wday;
    return t;
}

void YTimeNow() {
    std::tm local = {};
    if (YTimeLocalClock(&local)) timerNow = YTimeFromCalendar(local);
}

const YTimeSpec& YTimeCurrent() {
    return timerNow;
}
