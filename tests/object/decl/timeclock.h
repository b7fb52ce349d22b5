// A local clock for timer tests: a fixed start plus the headless pump's fake clock, so that
// the time a timer reads moves with the wake-ups the pump runs.
#pragma once

#include <cstdint>
#include <ctime>

#include "object/core/timer.h"
#include "wsiheadless/ipump.h"

namespace timeclock {
inline time_t base = 0;

#ifdef _WIN32
inline bool utcFields(const time_t* t, std::tm* out) {
    return gmtime_s(out, t) == 0;
}
inline time_t fromUtcFields(std::tm* at) {
    return _mkgmtime(at);
}
#else
inline bool utcFields(const time_t* t, std::tm* out) {
    return gmtime_r(t, out) != nullptr;
}
inline time_t fromUtcFields(std::tm* at) {
    return timegm(at);
}
#endif

inline bool read(std::tm* out) {
    const time_t t = base + static_cast<time_t>(YiHeadlessPump().nowMs / 1000);
    return utcFields(&t, out);
}

// Puts the clock at a point (UTC fields stand for the local time) and the engine's now there.
inline void set(int year, int month, int day, int hour, int minute, int second = 0) {
    std::tm at = {};
    at.tm_year = year - 1900;
    at.tm_mon = month - 1;
    at.tm_mday = day;
    at.tm_hour = hour;
    at.tm_min = minute;
    at.tm_sec = second;
    base = fromUtcFields(&at) - static_cast<time_t>(YiHeadlessPump().nowMs / 1000);
    YTimeLocalClock = read;
    YTimeNow();
}
} // namespace timeclock
