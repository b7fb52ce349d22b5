// Dialog start and stop, and the event loop. A start counts the dialog, sends the start
// message, creates the native peer and delivers the start event at once; a stop queues a
// finish record that the loop turns into the finish event, the destroy of the peer, the
// stop message and, when asked, the delete.
#include "rule/event/event.h"

#include <vector>

#include "file/error.h"
#include "file/trace.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/import.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kModule = "rule/event";

int running = 0;      // started dialogs and top-level modules
int pendingStops = 0; // finish records queued and not yet processed
bool stopFlag = false;

// The whole part: a start makes it anyway, and the flag word must not move under a caller
// that holds it across the start.
uint32_t* eventStateOf(void* object) {
    return static_cast<uint32_t*>(YWsiPart(object));
}

bool isDialogClass(void* object) {
    return YHeader(object)->cls->flags & YCF_LABELS;
}

// Dialogs and modules that were not loaded for an import are counted as running.
bool eventCounted(PK_ID id, void* object) {
    if (YClassDerives(YHeader(object)->cls, &YDialogClassRec)) return true;
    return YObjectQuery(id, YA_MasterImport, 0) == 0;
}

YEventRecord startFinish(PK_ID id, bool start, int del) {
    YEventRecord r;
    r.bits = start ? YEB_START : YEB_FINISH;
    r.id = id;
    r.del = del ? 1 : 0;
    return r;
}

// Delivers a record as the current event (index -1), restoring the previous one after.
void deliverCurrent(const YEventRecord* r, YEventArgs* args) {
    const YEventRecord* old = nullptr;
    int16_t oldIndex = 0;
    YEventSetCurrent(r, -1, &old, &oldIndex);
    YEventDispatch(r, args);
    YEventSetCurrent(old, oldIndex, nullptr, nullptr);
}

// The start event is skipped when the object or its dialog asked so (`run` with its flag).
bool startEventWanted(PK_ID id, void* object) {
    if (YHeader(object)->flags & YOH_NOSTARTEVENT) return false;
    const auto dialog = static_cast<PK_ID>(YObjectQuery(id, YA_dialog, 0));
    if (!dialog || dialog == id) return true;
    YObjectLockGuard held = YObjectLockGuard::ifLive(dialog);
    return !held || !(YHeader(held.object())->flags & YOH_NOSTARTEVENT);
}

// Starts the object once it is locked; the result of the peer creation.
int startLocked(PK_ID id, void* object) {
    uint32_t* state = eventStateOf(object);
    if (!state || (*state & YWSI_RUNNING)) return 0;
    if (*state & YWSI_STARTED) {
        *state |= YWSI_RUNNING;
        return 0;
    }
    bool count = eventCounted(id, object);
    if (count && running++ == 0) YEvQueueInit();
    if (*state & YWSI_REALIZED) YInternalError(kModule, __LINE__, "realized before start");
    YObjectStart(id);
    int result = YObjectQuery(id, YA_visible, 0) ? YiCreate(object, 0) : 1;
    if (!result) {
        // No peer: the dialog is not started, so nothing will ever stop it; undo the start.
        YObjectStop(id);
        if (count) --running;
        return 0;
    }
    // A module loaded for an import starts the modules it imports before its start event; a
    // dialog or a top-level module after it.
    if (!count) YModuleStartImports(id);
    *state |= YWSI_RUNNING;
    if (startEventWanted(id, object)) {
        YEventRecord r = startFinish(id, true, 0);
        YEvQueueTrace(&r, YT_DS);
        deliverCurrent(&r, nullptr);
    }
    if (count) YModuleStartImports(id);
    return result;
}

std::vector<PK_ID> eventChildrenOf(PK_ID id) {
    auto* list = reinterpret_cast<const YIdVector*>(YObjectQuery(id, YA_ChildVec, 0));
    if (!list) return {};
    return {list->data, list->data + list->count};
}
} // namespace

int YEventStartDialog(PK_ID id) {
    void* object = YObjectIsLive(id) ? YObjectTryLock(id) : nullptr;
    if (!object) return 0;
    int result = isDialogClass(object) ? startLocked(id, object) : Y_RAISE(YE_NotClassDialog, 0);
    YObjectUnlock(id, object);
    return result;
}

int YEventStopDialog(PK_ID id, int del) {
    if (!id) return 1;
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    if (!held) return 0;
    void* object = held.object();
    if (!isDialogClass(object)) return Y_RAISE(YE_NotClassDialog, 0);
    // Sub-dialogs and modules among the children stop first; other children go with the
    // dialog's peer.
    for (PK_ID child : eventChildrenOf(id)) {
        YClassRecord* cls = YObjectIsLive(child) ? YObjectClass(child) : nullptr;
        if (cls && (cls->flags & YCF_LABELS)) YEventStopDialog(child, del);
    }
    uint32_t* state = eventStateOf(object);
    int result = 0;
    if (state && (*state & YWSI_RUNNING)) {
        YEventRecord r = startFinish(id, false, del);
        if (YEvQueueAddRecord(YQUEUE_INTERNAL, &r, 0, nullptr)) {
            *state &= ~uint32_t{YWSI_RUNNING};
            ++pendingStops;
            result = 1;
        }
    }
    return result;
}

int YEventRunningDialogs() {
    return running;
}

int YEventPendingStops() {
    return pendingStops;
}

void YEventLoopReset() {
    YEvQueueReset();
    running = pendingStops = 0;
    stopFlag = false;
    YEventSetCurrent(nullptr, 0, nullptr, nullptr);
}

// --- the loop ---------------------------------------------------------------------------------

