// Window-system timers on the headless source's fake clock: a dialog's idle time in timers of
// at most 0xFFFF ms, long times counted in 64 bits, timers that cannot be had; the one-shot
// timers of timer objects, intervals too long for one timer, and whose timer an expiry is.
#include <string>
#include <vector>

#include "file/error.h"
#include "file/runenv.h"
#include "object/core/slot.h"
#include "parsed_dialog.h"
#include "wsi/core/itimer.h"
#include "wsiheadless/headless.h"
#include "wsiheadless/ipump.h"

namespace {
// The intervals of the timer starts the headless source saw, in order.
std::vector<unsigned> tmStarts() {
    std::vector<unsigned> ms;
    for (const YiHeadlessTimerCall& c : YiHeadlessPump().timerCalls)
        if (c.set) ms.push_back(c.ms);
    return ms;
}

int tmKills() {
    int n = 0;
    for (const YiHeadlessTimerCall& c : YiHeadlessPump().timerCalls) n += !c.set;
    return n;
}

std::vector<PK_ID> tmExpired;
void tmNoteExpiry(PK_ID object) {
    tmExpired.push_back(object);
}

// What the run state was when a timer was asked for.
std::vector<unsigned> tmStatesAtStart;
uintptr_t tmStartNoting(unsigned ms) {
    tmStatesAtStart.push_back(YApiRunState());
    return YiMessageSource().setTimer(ms);
}

class TimerTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        YiTimerHook = {tmNoteExpiry};
        tmExpired.clear();
        tmStatesAtStart.clear();
    }
    void TearDown() override {
        for (PK_ID id : objects_) YiTimerForget(id);
        YiTimerHook = YiTimerHookDefault;
        YiHeadlessReset();
        ParsedDialogTest::TearDown();
    }
    // Two objects of a read dialog to hang timers on.
    void TwoObjects() {
        PK_ID d = Parse("dialog D\nwindow W { pushbutton B { } }\n");
        ASSERT_NE(d, 0u) << ErrWin();
        objects_ = {Find(d, "W"), Find(d, "W.B")};
    }
    int Set(int which, unsigned ms) {
        YObjectLockGuard held(objects_[which]);
        return YiTimerSet(held.object(), ms);
    }
    std::vector<PK_ID> objects_;
};

// The idle time runs on the fake clock until the expiry says the time is up: the timers
// started, how many expiries that took, and the clock then (the whole time, to the ms).
TEST_F(TimerTest, IdleTimeInTimersOfAtMost0xFFFFMilliseconds) {
    struct Case {
        int timeout;
        std::vector<unsigned> starts;
        long expiries;
    };
    const Case cases[] = {
        {5, {5000}, 1},
        {65, {65000}, 1},
        {66, {0xFFFF, 465}, 2},
        {100, {0xFFFF, 34465}, 2},
        {131, {0xFFFF, 65465}, 2},
        {132, {0xFFFF, 930}, 3},
        // 5,000,000,000 ms: 76,295 full timers and 7,175 ms; 32 bits would hold 705,032,704.
        {5000000, {0xFFFF, 7175}, 76296},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeout);
        YiHeadlessPumpReset();
        YiHeadlessPump().clockEndMs = ~uint64_t{0};
        YiIdleTimer t;
        ASSERT_EQ(YiDialogSetTimer(t, c.timeout), 1);
        long expiries = 0;
        for (bool up = false; !up;) {
            YiMsg msg;
            ASSERT_EQ(YiMessageSource().wait(&msg), 1);
            ASSERT_EQ(msg.wParam, t.id) << "only the idle timer runs";
            ++expiries;
            up = YiDialogTimerExpired(t, c.timeout);
            ASSERT_LE(expiries, c.expiries);
        }
        EXPECT_EQ(expiries, c.expiries);
        EXPECT_EQ(tmStarts(), c.starts);
        EXPECT_EQ(tmKills(), static_cast<int>(c.starts.size()) - 1) << "each timer gives way";
        EXPECT_EQ(YiHeadlessPump().nowMs, static_cast<uint64_t>(c.timeout) * 1000);
        EXPECT_EQ(YiHeadlessPump().timers.size(), 1u) << "the last runs until stopped";
        YiDialogStopTimer(t);
        EXPECT_TRUE(YiHeadlessPump().timers.empty());
        EXPECT_EQ(t.id, 0u);
        EXPECT_EQ(t.remainingMs, 0u);
    }
    // The longest timeout, by its first step: 2,147,483,647,000 ms less one timer remain.
    YiIdleTimer t;
    ASSERT_EQ(YiDialogSetTimer(t, 2147483647), 1);
    EXPECT_EQ(t.remainingMs, 2147483647000ull - 0xFFFF);
    YiDialogStopTimer(t);
}

