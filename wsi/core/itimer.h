// Timers of the window system, the same on both sides of the seam: the idle timer of a
// dialog, whose time may be longer than one timer runs, and the one-shot timers of timer
// objects. The timers are the thread timers of a message source (the side's own by default).
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/core/ipump.h"
#include "wsi/iwindata.h"

// The longest interval one timer runs.
constexpr uint64_t YI_TIMER_CHUNK_MS = 0xFFFF;

// Starts the idle time of `timeoutSeconds` when none remains, or goes on with what remains.
// More than 0xFFFF ms runs a 0xFFFF ms timer (a running one is kept: it repeats) and takes
// 0xFFFF ms off; the rest gets a timer of its own in place of the old one and nothing
// remains. 1 while a timer runs; 0 with no timeout, or when no timer could be had (error
// SetTimer raised, nothing remains).
int YiDialogSetTimer(YiIdleTimer& timer, int timeoutSeconds,
                     const YiMsgSource& source = YiMessageSource());
void YiDialogStopTimer(YiIdleTimer& timer, const YiMsgSource& source = YiMessageSource());
// An expiry of the idle timer: true when the time is up (the caller queues `deactivate` on the
// dialog, which stops the timer); false when time remained and the next timer runs.
bool YiDialogTimerExpired(YiIdleTimer& timer, int timeoutSeconds,
                          const YiMsgSource& source = YiMessageSource());

// (Re)starts the one-shot timer of a timer object (its locked record) in the run state of
// the system message loop: the running timer is stopped, and an interval other than 0 starts
// a new one. An interval of 0x10000 ms or more is reported and refused, the running timer
// left alone. 1, or 0 when refused or no timer could be had (error SetTimer raised).
int YiTimerSet(void* object, unsigned ms, const YiMsgSource& source = YiMessageSource());
// An expiry: when `timer` is the object's, the timer is stopped (the timer class starts it
// again) and the class's expiry runs: 1; else 0.
int YiTimerFire(PK_ID object, uintptr_t timer, const YiMsgSource& source = YiMessageSource());
// A timer expiry that reached the loop: a dialog's idle timer (time left: it runs on; else the
// dialog gets `deactivate`), or the timer of a timer object of a dialog, or at last of any
// other timer object (a module's outside the dialogs). 1 when it was someone's.
int YiDialogTimer(uintptr_t timer, const YiMsgSource& source = YiMessageSource());
// An expiry of the timer of any timer object (one outside every dialog too): 1 when it was
// one's and it fired.
int YiTimerFireAny(uintptr_t timer, const YiMsgSource& source = YiMessageSource());
// Stops and forgets the timer of an object that goes.
void YiTimerForget(PK_ID object, const YiMsgSource& source = YiMessageSource());

// The timer class's expiry; the default is the class's (YTimerExpired).
struct YiTimerHooks {
    void (*expired)(PK_ID object);
};
extern YiTimerHooks YiTimerHook;
extern const YiTimerHooks YiTimerHookDefault;
