// Headless message source: messages come from an input queue that tests fill, and thread
// timers run on a fake clock. A wait with nothing queued moves the clock to the first timer
// that expires and delivers its expiry; with no timer either, or none before the clock's end,
// it waits in real time for a post from another thread, as long as the test allows (by default
// not at all), and then answers that nothing will come, so a pump never blocks or runs on
// for ever. The input queue is the only part other threads touch: it is used under a lock.
#include "wsiheadless/ipump.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "wsi/core/ientries.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwake.h"
#include "wsiheadless/headless.h"

namespace {
std::mutex inputLock;
std::condition_variable posted;

YiHeadlessPumpState& ipumpState() {
    return YiHeadlessPump();
}

// Takes the first queued message; the caller holds the input lock.
bool take(YiHeadlessPumpState& s, YiMsg* msg) {
    if (s.input.empty()) return false;
    *msg = s.input.front();
    s.input.pop_front();
    return true;
}

// An empty queue is recorded as a request: the pump went through the messages (not when a
// request only dispatches what it left behind).
int peek(YiMsg* msg) {
    {
        std::lock_guard hold(inputLock);
        if (take(ipumpState(), msg)) return 1;
    }
    if (!YiRequestDrain) YiHeadlessCalls().push_back({"messageloop"});
    return 0;
}

// The first timer's expiry, with the clock moved to it; false when no timer expires before
// the clock's end.
bool nextExpiry(YiHeadlessPumpState& s, YiMsg* msg) {
    auto first = std::min_element(s.timers.begin(), s.timers.end(),
                                  [](const auto& a, const auto& b) { return a.dueMs < b.dueMs; });
    if (first == s.timers.end() || first->dueMs > s.clockEndMs) return false;
    s.nowMs = std::max(s.nowMs, first->dueMs);
    first->dueMs = s.nowMs + first->intervalMs; // thread timers repeat until killed
    *msg = YiMsg{0, YI_WM_TIMER, first->id, 0};
    return true;
}

int wait(YiMsg* msg) {
    YiHeadlessPumpState& s = ipumpState();
    ++s.waits;
    std::unique_lock hold(inputLock);
    if (take(s, msg) || nextExpiry(s, msg)) return 1;
    if (!s.realWaitMs) return 0;
    const auto limit = std::chrono::milliseconds(s.realWaitMs);
    return posted.wait_for(hold, limit, [&s] { return !s.input.empty(); }) && take(s, msg);
}

uintptr_t setTimer(unsigned ms) {
    YiHeadlessPumpState& s = ipumpState();
    const bool fails = s.timerStartsLeft == 0;
    if (s.timerStartsLeft > 0) --s.timerStartsLeft;
    const uintptr_t id = fails ? 0 : ++s.lastTimerId;
    s.timerCalls.push_back({true, id, ms, s.nowMs});
    if (id) s.timers.push_back({id, ms, s.nowMs + ms});
    return id;
}

void killTimer(uintptr_t id) {
    YiHeadlessPumpState& s = ipumpState();
    s.timerCalls.push_back({false, id, 0, s.nowMs});
    std::erase_if(s.timers, [id](const YiHeadlessTimer& t) { return t.id == id; });
}

// Messages to the user window run its input handlers, as its window procedure does.
intptr_t userWindow(const YiMsg& msg) {
    YiDispatchScope scope;
    const YiInputOutcome out = YiInputDispatch(msg.window, msg.message, msg.wParam, msg.lParam);
    if (out.arrived) YiWakeUp();
    return out.answered ? out.result : 0;
}

intptr_t dispatch(YiMsg* msg) {
    YiHeadlessPumpState& s = ipumpState();
    s.dispatched.push_back(*msg);
    // A copy: the handler may replace itself.
    if (auto handler = s.onDispatch) handler(*msg);
    return msg->window == YI_HEADLESS_USER_WINDOW ? userWindow(*msg) : 0;
}

constexpr YiMsgSource kSource = {peek, wait, setTimer, killTimer, dispatch};
} // namespace

YiHeadlessPumpState& YiHeadlessPump() {
    static YiHeadlessPumpState pump;
    return pump;
}

void YiHeadlessPost(uint32_t message, uintptr_t wParam, intptr_t lParam, uintptr_t window) {
    {
        std::lock_guard hold(inputLock);
        ipumpState().input.push_back({window, message, wParam, lParam});
    }
    posted.notify_all();
}

void YiHeadlessPumpReset() {
    std::lock_guard hold(inputLock);
    ipumpState() = YiHeadlessPumpState{};
}

void YiWakeUp() {
    YiHeadlessPost(YIM_WAKEUP, 0, 0, YI_HEADLESS_USER_WINDOW);
}

const YiMsgSource& YiMessageSource() {
    return kSource;
}