// No timeout sets no timer; a timer that cannot be had raises SetTimer for the dialog module
// and leaves nothing to wait for, first or later.
TEST_F(TimerTest, IdleTimersThatCannotRun) {
    struct Case {
        int timeout;
        int startsThatWork; // -1: all
        int firstAnswer;
        bool expiry; // the first timer ran: its expiry asks for the remainder, which fails
    };
    const Case cases[] = {
        {0, -1, 0, false},  {-5, -1, 0, false}, {5, 0, 0, false},
        {100, 0, 0, false}, {100, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeout) + " " + std::to_string(c.startsThatWork));
        YiHeadlessPumpReset();
        YErrorStackClear();
        YiHeadlessPump().timerStartsLeft = c.startsThatWork;
        YiIdleTimer t;
        const bool noTimeout = c.timeout <= 0;
        EXPECT_EQ(YiDialogSetTimer(t, c.timeout), c.firstAnswer);
        if (c.expiry) {
            ASSERT_EQ(YErrorStackCount(), 0);
            EXPECT_FALSE(YiDialogTimerExpired(t, c.timeout)) << "the time is not up";
        }
        EXPECT_EQ(t.id, 0u);
        EXPECT_EQ(t.remainingMs, 0u);
        EXPECT_TRUE(YiHeadlessPump().timers.empty());
        const YErrorRecord* records = nullptr;
        if (noTimeout) {
            EXPECT_EQ(YErrorStackCount(), 0);
            EXPECT_TRUE(YiHeadlessPump().timerCalls.empty());
            continue;
        }
        ASSERT_EQ(YErrorStackCount(&records), 1);
        EXPECT_EQ(records[0].code, YErrorCode(YE_SetTimer, YSEV_E)); // 794
        EXPECT_STREQ(records[0].module, "wsi/idialog");
    }
}

