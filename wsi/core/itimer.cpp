// Dialog idle timers and timer objects over the message source's thread timers. A timer
// object's timer is kept here by the object's ID until it expires, is set again or the
// object goes.
#include "wsi/core/itimer.h"

#include "wsi/core/irunstate.h"

#include <map>

#include "file/error.h"
#include "file/runenv.h"
#include "object/core/thing.h"
#include "object/decl/timerobj.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kDialogModule = "wsi/idialog";
constexpr const char* kTimerModule = "wsi/itimer";
constexpr unsigned kLongestTimerMs = 0xFFFF;

// Maps each object ID to its running timer handle; an entry exists only while that timer runs.
std::map<PK_ID, uintptr_t> objectTimers;

void stopObjectTimer(PK_ID object, const YiMsgSource& source) {
    auto at = objectTimers.find(object);
    if (at == objectTimers.end()) return;
    source.killTimer(at->second);
    objectTimers.erase(at);
}
} // namespace

const YiTimerHooks YiTimerHookDefault = {YTimerExpired};
YiTimerHooks YiTimerHook = YiTimerHookDefault;

// The idle time is counted down in chunks. For example, 200 seconds is 200000 ms, so the first
// call runs a 65535 ms timer and leaves 134465. Each expiry then keeps that repeating timer and
// leaves 68930, then 3395. At that point one 3395 ms timer replaces the old one and 0 remains, so
// the next expiry reports the time as up.
int YiDialogSetTimer(YiIdleTimer& timer, int timeoutSeconds, const YiMsgSource& source) {
    if (!timer.remainingMs) {
        if (timeoutSeconds <= 0) {
            YiDialogStopTimer(timer, source);
            return 0;
        }
        timer.remainingMs = static_cast<uint64_t>(timeoutSeconds) * 1000;
    }
    if (timer.remainingMs > YI_TIMER_CHUNK_MS) {
        if (!timer.id) timer.id = source.setTimer(static_cast<unsigned>(YI_TIMER_CHUNK_MS));
        timer.remainingMs -= YI_TIMER_CHUNK_MS;
    } else {
        if (timer.id) source.killTimer(timer.id);
        timer.id = source.setTimer(static_cast<unsigned>(timer.remainingMs));
        timer.remainingMs = 0;
    }
    if (timer.id) return 1;
    // Clearing what remains makes the next call start the full timeout again.
    timer.remainingMs = 0;
    return YErrorRaiseIndex(YE_SetTimer, kDialogModule, __LINE__, 1);
}

void YiDialogStopTimer(YiIdleTimer& timer, const YiMsgSource& source) {
    if (timer.id) source.killTimer(timer.id);
    timer = YiIdleTimer{};
}

bool YiDialogTimerExpired(YiIdleTimer& timer, int timeoutSeconds, const YiMsgSource& source) {
    if (!timer.remainingMs) return true;
    YiDialogSetTimer(timer, timeoutSeconds, source);
    return false;
}

int YiTimerSet(void* object, unsigned ms, const YiMsgSource& source) {
    if (!object) return YErrorRaiseIndex(YE_InvalidArg_1, kTimerModule, __LINE__, 1);
    // Held for the rest of the call.
    YiEntryState state;
    // Checked before the running timer is stopped, so a refused interval leaves it running.
    if (ms > kLongestTimerMs) {
        YReport('E', "$T: a timer of %u ms is longer than one can run", object, ms);
        return 0;
    }
    const PK_ID id = YHeader(object)->id;
    // Stopping first means each set replaces the old timer, and an interval of 0 only stops it.
    stopObjectTimer(id, source);
    if (!ms) return 1;
    const uintptr_t timer = source.setTimer(ms);
    if (!timer) return YErrorRaiseIndex(YE_SetTimer, kTimerModule, __LINE__, 1);
    objectTimers[id] = timer;
    return 1;
}

int YiTimerFire(PK_ID object, uintptr_t timer, const YiMsgSource& source) {
    auto at = objectTimers.find(object);
    // A handle that differs from the stored one belongs to a timer already replaced, so it is
    // ignored.
    if (at == objectTimers.end() || !timer || at->second != timer) return 0;
    // Stopped before the hook runs, so a timer the hook sets again is not erased afterwards.
    stopObjectTimer(object, source);
    YiTimerHook.expired(object);
    return 1;
}

// Always uses the default message source.
int YiTimerWake(void* object, unsigned ms) {
    return YiTimerSet(object, ms);
}

void YiTimerForget(PK_ID object, const YiMsgSource& source) {
    stopObjectTimer(object, source);
}

int YiTimerFireAny(uintptr_t timer, const YiMsgSource& source) {
    if (!timer) return 0;
    // Searches linearly and fires on the first object whose running handle matches.
    for (const auto& [object, running] : objectTimers)
        if (running == timer) return YiTimerFire(object, timer, source);
    return 0;
}
