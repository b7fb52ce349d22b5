// Waiting for input on the user window. The awaited message clears itself when the user
// window's procedure runs it and wakes the pump; the wait goes on pumping until then. An
// untimed pump that comes back with the queue drained but no engine event queued saw its
// message source end: nothing will arrive any more, so the wait ends instead of spinning.
#include "wsi/core/iwait.h"

#include "file/error.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/ipump.h"

namespace {
constexpr const char* kModule = "wsi/iuser";

bool iwaitEventsQueued() {
    return YEvQueuePeek(YQUEUE_INTERNAL) || YEvQueuePeek(YQUEUE_DIALOG);
}

int endWait(int result) {
    YiSetAwaitedMessage(0);
    return result;
}
} // namespace

int YiWaitPumpDefault(int seconds) {
    return seconds ? YiSystemMessageWaitTimed(seconds) : YiSystemMessageWait(1);
}
int (*YiWaitPump)(int seconds) = YiWaitPumpDefault;

int YiWaitForInput(unsigned message, int seconds, bool keepOn) {
    if (!message) {
        Y_RAISE(YE_InvalidArg_1, 1);
        return YI_INPUT_ARRIVED;
    }
    if (seconds < 0) {
        Y_RAISE(YE_InvalidArg_2, 1);
        return YI_INPUT_TIMEOUT;
    }
    YiSetAwaitedMessage(message);
    while (YiAwaitedMessage() == message) {
        switch (YiWaitPump(seconds)) {
        case YI_PUMP_TIMEOUT: return endWait(YI_INPUT_TIMEOUT);
        case YI_PUMP_WOKEN:
            if (keepOn || YiAwaitedMessage() != message) continue;
            Y_RAISE(YE_MsgBroken, 1);
            return endWait(YI_INPUT_BROKEN);
        case YI_PUMP_BUSY: Y_RAISE(YE_WrongRunState, 1); return endWait(YI_INPUT_WRONGSTATE);
        default:
            if (YiAwaitedMessage() != message || (!seconds && iwaitEventsQueued())) continue;
            Y_RAISE(YE_MsgBroken, 1); // the message loop ended
            return endWait(YI_INPUT_BROKEN);
        }
    }
    return YI_INPUT_ARRIVED;
}
