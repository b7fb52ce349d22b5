// The message pump, the same on both sides of the seam: between rule runs the event loop
// waits here, dispatching window messages until an engine event is queued, a time runs out
// or an external event wakes it. Each side gives the pump its message queue and thread
// timers as a message source.
#pragma once

#include <cstdint>

#include "wsi/imonitor.h"

constexpr uint32_t YI_WM_TIMER = 0x0113; // a timer's expiry; thread timers come without window
constexpr uint32_t YI_WM_QUIT = 0x0012;

// Set while the pump runs and while an engine window procedure runs (each saves it, sets it
// and puts the saved value back): a pump started meanwhile answers YI_PUMP_BUSY.
extern uint8_t YiInDispatch;
// Sets YiInDispatch for the life of an engine window procedure and puts the old value back.
class YiDispatchScope {
  public:
    YiDispatchScope() : saved_(YiInDispatch) { YiInDispatch = 1; }
    ~YiDispatchScope() { YiInDispatch = saved_; }
    YiDispatchScope(const YiDispatchScope&) = delete;
    YiDispatchScope& operator=(const YiDispatchScope&) = delete;

  private:
    uint8_t saved_;
};
// Raised around every move, resize, show and scroll-bar change the engine makes itself:
// while it is nonzero, moves and resizes are not reported as the user's.
extern uint8_t YiSelfChange;

// What a side of the seam gives the pump.
struct YiMsgSource {
    // Takes one pending message: 1, or 0 when none is pending.
    int (*peek)(YiMsg* msg);
    // Blocks until a message arrives and takes it: 1, or 0 when none ever will.
    int (*wait)(YiMsg* msg);
    // Starts a repeating thread timer, whose expiries come as YI_WM_TIMER without window and
    // with the timer's ID as wParam: the ID, or 0 when no timer could be had.
    uintptr_t (*setTimer)(unsigned ms);
    void (*killTimer)(uintptr_t id);
    // Translates a message and hands it to its window; answers the window procedure's answer.
    intptr_t (*dispatch)(YiMsg* msg);
};
const YiMsgSource& YiMessageSource(); // the side's own

// What later modules plug into the pump. The default of the first starts the dialogs' idle
// timers; that of the second takes nothing.
struct YiPumpHooks {
    // Starts the idle timers of the shown dialogs; called before every untimed wait.
    void (*dialogStartTimers)();
    // The steps of YiAppMonitor before dispatch (the quit message, MDI system keys, the key
    // filter and accelerators, an in-place frame, dialog and timer-object timers): 1 when
    // one of them took the message, 0 when it is still to be dispatched.
    int (*appTranslate)(YiMsg* msg);
};
extern YiPumpHooks YiPumpHook;
extern const YiPumpHooks YiPumpHookDefault;

// Results of the pump.
enum : int {
    YI_PUMP_DRAINED = 0, // the queue was emptied (and, waiting untimed, an engine event came)
    YI_PUMP_TIMEOUT = 1, // the time of a timed wait ran out
    YI_PUMP_WOKEN = 2,   // the wake-up message came: the external events are on the internal queue
    YI_PUMP_BUSY = 3,    // a pump or engine window procedure is already running
};

// Dispatches every pending message. With `wait` and no `seconds` it then keeps waiting until
// a dispatched message queued an engine event; with `wait` and `seconds` until the time ran
// out (a negative time is no time: no wait). The wake-up message ends either wait. Whatever
// ends a wait, the queue is emptied before the pump returns.
int YiPumpMessages(int wait, int seconds);
// The pump in the run state of the system message loop (unless a format function runs; the
// state before is put back unless the pump's callees changed it). YiSystemMessageLoop
// (wsi/wsi.h) never waits.
int YiSystemMessageWait(int wait);
int YiSystemMessageWaitTimed(int seconds);
