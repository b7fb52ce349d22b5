// Timers of a started dialog at a set clock, their wake-ups run by the headless pump's fake
// clock: counts, one-shot timers, daily timers, exact intervals longer than a wake-up, one
// event carrying the periods missed while it was pending, a queue that refuses an event, and
// the attributes a running timer refuses.
#include <string>
#include <vector>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/timerobj.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "sysdep/sysdep.h"
#include "timeclock.h"
#include "wsi/core/ipump.h"
#include "wsi/core/itimer.h"

namespace timer_run {

// The event set-up of the binding: the object's class is asked for the event.
int askSetup(const YEventRecord* record, YEventArgs* args) {
    YSetupEventRequest request{record, &args->callback, &args->content, &args->callbackRecord,
                               &args->contentRecord};
    YObjectQuery(record->id, YA_SetupEvent, reinterpret_cast<intptr_t>(&request));
    return 0;
}

int refusals = 0; // queue adds still to refuse
int (*plainAdd)(int, const YEventRecord*, int, const uint16_t*) = nullptr;
int refusingAdd(int queue, const YEventRecord* record, int flags, const uint16_t* attrs) {
    if (refusals > 0) {
        --refusals;
        return 0;
    }
    return plainAdd(queue, record, flags, attrs);
}

std::string Dialog(const std::string& timer) {
    return "dialog D\nvariable integer N := 0;\nvariable integer C := 0;\n"
           "variable integer S := 0;\ntimer T { " +
           timer +
           " }\n"
           "on T select { N := N + 1; C := thisevent.count; }\n";
}

class TimerRunTest : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        YiHeadlessPumpReset();
        timeclock::set(2026, 12, 14, 9, 0); // a Monday
        savedEntry_ = YFunctionEntry;
        YFunctionEntry.setupArgs = askSetup;
        plainAdd = YEventServices.add;
        refusals = 0;
    }
    void TearDown() override {
        if (engineObjects_) YEngineObjectsEnd();
        YEventServices.add = plainAdd;
        YFunctionEntry = savedEntry_;
        StartedDialogTest::TearDown();
        YTimeLocalClock = YSysLocalTime;
    }
    void Start(const std::string& timer) {
        dialog_ = Started(Dialog(timer));
        ASSERT_NE(dialog_, 0u);
        timer_ = Find(dialog_, "T");
        // `thisevent` of the rules
        engineObjects_ = YEngineObjectsCreate(YIdModuleBits(dialog_)) != 0;
        ASSERT_TRUE(engineObjects_);
    }
    // Runs the next wake-up of the fake clock: false when no timer runs.
    bool Wake() {
        YiMsg msg;
        if (YiHeadlessPump().timers.empty() || !YiMessageSource().wait(&msg)) return false;
        if (msg.message != YI_WM_TIMER) return false;
        return YiTimerFireAny(msg.wParam) == 1;
    }
    void Deliver() { YEventLoop(YEL_ONETURN); }
    int Var(const char* name) {
        YValue v;
        EXPECT_EQ(YObjectGetValue(Find(dialog_, name), YA_value, nullptr, nullptr, &v, 0), 1);
        return v.v.i;
    }
    bool Active() {
        YValue v;
        EXPECT_EQ(YObjectGetValue(timer_, YA_active, nullptr, nullptr, &v, 0), 1);
        return v.v.i != 0;
    }
    static uint64_t Ms() { return YiHeadlessPump().nowMs; }
    // The events delivered, at the clock's milliseconds, until `events` came or no timer runs.
    std::vector<uint64_t> RunEvents(int events, int wakesAtMost = 5000) {
        std::vector<uint64_t> at;
        for (int k = 0; k < wakesAtMost && static_cast<int>(at.size()) < events && Wake(); ++k) {
            const int before = Var("N");
            Deliver();
            if (Var("N") != before) at.push_back(Ms());
        }
        return at;
    }
    std::vector<unsigned> TimerStarts() const {
        std::vector<unsigned> ms;
        for (const YiHeadlessTimerCall& c : YiHeadlessPump().timerCalls)
            if (c.set) ms.push_back(c.ms);
        return ms;
    }
    YFunctionEntries savedEntry_{};
    PK_ID dialog_ = 0, timer_ = 0;
    bool engineObjects_ = false;
};

// A count of 3 raises three events, one period each, and then switches the timer off.
TEST_F(TimerRunTest, CountOfThreeRaisesThreeEvents) {
    Start(".starttime \"+0:0:10\"; .incrtime \"+0:0:10\"; .count 3; .active true;");
    EXPECT_EQ(RunEvents(4), (std::vector<uint64_t>{10000, 20000, 30000}));
    EXPECT_EQ(Var("C"), 1);
    EXPECT_FALSE(Active());
    EXPECT_TRUE(YiHeadlessPump().timers.empty());
}

// Without an increment the timer raises one event and switches off.
TEST_F(TimerRunTest, EmptyIncrementIsOneShot) {
    Start(".starttime \"+0:0:5\"; .incrtime \"\"; .active true;");
    EXPECT_EQ(RunEvents(2), (std::vector<uint64_t>{5000}));
    EXPECT_FALSE(Active());
}

