// Test access to the headless message source: the input queue tests post to, the fake
// clock that fires thread timers when the pump waits, and what the pump did with them.
// Posts (YiHeadlessPost, YiWakeUp) may come from any thread; the rest of the state belongs
// to the thread that pumps.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "wsi/imonitor.h"

// A running timer: its ID, its interval and when it expires next on the fake clock.
struct YiHeadlessTimer {
    uintptr_t id = 0;
    unsigned intervalMs = 0;
    uint64_t dueMs = 0;
};

// One timer call of the pump: a start (with its interval) or a kill, and the clock then.
struct YiHeadlessTimerCall {
    bool set = false;
    uintptr_t id = 0; // 0: a start that failed
    unsigned ms = 0;
    uint64_t atMs = 0;
};

// The user window's fake handle: the wake-up is posted to it.
constexpr uintptr_t YI_HEADLESS_USER_WINDOW = 0x5553;

struct YiHeadlessPumpState {
    std::deque<YiMsg> input; // taken from the front; a wait takes them too (under the lock)
    // How long a wait with nothing queued and no timer blocks in real time for a post from
    // another thread before it answers that nothing will come; 0: it answers at once.
    unsigned realWaitMs = 0;
    uint64_t nowMs = 0; // the fake clock: only a wait with nothing to take moves it
    // The clock goes no further: a wait whose next expiry lies beyond answers that nothing
    // will come (a repeating timer cannot keep a wait going for ever). 30 days.
    uint64_t clockEndMs = 30ull * 24 * 3600 * 1000;
    std::vector<YiHeadlessTimer> timers;
    uintptr_t lastTimerId = 0;
    int timerStartsLeft = -1; // starts that still succeed before every start fails; -1: all
    std::vector<YiHeadlessTimerCall> timerCalls;
    std::vector<YiMsg> dispatched; // what reached dispatch, in order
    int waits = 0;                 // how often the pump waited
    // Runs for each dispatched message, as its window procedure would.
    std::function<void(const YiMsg& msg)> onDispatch;
};
YiHeadlessPumpState& YiHeadlessPump();
// Puts a message at the end of the input queue and wakes a blocked wait; any thread.
void YiHeadlessPost(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0,
                    uintptr_t window = 0);
void YiHeadlessPumpReset(); // queue, clock, timers and records back to their start
