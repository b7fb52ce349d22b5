// Time texts and calendar arithmetic of the timers at a set clock: the scanner's valid and
// invalid texts, two-digit years, dates and weekdays moved to their next occurrence, and the
// month, year and February roll-overs of adding amounts.
#include <cstdio>
#include <string>

#include "engine_test.h"
#include "file/error.h"
#include "object/core/timer.h"
#include "sysdep/sysdep.h"
#include "timeclock.h"

namespace {

class TimeSpecTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YiHeadlessPumpReset();
        timeclock::set(2026, 12, 14, 9, 0); // a Monday
    }
    void TearDown() override {
        YTimeLocalClock = YSysLocalTime;
        EngineTest::TearDown();
    }
    static YTimeSpec At(int year, int month, int day, int hour, int minute, int second = 0) {
        YTimeSpec t = {};
        t.flags = YTS_VALID;
        t.year = year, t.month = month, t.day = day, t.hour = hour, t.minute = minute;
        t.second = second;
        return t;
    }
    static YTimeSpec Rel(uint32_t flags, int hour, int minute, int second, int day = 0,
                         int month = 0, int year = 0) {
        YTimeSpec t = YTimeEmptyRelative();
        t.flags |= flags;
        t.hour = hour, t.minute = minute, t.second = second, t.day = day, t.month = month;
        t.year = year;
        return t;
    }
};

std::string Show(const YTimeSpec& t) {
    char text[96];
    std::snprintf(text, sizeof text, "%x %04d-%02d-%02d %02d:%02d:%02d.%03d w%d", t.flags, t.year,
                  t.month, t.day, t.hour, t.minute, t.second, t.thousandths, t.weekday);
    return text;
}

// Each text at Monday 14.12.2026 9:00:00, as the time it gives (flags, date, time,
// thousandths, weekday), or "invalid" with RangeErr of the timer module.
TEST_F(TimeSpecTest, ScannerTable) {
    const struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"10:30", "21 2026-12-14 10:30:00.000 w0"},
        {"8:00", "21 2026-12-15 08:00:00.000 w0"}, // past today: tomorrow
        {"10:30:15", "21 2026-12-14 10:30:15.000 w0"},
        {"24.12. 10:30", "25 2026-12-24 10:30:00.000 w0"},
        {"24.12.27 10:30", "35 2027-12-24 10:30:00.000 w0"},
        {"12/24 10:30", "25 2026-12-24 10:30:00.000 w0"},
        {"31.12.", "5 2026-12-31 09:00:00.000 w0"}, // no year read: this year
        {"1.1.", "5 2027-01-01 09:00:00.000 w0"},   // past: next year
        {"10.", "5 2027-01-10 09:00:00.000 w0"},    // a day alone: next month
        {"14.12. 8:00", "25 2027-12-14 08:00:00.000 w0"},
        {"1.1.69 0:00", "35 2069-01-01 00:00:00.000 w0"},
        {"1.1.70 0:00", "35 1970-01-01 00:00:00.000 w0"}, // a year given stays in the past
        {"1 8:00", "21 2026-12-21 08:00:00.000 w1"},      // Monday, earlier: next week
        {"1 10:00", "21 2026-12-14 10:00:00.000 w1"},     // Monday, later: today
        {"3 8:00", "21 2026-12-16 08:00:00.000 w3"},
        {"7 0:00", "21 2026-12-20 00:00:00.000 w7"},
        {"+", "3 0000-00-00 00:00:00.000 w0"},
        {"+5D", "7 0000-00-05 00:00:00.000 w0"},
        {"+2m", "b 0000-02-00 00:00:00.000 w0"},
        {"+1Y", "13 0001-00-00 00:00:00.000 w0"},
        {"+0:10", "23 0000-00-00 00:10:00.000 w0"},
        {"+1:00:30", "23 0000-00-00 01:00:30.000 w0"},
        {"+1.500", "43 0000-00-00 00:00:01.500 w0"},
        {"+1.5", "43 0000-00-00 00:00:01.500 w0"},
        {"+120.000", "43 0000-00-00 00:00:120.000 w0"},
        {"+0:30'", "23 0000-00-00 00:30:00.000 w0"}, // exact mark with minutes: dropped
        {"12345", "invalid"},
        {"10:30:00.5", "invalid"},
        {"25:00", "invalid"},
        {"10:60", "invalid"},
        {"32.1.", "invalid"},
        {"1.13.", "invalid"},
        {"8 10:00", "invalid"},
        {"+3X", "invalid"},
        {"+5", "invalid"},
        {"+5D1", "invalid"},
        {"+1.1234", "invalid"},
        {"10:30'", "invalid"},
        {"1.1.2100 0:00", "invalid"},
        {"1.1.1900 0:00", "invalid"},
        {"x", "invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        YErrorStackClear();
        const YTimeSpec t = YTimeSpecScan(c.text);
        if (std::string(c.want) == "invalid") {
            EXPECT_EQ(t.flags, 0u) << Show(t);
            const YErrorRecord* records = nullptr;
            ASSERT_EQ(YErrorStackCount(&records), 1);
            EXPECT_EQ(records[0].code, YErrorCode(YE_RangeErr, YSEV_E));
            EXPECT_STREQ(records[0].module, "object/timer");
        } else {
            EXPECT_EQ(Show(t), c.want);
            EXPECT_EQ(YErrorStackCount(), 0);
        }
    }
}

