// The message pump over a side's message source: the nesting guard, the timed wait in
// chunks of at most 0xFFFF ms, the wake-up that drains the external events, and the untimed
// wait that ends when a dispatched message queued an engine event.
#include "wsi/core/ipump.h"
#include "wsi/core/irunstate.h"

#include "file/error.h"
#include "file/runenv.h"
#include "rule/event/evqueue.h"
#include "wsi/core/imodule.h"
#include "wsi/wsi.h"

uint8_t YiInDispatch = 0;
uint8_t YiSelfChange = 0;

namespace {
constexpr const char* kModule = "wsi/ievent";

// The longest interval one timer of the pump runs; longer waits go in chunks of it.
constexpr uint64_t kChunkMs = 0xFFFF;

int notTaken(YiMsg*) {
    return 0;
}

// The pump's own timer and the time still to wait once its running chunk has expired. A
// chunk timer repeats, so it counts every full chunk; the last chunk has a timer of its own.
struct PumpTimer {
    uintptr_t id = 0;
    uint64_t leftMs = 0;
};

// Arms the next chunk; false, with the error raised, when no timer could be had.
bool armNext(const YiMsgSource& source, PumpTimer& timer) {
    uint64_t ms = kChunkMs;
    if (timer.leftMs > kChunkMs) {
        timer.leftMs -= kChunkMs;
        if (timer.id) return true; // the chunk timer already runs
    } else {
        ms = timer.leftMs;
        timer.leftMs = 0;
        if (timer.id) source.killTimer(timer.id);
    }
    timer.id = source.setTimer(static_cast<unsigned>(ms));
    if (!timer.id) Y_RAISE(YE_SetTimer, 1);
    return timer.id != 0;
}

bool ipumpEventsQueued() {
    return YEvQueuePeek(YQUEUE_INTERNAL) || YEvQueuePeek(YQUEUE_DIALOG);
}

// One run of the pump: it holds the nesting flag and the timer, and gives both back however
// the run ends.
struct PumpRun {
    const YiMsgSource& source = YiMessageSource();
    PumpTimer timer;
    PumpRun() { YiInDispatch = 1; }
    ~PumpRun() {
        if (timer.id) source.killTimer(timer.id);
        YiInDispatch = 0;
    }
    // An expiry of the pump's timer: a thread timer's, with its ID.
    bool ownExpiry(const YiMsg& msg) const {
        return msg.message == YI_WM_TIMER && !msg.window && timer.id && msg.wParam == timer.id;
    }
    PumpRun(const PumpRun&) = delete;
    PumpRun& operator=(const PumpRun&) = delete;
};

int inLoopState(int wait, int seconds) {
    YiEntryState state;
    return YiPumpMessages(wait, seconds);
}
} // namespace

const YiPumpHooks YiPumpHookDefault = {YiDialogStartTimers, notTaken};
YiPumpHooks YiPumpHook = YiPumpHookDefault;

int YiPumpMessages(int wait, int seconds) {
    if (YiInDispatch) return YI_PUMP_BUSY;
    PumpRun run;
    const bool untimed = wait && !seconds;
    bool waiting = wait != 0;
    if (untimed) {
        YiPumpHook.dialogStartTimers();
    } else if (wait) {
        run.timer.leftMs = seconds > 0 ? static_cast<uint64_t>(seconds) * 1000 : 0;
        waiting = run.timer.leftMs && armNext(run.source, run.timer);
    }
    int result = YI_PUMP_DRAINED;
    YiMsg msg{};
    while (run.source.peek(&msg) || (waiting && run.source.wait(&msg))) {
        if (run.ownExpiry(msg)) {
            // An expiry after the wait ended is dropped: the timer goes with the run.
            if (!waiting) continue;
            if (run.timer.leftMs) {
                waiting = armNext(run.source, run.timer);
            } else {
                result = YI_PUMP_TIMEOUT;
                waiting = false;
            }
        } else if (msg.message == YIM_WAKEUP) {
            YExtEventDrain();
            result = YI_PUMP_WOKEN;
            waiting = false;
        } else {
            YiMonitorCall(YI_APP_MONITOR, 0, &msg);
            if (untimed && waiting && ipumpEventsQueued()) waiting = false;
        }
    }
    return result;
}

int YiSystemMessageLoop() {
    return inLoopState(0, 0);
}

int YiSystemMessageWait(int wait) {
    return inLoopState(wait, 0);
}

int YiSystemMessageWaitTimed(int seconds) {
    return inLoopState(1, seconds);
}
