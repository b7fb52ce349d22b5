// Fuzz target of the time texts of timers: the first six bytes set the local clock (a year
// from 1970 on, month, day, hour, minute, second), the rest is the text. A valid result has
// every field in range (a point in time a real date and time, an amount of at most four
// digits with at most 999 thousandths); an invalid one is empty.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "fuzz/fuzz_frame.h"
#include "object/core/timer.h"

namespace {
std::tm fakeClock = {};

bool readClock(std::tm* out) {
    *out = fakeClock;
    return true;
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool within(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

void checkResult(const YTimeSpec& t) {
    if (!(t.flags & YTS_VALID)) {
        check(t.flags == 0);
        return;
    }
    check(within(t.thousandths, 0, 999));
    if (t.flags & YTS_RELATIVE) {
        for (int32_t v : {t.hour, t.minute, t.second, t.month, t.day, t.year, t.weekday})
            check(within(v, 0, 9999));
        return;
    }
    check(within(t.second, 0, 59) && within(t.minute, 0, 59) && within(t.hour, 0, 23));
    check(within(t.day, 1, 31) && within(t.month, 1, 12) && within(t.year, 1901, 2099));
    check(within(t.weekday, 0, 7));
}

void run(const uint8_t* data, size_t size) {
    fakeClock = {};
    fakeClock.tm_year = 70 + data[0] % 100;
    fakeClock.tm_mon = data[1] % 12;
    fakeClock.tm_mday = 1 + data[2] % 28;
    fakeClock.tm_hour = data[3] % 24;
    fakeClock.tm_min = data[4] % 60;
    fakeClock.tm_sec = data[5] % 60;
    fakeClock.tm_wday = (data[0] + data[2]) % 7;
    const std::string text(reinterpret_cast<const char*>(data) + 6, size - 6);
    checkResult(YTimeSpecScan(text.c_str()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    YTimeLocalClock = readClock;
    return YFuzzCaptured([&] { run(data, size); });
}