// The date alone at the year's last day: later the same day it is tomorrow's date of the
// next year only when the time given is past.
TEST_F(TimeSpecTest, LastDayOfTheYearReachesTheNextYear) {
    timeclock::set(2026, 12, 31, 9, 0);
    EXPECT_EQ(Show(YTimeSpecScan("31.12. 8:00")), "25 2027-12-31 08:00:00.000 w0");
    EXPECT_EQ(Show(YTimeSpecScan("31.12. 10:00")), "25 2026-12-31 10:00:00.000 w0");
    EXPECT_EQ(Show(YTimeSpecScan("23:59")), "21 2026-12-31 23:59:00.000 w0");
    EXPECT_EQ(Show(YTimeSpecScan("8:59")), "21 2027-01-01 08:59:00.000 w0");
    EXPECT_EQ(Show(YTimeSpecScan("4 8:00")), "21 2027-01-07 08:00:00.000 w4");
}

// Amounts added with their carries: seconds into minutes into hours into days, days into
// months (February by leap year), months into years; 0 when nothing was added.
TEST_F(TimeSpecTest, AdvanceRollsOver) {
    const struct {
        const char* what;
        YTimeSpec from;
        YTimeSpec by;
        const char* want;
        int added;
    } cases[] = {
        {"seconds into a new day", At(2026, 12, 14, 23, 59, 50), Rel(YTS_MINUTES, 0, 0, 15),
         "1 2026-12-15 00:00:05.000 w0", 1},
        {"a day into the next month", At(2026, 4, 30, 8, 0), Rel(YTS_DATE, 0, 0, 0, 1),
         "1 2026-05-01 08:00:00.000 w0", 1},
        {"a day into the next year", At(2026, 12, 31, 8, 0), Rel(YTS_DATE, 0, 0, 0, 1),
         "1 2027-01-01 08:00:00.000 w0", 1},
        {"February of a leap year", At(2028, 2, 28, 8, 0), Rel(YTS_DATE, 0, 0, 0, 1),
         "1 2028-02-29 08:00:00.000 w0", 1},
        {"February of another year", At(2027, 2, 28, 8, 0), Rel(YTS_DATE, 0, 0, 0, 1),
         "1 2027-03-01 08:00:00.000 w0", 1},
        {"hours over two months", At(2026, 1, 31, 12, 0), Rel(YTS_MINUTES, 24 * 29, 0, 0),
         "1 2026-03-01 12:00:00.000 w0", 1},
        {"months into years", At(2026, 11, 5, 8, 0), Rel(YTS_MONTHS, 0, 0, 0, 0, 14),
         "1 2028-01-05 08:00:00.000 w0", 1},
        {"years", At(2026, 11, 5, 8, 0), Rel(YTS_YEAR, 0, 0, 0, 0, 0, 3),
         "1 2029-11-05 08:00:00.000 w0", 1},
        {"nothing", At(2026, 11, 5, 8, 0), YTimeEmptyRelative(), "1 2026-11-05 08:00:00.000 w0", 0},
        {"a time part of 0", At(2026, 11, 5, 8, 0), Rel(YTS_MINUTES, 0, 0, 0),
         "1 2026-11-05 08:00:00.000 w0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        YTimeSpec t = c.from;
        EXPECT_EQ(YTimeAdvance(&t, c.by), c.added);
        EXPECT_EQ(Show(t), c.want);
    }
    YTimeSpec t = At(2026, 12, 28, 8, 0);
    YTimeAddDays(&t, 7);
    EXPECT_EQ(Show(t), "1 2027-01-04 08:00:00.000 w0");
}

// Seconds until a due point: -1 when past, exact within the hour, 32767 beyond an hour or
// two years.
TEST_F(TimeSpecTest, SecondsUntilDue) {
    const YTimeSpec now = At(2026, 12, 31, 23, 59, 30);
    const struct {
        YTimeSpec due;
        int want;
    } cases[] = {
        {At(2026, 12, 31, 23, 59, 30), 0},  {At(2026, 12, 31, 23, 59, 29), -1},
        {At(2027, 1, 1, 0, 0, 0), 30},      {At(2027, 1, 1, 0, 59, 30), 3600},
        {At(2027, 1, 1, 0, 59, 31), 32767}, {At(2026, 12, 30, 23, 59, 59), -1},
        {At(2025, 12, 31, 23, 59, 59), -1}, {At(2028, 1, 1, 0, 0, 0), 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.due));
        EXPECT_EQ(YTimeUntil(now, c.due), c.want);
    }
    EXPECT_EQ(YTimeUntil(At(2026, 1, 31, 23, 59, 0), At(2026, 2, 1, 0, 0, 0)), 60)
        << "across a month";
}

} // namespace