// The start 8:00 at 9:00 with +1D: the first event comes tomorrow at 8:00, the next a day
// later; no wake-up lies more than a minute ahead.
TEST_F(TimerRunTest, DailyTimerStartedAfterItsTime) {
    Start(".starttime \"8:00\"; .incrtime \"+1D\"; .active true;");
    EXPECT_EQ(RunEvents(2, 3000),
              (std::vector<uint64_t>{23ull * 3600 * 1000, 47ull * 3600 * 1000}));
    for (unsigned ms : TimerStarts()) EXPECT_LE(ms, 60000u);
    EXPECT_TRUE(Active());
}

// Periods that pass while the event waits are counted into it: the rule sees them all in
// `thisevent.count`, and the count starts again after the delivery.
TEST_F(TimerRunTest, OneEventCarriesThePeriodsMissed) {
    Start(".starttime \"+0:0:10\"; .incrtime \"+0:0:10\"; .active true;");
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(Wake());
    EXPECT_EQ(YEventQueues[YQUEUE_INTERNAL].count, 1u) << "one event pending";
    Deliver();
    EXPECT_EQ(Var("N"), 1);
    EXPECT_EQ(Var("C"), 3) << Log() << ErrWin();
    ASSERT_TRUE(Wake());
    Deliver();
    EXPECT_EQ(Var("N"), 2);
    EXPECT_EQ(Var("C"), 1);
}

// An exact interval longer than one wake-up fires when the whole interval has passed, as a
// start and as an increment.
TEST_F(TimerRunTest, ExactIntervalsLongerThanAMinute) {
    Start(".starttime \"+120.000\"; .incrtime \"+90.250\"; .count 2; .active true;");
    EXPECT_EQ(RunEvents(3), (std::vector<uint64_t>{120000, 210250}));
    EXPECT_EQ(TimerStarts(), (std::vector<unsigned>{60000, 60000, 60000, 30250}));
}

// A queue that refuses the event is reported; the period is not counted as pending, so the
// next period queues an event again.
TEST_F(TimerRunTest, RefusedEventIsReportedAndTheTimerGoesOn) {
    Start(".starttime \"+0:0:10\"; .incrtime \"+0:0:10\"; .active true;");
    YEventServices.add = refusingAdd;
    refusals = 1;
    ASSERT_TRUE(Wake());
    EXPECT_NE((Log() + ErrWin()).find("Could not store event in queue"), std::string::npos)
        << Log() << ErrWin();
    ASSERT_TRUE(Wake());
    Deliver();
    EXPECT_EQ(Var("N"), 1);
    EXPECT_EQ(Var("C"), 1);
    EXPECT_TRUE(Active());
}

// What the attributes refuse, and `.starttime` while the timer runs.
TEST_F(TimerRunTest, AttributesRefuseBadValues) {
    Start(".starttime \"+0:0:10\"; .active true;");
    auto set = [&](PK_Attribute attr, YValue value) {
        YErrorStackClear();
        int ok = YObjectSetValue(timer_, attr, nullptr, nullptr, &value, 0, 0, 0);
        PK_ErrorCode code = 0;
        YErrorStackCodes(&code, 1);
        return ok ? PK_ErrorCode{0} : code;
    };
    const struct {
        const char* what;
        PK_Attribute attr;
        YValue value;
        YErrorIndex error; // of a refusal
        bool accepted;
    } cases[] = {
        {"a start while running", YA_starttime, YValueStr("10:30"), YE_SetNotAllowed, false},
        {"an increment while running", YA_incrtime, YValueStr("+1D"), YE_SetNotAllowed, false},
        {"a count too large", YA_count, YValueInt(65536), YE_RangeErr, false},
        {"a negative count", YA_count, YValueInt(-1), YE_RangeErr, false},
        {"a count as text", YA_count, YValueStr("3"), YE_TypeClash, false},
        {"active as integer", YA_active, YValueInt(1), YE_TypeClash, false},
        {"the largest count", YA_count, YValueInt(65535), YE_RangeErr, true},
        {"switched off", YA_active, YValueInt(0, DT_boolean), YE_RangeErr, true},
        {"a start while off", YA_starttime, YValueStr("10:30"), YE_RangeErr, true},
        {"an invalid start", YA_starttime, YValueStr("25:00"), YE_RangeErr, false},
        {"an absolute increment", YA_incrtime, YValueStr("10:30"), YE_RangeErr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PK_ErrorCode got = set(c.attr, c.value);
        if (c.accepted) {
            EXPECT_EQ(got, 0u);
        } else {
            EXPECT_EQ(got, YErrorCode(c.error, YSEV_E));
        }
    }
    YValue start;
    ASSERT_EQ(YObjectGetValue(timer_, YA_starttime, nullptr, nullptr, &start, 0), 1);
    EXPECT_STREQ(start.v.s, "10:30") << "the invalid text was dropped";
    EXPECT_TRUE(YiHeadlessPump().timers.empty()) << "switching off cancelled the wake-up";
}

} // namespace timer_run
