// External events: a producer thread puts events into the ring under the interface's event
// mutex and wakes the GUI thread, which drains them into the internal queue; events that
// find the ring full are counted and reported, argument counts above 8 are refused, and
// events for dead objects or stopped dialogs are reported and dropped.
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "../rulefix.h"
#include "rule/event/event.h"

namespace {
std::mutex eventMutex; // the programming interface's event mutex
std::mutex wakeMutex;
std::condition_variable woken;
int wakeups = 0;

void wakeGui(int) {
    std::lock_guard lock(wakeMutex);
    ++wakeups;
    woken.notify_one();
}

int put(PK_ID id, int value, int count = 0, const YValue* args = nullptr) {
    std::lock_guard lock(eventMutex);
    YValue v = YValueInt(value);
    return YExtEventPut(id, &v, count, args, 0);
}

// The sum of the counts of the "lost N external event(s)" reports in a text.
int lostReported(const std::string& text) {
    static const std::regex report("lost (\\d+) external event(s?)");
    int sum = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), report), end; it != end; ++it) {
        int n = std::stoi((*it)[1]);
        EXPECT_EQ((*it)[2].length() != 0, n > 1) << it->str();
        sum += n;
    }
    return sum;
}

class ExternalEvents : public ParsedRuleTest {
  protected:
    void SetUp() override {
        ParsedRuleTest::SetUp();
        YEventLoopReset();
        YExtEventReset();
        YEvQueueInit();
        wakeups = 0;
        old_ = YExtEventSetWake(wakeGui);
        dialog_ = Parse("dialog D\nwindow W { }\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        w_ = Find(dialog_, "W");
        ASSERT_EQ(YEventStartDialog(dialog_), 1);
    }
    void TearDown() override {
        YExtEventSetWake(old_);
        YExtEventReset();
        if (YObjectIsLive(dialog_)) YEventStopDialog(dialog_, 0);
        YEventLoop(0);
        YEventLoopReset();
        ParsedRuleTest::TearDown();
    }
    std::string Diagnostics() const { return Log() + ErrWin(); }
    // The values of the external events on the internal queue.
    std::vector<int> Queued() {
        std::vector<int> values;
        YEventRecord r;
        while (YEvQueueGet(YQUEUE_INTERNAL, &r)) {
            EXPECT_EQ(r.type, YEV_EXTERNAL);
            values.push_back(r.event.v.i);
            YEventRelease(&r);
        }
        return values;
    }

    YExtWakeFunc old_ = nullptr;
    PK_ID dialog_ = 0, w_ = 0;
};

// A second thread puts events as fast as it can; the GUI thread waits for wake-ups and
// drains. Every event arrives once and in order, or is reported: lost when the ring was
// full, not queued when the internal queue was.
TEST_F(ExternalEvents, ProducerThreadAndGuiDrain) {
    constexpr int kEvents = 3000;
    std::atomic<int> refused{0};
    std::atomic<bool> finished{false};
    std::thread producer([&] {
        YValue text = YValueStr("from the producer");
        for (int k = 1; k <= kEvents; ++k)
            if (!put(w_, k, 1, &text)) ++refused;
        finished = true;
        wakeGui(0);
    });
    std::vector<int> got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (bool last = false; !last;) {
        {
            std::unique_lock lock(wakeMutex);
            woken.wait_for(lock, std::chrono::milliseconds(5), [] { return wakeups > 0; });
            wakeups = 0;
        }
        last = finished; // after this, everything is in the ring
        YEventRecord r;
        while (YEvQueueGet(YQUEUE_INTERNAL, &r)) {
            EXPECT_STREQ(r.args[0].v.s, "from the producer");
            EXPECT_TRUE(got.empty() || r.event.v.i > got.back());
            got.push_back(r.event.v.i);
            YEventRelease(&r);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the drain did not finish";
            break;
        }
    }
    producer.join();
    YExtEventDrain();
    std::string text = Diagnostics();
    int dropped = 0;
    for (size_t at = 0; (at = text.find("cannot queue external event", at)) != std::string::npos;
         ++at)
        ++dropped;
    EXPECT_EQ(static_cast<int>(got.size()) + refused + dropped, kEvents);
    EXPECT_EQ(lostReported(text), refused.load());
    EXPECT_EQ(YExtEventPending(), 0u);
}

// All 256 slots hold events: the 257th event without a drain is lost, and the drain
// reports how many were lost ("event" for one, "events" for more).
TEST_F(ExternalEvents, FullRingCountsLostEvents) {
    for (int lost : {1, 2}) {
        SCOPED_TRACE(lost);
        int accepted = 0;
        for (int k = 0; k < 256 + lost; ++k) accepted += put(w_, k);
        EXPECT_EQ(accepted, 256);
        EXPECT_EQ(YExtEventPending(), 256u);
        YExtEventDrain();
        std::string expected = lost == 1 ? "lost 1 external event]" : "lost 2 external events]";
        EXPECT_NE(Diagnostics().find(expected), std::string::npos) << Diagnostics();
        EXPECT_EQ(Queued().size(), 256u);
        YExtEventDrain();
        EXPECT_EQ(lostReported(Diagnostics()), lost == 1 ? 1 : 3) << "reported once";
    }
}

// A slot holds 8 arguments: larger (and negative) counts are refused, not counted as lost,
// and nothing is queued.
TEST_F(ExternalEvents, ArgumentCountsAboveEightAreRefused) {
    std::vector<YValue> args(300, YValueStr("x"));
    struct Case {
        int count, ok;
    } cases[] = {{0, 1}, {8, 1}, {9, 0}, {255, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(put(w_, c.count, c.count, args.data()), c.ok);
        YValue value = YValueInt(100 + c.count);
        EXPECT_EQ(YEvQueueExternal(w_, &value, c.count, args.data()), c.ok);
    }
    YExtEventDrain();
    EXPECT_EQ(lostReported(Diagnostics()), 0);
    // Each add drains the ring first.
    EXPECT_EQ(Queued(), (std::vector<int>{0, 100, 8, 108}));
}

// At the drain, events for objects that died or whose dialog does not run are reported and
// dropped.
TEST_F(ExternalEvents, DrainDropsWhatCannotBeDelivered) {
    PK_ID other = Parse("dialog E\nwindow V { }\n"), v = Find(other, "V");
    ASSERT_NE(v, 0u) << ErrWin();
    struct Case {
        PK_ID id;
        const char* report;
    } cases[] = {
        {0x0FFF1234, "E Specified object-ID for PK_QueueExtEvent is not valid"},
        {v, "W Dialog for PK_QueueExtEvent is not running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        YValue text = YValueStr("dropped");
        ASSERT_EQ(put(c.id, 1, 1, &text), 1);
        YExtEventDrain();
        EXPECT_NE(Diagnostics().find(c.report + 2), std::string::npos) << Diagnostics();
        EXPECT_TRUE(Queued().empty());
    }
}
} // namespace
