// A timer object at the real clock under the Win32 window system: an exact interval of 1.5 s
// with a count of 3 raises three events about 1.5 s apart, through thread timers and the
// engine's event loop. A one-shot guard timer ends the wait should the events not come.
#include <windows.h>

#include <vector>

#include "../startedfixture.h"
#include "object/core/setup.h"
#include "object/core/types.h"
#include "wsi/core/ipump.h"

namespace {

constexpr const char* kTimerDialog =
    "dialog D\nvariable integer N := 0;\nvariable integer G := 0;\n"
    "timer T { .starttime \"+1.500\"; .incrtime \"+1.500\"; .count 3; .active true; }\n"
    "timer Guard { .starttime \"+0:0:12\"; .active true; }\n"
    "on T select { N := N + 1; }\n"
    "on Guard select { G := 1; }\n";

// The event set-up of the binding: the timer hands over its elapsed count.
int askSetup(const YEventRecord* record, YEventArgs* args) {
    YSetupEventRequest request{record, &args->callback, &args->content, &args->callbackRecord,
                               &args->contentRecord};
    YObjectQuery(record->id, YA_SetupEvent, reinterpret_cast<intptr_t>(&request));
    return 0;
}

// The event loop waits in the message pump and events are set up as in a running program.
class WineTimerTest : public StartedWindowTest {
  protected:
    void SetUp() override {
        StartedWindowTest::SetUp();
        YLoopEntry.wait = [](int block) { YiSystemMessageWait(block); };
        YFunctionEntry.setupArgs = askSetup;
    }
    void TearDown() override {
        StartedWindowTest::TearDown();
        YLoopEntry = YLoopEntryDefault;
        YFunctionEntry = YFunctionEntryDefault;
    }
};

TEST_F(WineTimerTest, ExactTimerRaisesThreeEventsAtTheRealClock) {
    const ULONGLONG begin = GetTickCount64();
    Start(kTimerDialog);
    auto value = [&](const char* name) {
        YValue v;
        EXPECT_EQ(YObjectGetValue(Find(dialog_, name), YA_value, nullptr, nullptr, &v, 0), 1);
        return v.v.i;
    };
    std::vector<ULONGLONG> at;
    while (value("N") < 3 && value("G") == 0) {
        const int before = value("N");
        YEventLoop(YEL_UNTILEVENT);
        if (value("N") != before) at.push_back(GetTickCount64() - begin);
    }
    ASSERT_EQ(at.size(), 3u) << "the guard ended the wait" << Log() << ErrWin();
    ULONGLONG last = 0;
    for (ULONGLONG ms : at) {
        EXPECT_GE(ms - last, 1300u) << ms;
        EXPECT_LE(ms - last, 2500u) << ms;
        last = ms;
    }
    YValue active;
    ASSERT_EQ(YObjectGetValue(Find(dialog_, "T"), YA_active, nullptr, nullptr, &active, 0), 1);
    EXPECT_EQ(active.v.i, 0) << "the count is used up";
}

} // namespace
