// The engine's side of the wake-up: while the window system runs, the event loop waits in
// the message pump and a producer of external events wakes it with the wake-up message,
// which ends the pump's wait after the ring was drained. Outside a dispatch by the pump the
// message reaches the user window, where the engine's own handler takes it and stays.
#include "wsi/core/iwake.h"

#include "file/error.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "rule/event/replay.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/ipump.h"
#include "wsi/imonitor.h"

namespace {
constexpr const char* kModule = "wsi/ievent";
constexpr unsigned kQuietly = YI_IH_QUIET | YI_IH_UNTRACED;

struct WakeState {
    bool started = false;
    uintptr_t window = 0;
    YExtWakeFunc previousWake = nullptr;
};
WakeState wake;

int keepWaking(YiInputCall*, unsigned, unsigned) {
    return 1;
}

void waitInPump(int block) {
    YiSystemMessageWait(block);
}

// The ring's wake argument does not matter: every put wakes the pump.
void wakeGui(int) {
    YiWakeUp();
}

uintptr_t wakeHandler(int action, uintptr_t window) {
    return YiInputHandler(keepWaking, 0, YIM_WAKEUP, YI_IH_NOTIFY, action, kQuietly, window);
}
} // namespace

int YiEventStart(uintptr_t userWindow) {
    if (wake.started) return 1;
    if (!userWindow) return Y_RAISE(YE_XXXX, 1);
    if (!wakeHandler(YI_IH_INSTALL, userWindow)) return 0;
    wake.window = userWindow;
    YLoopEntry.wait = waitInPump;
    YReplayHook = {YiReplayEvent, YiSystemMessageWaitTimed};
    wake.previousWake = YExtEventSetWake(wakeGui);
    wake.started = true;
    return 1;
}

void YiEventStop() {
    if (!wake.started) return;
    YExtEventSetWake(wake.previousWake);
    YLoopEntry.wait = YLoopEntryDefault.wait;
    YReplayHook = YReplayHooks{};
    wakeHandler(YI_IH_RETRACT, wake.window);
    wake = WakeState{};
}

uintptr_t YiEventWindow() {
    return wake.window;
}
