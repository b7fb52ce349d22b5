// External events through the programming interface: refused calls leave nothing behind (no
// held mutex, no busy flag, no event), the ring takes 256 events, a writer that holds the
// interface mutex too long makes another thread's call fail after about 10 ms, and a nested
// call on the writing thread is refused.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "file/runenv.h"
#include "object/core/slot.h"
#include "parsed_dialog.h"
#include "pk.h"
#include "pkvalue.h"
#include "rule/event/evqueue.h"

namespace {

class EventCallTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        YExtEventReset();
        YApiSetRunState(PK_RS_Initialized);
        dialog_ = Parse("dialog D\nwindow W\n{\n}\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        w_ = Find(dialog_, "W");
    }
    void TearDown() override {
        YExtEventSetWake(nullptr);
        YExtEventReset();
        ParsedDialogTest::TearDown();
    }
    // A call from another thread, as the engine's thread waits for it.
    template <typename F>
    static auto OnOtherThread(F call) {
        decltype(call()) result{};
        std::thread t([&] { result = call(); });
        t.join();
        return result;
    }
    PK_ID dialog_ = 0, w_ = 0;
};

// Each refusal answers 0, puts nothing into the ring, writes nothing to the engine's error
// stack, and lets the next call (on this thread and on another) through at once.
TEST_F(EventCallTest, RefusedCallsReleaseEverything) {
    PK_Value nine[9];
    for (int k = 0; k < 9; ++k) nine[k] = PkStr("x");
    const PK_Value event = PkInt(7);
    const PK_ID dead = YIdMake(YIdModule(dialog_), 999);
    struct Case {
        const char* what;
        unsigned state;
        PK_ID object;
        const PK_Value* event;
        int count;
        const PK_Value* args;
    } cases[] = {
        {"not booted", PK_RS_NotBooted, w_, &event, 0, nullptr},
        {"booted", PK_RS_Booted, w_, &event, 0, nullptr},
        {"shut down", PK_RS_ShutDown, w_, &event, 0, nullptr},
        {"nine arguments", PK_RS_Initialized, w_, &event, 9, nine},
        {"negative count", PK_RS_Initialized, w_, &event, -1, nine},
        {"arguments missing", PK_RS_Initialized, w_, &event, 2, nullptr},
        {"no event value", PK_RS_Initialized, w_, nullptr, 0, nullptr},
        {"dead object", PK_RS_Initialized, dead, &event, 1, nine},
        {"no object", PK_RS_Initialized, 0, &event, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YApiSetRunState(c.state);
        EXPECT_EQ(PK_SendEvent(c.object, c.event, c.count, c.args, 0), 0);
        if (c.event) {
            EXPECT_EQ(PK_QueueExtEvent(c.object, 5, c.count, c.args, 0), 0);
        }
        EXPECT_EQ(YExtEventPending(), 0u);
        EXPECT_EQ(TopErrorCode(), 0u) << "the error stack is the engine thread's";
        YApiSetRunState(PK_RS_Initialized);
        EXPECT_EQ(OnOtherThread([&] { return PK_QueueExtEvent(w_, 1, 0, nullptr, 0); }), 1)
            << "the mutex was released";
        EXPECT_EQ(PK_SendEvent(w_, &event, 8, nine, 0), 1) << "the busy flag was cleared";
        EXPECT_EQ(YExtEventPending(), 2u);
        YExtEventReset();
    }
    EXPECT_EQ(Log() + ErrWin(), "") << "untraced refusals are silent";
}

// With option 0x2000 a refusal says why in the log; the call is traced.
TEST_F(EventCallTest, TracedRefusalsSayWhy) {
    CaptureTrace();
    const PK_Value event = PkInt(7);
    PK_Value nine[9] = {};
    YApiSetRunState(PK_RS_Booted);
    EXPECT_EQ(PK_SendEvent(w_, &event, 0, nullptr, PKF_TraceEvent), 0);
    YApiSetRunState(PK_RS_Initialized);
    EXPECT_EQ(PK_QueueExtEvent(w_, 3, 9, nine, PKF_TraceEvent), 0);
    EXPECT_EQ(PK_SendEvent(w_, nullptr, 0, nullptr, PKF_TraceEvent), 0);
    const std::string shown = Log();
    for (const char* why : {"PK is in wrong state for this operation", "Wrong number of arguments",
                            "No event value given"})
        EXPECT_NE(shown.find(why), std::string::npos) << why << "\n" << shown;
    PK_Value arg = PkStr("abc");
    EXPECT_EQ(PK_QueueExtEvent(w_, 3, 1, &arg, PKF_TraceEvent), 1);
    const std::string trace = Trace();
    EXPECT_NE(trace.find("PK_QueueExtEvent ("), std::string::npos) << trace;
    EXPECT_NE(trace.find("arg[0] = \"abc\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("PK_QueueExtEvent() = true"), std::string::npos) << trace;
}

// 256 events fit before the engine reads any; the 257th is lost and its call answers 0.
TEST_F(EventCallTest, TheRingHolds256Events) {
    int accepted = 0;
    for (int k = 0; k < 256; ++k) accepted += PK_QueueExtEvent(w_, k, 0, nullptr, 0);
    EXPECT_EQ(accepted, 256);
    PK_Value arg = PkStr("lost");
    EXPECT_EQ(OnOtherThread([&] { return PK_QueueExtEvent(w_, 256, 1, &arg, 0); }), 0);
    EXPECT_EQ(YExtEventPending(), 256u);
    YExtEventReset();
    EXPECT_EQ(PK_QueueExtEvent(w_, 1, 1, &arg, 0), 1) << "a read ring takes events again";
}

// While a writer holds the mutex (its wake-up takes 60 ms) another thread's call fails after
// waiting about 10 ms; a call from inside the writer (the mutex admits its owner) meets the
// busy flag and fails at once.
std::atomic<int> nestedAnswer{-1};
std::atomic<bool> inWake{false};
PK_ID wakeObject = 0;
void slowWake(int) {
    inWake = true;
    nestedAnswer = PK_QueueExtEvent(wakeObject, 99, 0, nullptr, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    inWake = false;
}

TEST_F(EventCallTest, HeldMutexAndNestedCallsGiveZero) {
    wakeObject = w_;
    YExtEventSetWake(slowWake);
    std::thread writer([&] { EXPECT_EQ(PK_QueueExtEvent(w_, 1, 0, nullptr, 0), 1); });
    while (!inWake) std::this_thread::yield();
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(PK_QueueExtEvent(w_, 2, 0, nullptr, 0), 0);
    auto waited = std::chrono::steady_clock::now() - started;
    writer.join();
    EXPECT_GE(waited, std::chrono::milliseconds(9));
    EXPECT_LT(waited, std::chrono::milliseconds(55)) << "no longer than the wait";
    EXPECT_EQ(nestedAnswer, 0) << "busy";
    EXPECT_EQ(YExtEventPending(), 1u);
    YExtEventSetWake(nullptr);
    EXPECT_EQ(PK_QueueExtEvent(w_, 3, 0, nullptr, 0), 1) << "everything released";
}

// Many threads at once: every event is either in the ring or refused, none twice.
TEST_F(EventCallTest, ConcurrentWritersLoseNothingSilently) {
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            PK_Value arg = PkStr("from a thread");
            for (int k = 0; k < 50; ++k) accepted += PK_QueueExtEvent(w_, t * 100 + k, 1, &arg, 0);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(static_cast<unsigned>(accepted.load()), YExtEventPending());
    EXPECT_GT(accepted.load(), 0);
}

} // namespace