// An object's timer: intervals of 0x10000 ms and more are reported and refused with the running
// timer left alone; a new interval replaces the timer, 0 stops it; each start runs in the
// system message loop's state and the state before comes back.
TEST_F(TimerTest, TimerObjectIntervals) {
    TwoObjects();
    YApiSetRunState(PK_RS_MainLoop);
    struct Case {
        unsigned ms;
        int answer;
        std::vector<unsigned> running; // intervals of the running timers after the call
        bool reported;
    };
    const Case cases[] = {
        {500, 1, {500}, false},       {0x10000, 0, {500}, true}, {0xFFFFFFFF, 0, {500}, true},
        {0xFFFF, 1, {0xFFFF}, false}, {0, 1, {}, false},         {0x10000, 0, {}, true},
        {1, 1, {1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        const size_t saidBefore = Log().size() + ErrWin().size();
        EXPECT_EQ(Set(0, c.ms), c.answer);
        std::vector<unsigned> running;
        for (const YiHeadlessTimer& t : YiHeadlessPump().timers) running.push_back(t.intervalMs);
        EXPECT_EQ(running, c.running);
        EXPECT_EQ(Log().size() + ErrWin().size() > saidBefore, c.reported) << Log() << ErrWin();
        EXPECT_EQ(YApiRunState(), unsigned{PK_RS_MainLoop});
        EXPECT_EQ(TopErrorCode(), 0u) << "a report, not an error";
    }
    EXPECT_NE((Log() + ErrWin()).find("65536 ms"), std::string::npos) << Log() << ErrWin();

    static const YiMsgSource noting = {YiMessageSource().peek, YiMessageSource().wait,
                                       tmStartNoting, YiMessageSource().killTimer,
                                       YiMessageSource().dispatch};
    YApiSetRunState(PK_RS_FormatFunction);
    {
        YObjectLockGuard held(objects_[1]);
        EXPECT_EQ(YiTimerSet(held.object(), 10, noting), 1);
    }
    YApiSetRunState(PK_RS_MainLoop);
    {
        YObjectLockGuard held(objects_[1]);
        EXPECT_EQ(YiTimerSet(held.object(), 10, noting), 1);
    }
    EXPECT_EQ(tmStatesAtStart, (std::vector<unsigned>{PK_RS_FormatFunction, PK_RS_SysMessageLoop}));
    EXPECT_EQ(YiTimerSet(nullptr, 10), 0);
    EXPECT_NE(TopErrorCode(), 0u);
}

TEST_F(TimerTest, ATimerObjectsTimerThatCannotBeHad) {
    TwoObjects();
    YiHeadlessPump().timerStartsLeft = 1;
    EXPECT_EQ(Set(0, 100), 1);
    EXPECT_EQ(Set(0, 200), 0);
    const YErrorRecord* records = nullptr;
    ASSERT_EQ(YErrorStackCount(&records), 1);
    EXPECT_EQ(records[0].code, YErrorCode(YE_SetTimer, YSEV_E));
    EXPECT_STREQ(records[0].module, "wsi/itimer");
    EXPECT_TRUE(YiHeadlessPump().timers.empty()) << "the old timer was stopped first";
    EXPECT_EQ(YiTimerFire(objects_[0], 1), 0) << "and forgotten";
}

// An expiry is the object's only with its own timer ID; it runs the class's expiry once and
// stops the timer, which does not come again until it is set again.
TEST_F(TimerTest, AnExpiryIsOneShotAndOnlyTheObjectsOwn) {
    TwoObjects();
    ASSERT_EQ(Set(0, 300), 1);
    ASSERT_EQ(Set(1, 300), 1);
    ASSERT_EQ(YiHeadlessPump().timers.size(), 2u);
    const uintptr_t first = YiHeadlessPump().timers[0].id;
    const uintptr_t second = YiHeadlessPump().timers[1].id;
    struct Case {
        PK_ID object;
        uintptr_t timer;
        int answer;
        size_t running;
    };
    const Case cases[] = {
        {objects_[0], second, 0, 2}, // another object's timer
        {objects_[0], 0, 0, 2},      {0, first, 0, 2},
        {objects_[0], first, 1, 1},  {objects_[0], first, 0, 1}, // one-shot: gone after its expiry
        {objects_[1], second, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " " + std::to_string(c.timer));
        EXPECT_EQ(YiTimerFire(c.object, c.timer), c.answer);
        EXPECT_EQ(YiHeadlessPump().timers.size(), c.running);
    }
    EXPECT_EQ(tmExpired, (std::vector<PK_ID>{objects_[0], objects_[1]}));

    // Set again, then stopped by 0 or by the object's end: no expiry is its own any more.
    for (int end = 0; end < 2; ++end) {
        ASSERT_EQ(Set(0, 50), 1);
        const uintptr_t id = YiHeadlessPump().timers.back().id;
        if (end)
            YiTimerForget(objects_[0]);
        else
            ASSERT_EQ(Set(0, 0), 1);
        EXPECT_TRUE(YiHeadlessPump().timers.empty());
        EXPECT_EQ(YiTimerFire(objects_[0], id), 0);
    }
    EXPECT_EQ(tmExpired.size(), 2u);
}
// A timer object's expiry reaches it from the loop; other timers' expiries are dispatched.
TEST_F(TimerTest, TheLoopHandsAnExpiryToItsTimerObject) {
    TwoObjects();
    ASSERT_EQ(Set(1, 40), 1);
    const uintptr_t id = YiHeadlessPump().timers.back().id;
    YiHeadlessPost(YI_WM_TIMER, id + 100); // nobody's
    YiHeadlessPost(YI_WM_TIMER, id);
    EXPECT_EQ(YiPumpMessages(0, 0), YI_PUMP_DRAINED);
    EXPECT_EQ(tmExpired, std::vector<PK_ID>{objects_[1]});
    ASSERT_EQ(YiHeadlessPump().dispatched.size(), 1u);
    EXPECT_EQ(YiHeadlessPump().dispatched[0].wParam, id + 100);
    EXPECT_TRUE(YiHeadlessPump().timers.empty()) << "one-shot";
}
} // namespace