namespace {
// The end of a stop: the finish event, the peer destroyed, children stopped, the stop
// message, the count lowered and the delete when asked. Skipped when the dialog was
// started again meanwhile.
bool finishStop(const YEventRecord* r) {
    --pendingStops;
    YObjectLockGuard held = YObjectLockGuard::ifLive(r->id);
    if (!held) return false;
    void* object = held.object();
    if (!isDialogClass(object)) YInternalError(kModule, __LINE__, "finish of a non-dialog");
    uint32_t* state = eventStateOf(object);
    if (state && (*state & YWSI_RUNNING)) return false;
    YEvQueueTrace(r, YT_FE);
    YEventDispatch(r, nullptr);
    if (YLoopEntry.moduleStopped) YLoopEntry.moduleStopped(r->id);
    if (YWsiFlags(object) & YWSI_REALIZED) YiDestroy(object);
    for (PK_ID child : eventChildrenOf(r->id)) {
        YClassRecord* cls = YObjectIsLive(child) ? YObjectClass(child) : nullptr;
        if (cls && (cls->flags & YCF_LABELS)) YEventStopDialog(child, r->del);
    }
    YObjectStop(r->id);
    if (eventCounted(r->id, object)) --running;
    held.unlock(); // before the delete, which may destroy the dialog
    if (r->del) YObjectDelete(r->id, 0, 1, 0, 1);
    return true;
}

bool eventDialogStarted(PK_ID id) {
    if (!YObjectIsLive(id)) return false;
    auto dialog = static_cast<PK_ID>(YObjectQuery(id, YA_dialog, 0));
    void* object = dialog && YObjectIsLive(dialog) ? YObjectTryLock(dialog) : nullptr;
    if (!object) return false;
    bool started = YWsiFlags(object) & YWSI_RUNNING;
    YObjectUnlock(dialog, object);
    return started;
}

// Whether a record of the internal queue is delivered while stops are pending.
bool deliverWhileStopping(const YEventRecord* r) {
    switch (r->type) {
    case YEV_CHANGED:
    case YEV_DELETE: return !r->id || eventDialogStarted(r->id);
    case YEV_EXTERNAL: return YObjectIsLive(r->id) && eventDialogStarted(r->id);
    default: return true;
    }
}

// Delivers one record by its type; true when something was delivered.
bool deliverByType(YEventRecord* r, const char* bad) {
    YEventArgs args;
    switch (r->type) {
    case YEV_OBJECT:
        YEvQueueTrace(r, YT_DE);
        YEventDispatch(r, YEventSetupArgs(r, &args) ? &args : nullptr);
        return true;
    case YEV_CHANGED:
        YEvQueueTrace(r, YT_SE);
        YEventDispatch(r, nullptr);
        return true;
    case YEV_EXTERNAL:
        if (!YObjectIsLive(r->id)) return false;
        YEvQueueTrace(r, YT_EX);
        YEventDispatch(r, nullptr);
        return true;
    case YEV_DELETE:
        YEvQueueTrace(r, YT_XE);
        YObjectDelete(r->id, 0, 1, 0, 1);
        return true;
    default: YReport('E', "%s", bad); return false;
    }
}

// One record of the internal queue; true when an event was delivered.
bool handleInternal(YEventRecord* r) {
    YEventSetCurrent(r, -1, nullptr, nullptr);
    bool finish = r->type == YEV_OBJECT && (r->bits & YEB_FINISH);
    bool delivered = false;
    if (pendingStops > 0 && finish)
        delivered = finishStop(r);
    else if (pendingStops == 0 || deliverWhileStopping(r))
        delivered = deliverByType(r, "bad event from internal queue");
    YEventRelease(r);
    return delivered;
}

void eventDialogQueue(int* flags) {
    YEventRecord r;
    while (pendingStops == 0 && YEvQueueGet(YQUEUE_DIALOG, &r)) {
        YEventSetCurrent(&r, -1, nullptr, nullptr);
        if (r.type == YEV_OBJECT || r.type == YEV_DELETE)
            deliverByType(&r, "bad event in dialog queue");
        else
            YReport('E', "bad event in dialog queue");
        YEventRelease(&r);
        if (*flags & YEL_UNTILEVENT) *flags |= YEL_ONETURN;
    }
    YEventSetCurrent(nullptr, 0, nullptr, nullptr);
}

void internalQueue(int* flags) {
    YExtEventDrain();
    YEventRecord r;
    for (uint32_t n = YEventQueues[YQUEUE_INTERNAL].count; n && YEvQueueGet(YQUEUE_INTERNAL, &r);
         --n)
        if (handleInternal(&r) && (*flags & YEL_UNTILEVENT)) *flags |= YEL_ONETURN;
    YEventSetCurrent(nullptr, 0, nullptr, nullptr);
}
} // namespace

void YEventLoopExit() {
    stopFlag = true;
}

int YEventLoop(int flags) {
    stopFlag = false;
    while (!stopFlag || pendingStops > 0) {
        internalQueue(&flags);
        YWsiFlushUpdates();
        if (running <= 0) {
            stopFlag = true;
        } else {
            bool empty = !YEventQueues[0].count && !YEventQueues[1].count && !YExtEventPending();
            bool replaying = YLoopEntry.replaying && YLoopEntry.replaying();
            YLoopEntry.wait(empty && !replaying && !(flags & YEL_ONETURN));
            eventDialogQueue(&flags);
        }
        if (stopFlag && pendingStops == 0) break;
        if (stopFlag) continue;
        if (YLoopEntry.replaying && YLoopEntry.replaying()) YLoopEntry.replayNext();
        if (flags & YEL_ONETURN) stopFlag = true;
    }
    stopFlag = false;
    return running > 0;
}
