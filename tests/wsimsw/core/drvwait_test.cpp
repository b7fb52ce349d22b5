// The request driver's waits on Win32: manual-reset events, the wait for an event or for
// window input (input already looked at still counts), and the receiver's kind of thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

#include "server/driver/drvwait.h"

namespace drvwait_test {

void drain_queue() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// A set event stays set until it is reset; without input the wait sees only the event.
TEST(DriverWaitTest, ManualResetEventWakesTheWait) {
    drain_queue();
    drv_event* e = drv_event_create(false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(drv_wait(e, false, 0), drv_wake::timeout);
    drv_event_set(e);
    EXPECT_EQ(drv_wait(e, true, kWaitForever), drv_wake::data);
    EXPECT_TRUE(drv_event_wait(e));
    EXPECT_EQ(drv_wait(e, false, 0), drv_wake::data);
    drv_event_reset(e);
    EXPECT_EQ(drv_wait(e, true, 0), drv_wake::timeout);
    drv_event_close(e);
}

// A message that one pass of the event loop looked at and left queued still wakes the
// wait for input; once the queue is empty only the time-out ends it.
TEST(DriverWaitTest, InputLeftQueuedWakesTheWait) {
    drain_queue();
    drv_event* e = drv_event_create(false);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 7, 0, 0));
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(drv_wait(e, true, 0), drv_wake::input);
    EXPECT_EQ(drv_wait(e, false, 0), drv_wake::timeout) << "input is not awaited";
    drain_queue();
    EXPECT_EQ(drv_wait(e, true, 0), drv_wake::timeout);
    drv_event_close(e);
}

// A thread runs its body with its argument and is joined at its end; a detached one runs
// on alone.
TEST(DriverWaitTest, ThreadRunsItsBody) {
    std::atomic<int> runs{0};
    auto body = [](void* arg) { ++*static_cast<std::atomic<int>*>(arg); };
    drv_thread* t = drv_thread_start(body, &runs);
    ASSERT_NE(t, nullptr);
    drv_thread_join(t);
    EXPECT_EQ(runs, 1);

    drv_event* done = drv_event_create(false);
    ASSERT_NE(done, nullptr);
    auto signal = [](void* arg) { drv_event_set(static_cast<drv_event*>(arg)); };
    t = drv_thread_start(signal, done);
    ASSERT_NE(t, nullptr);
    drv_thread_detach(t);
    EXPECT_EQ(drv_wait(done, false, 10000), drv_wake::data);
    drv_event_close(done);
}

} // namespace drvwait_test
