// The window-system half of `dialog` (the rest goes to the module's) and the dialogs' idle
// timers: a shown, running dialog with a `.timeout` runs a timer while no event comes; every
// event stops it, the next untimed wait starts it again, and when it runs out the dialog gets
// `deactivate`.
#include "wsi/core/imodule.h"

#include <vector>

#include "object/core/class.h"
#include "object/core/dialog.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/itimer.h"
#include "wsi/iwindata.h"
#include "wsi/wsi.h"

namespace {
constexpr uint32_t kLayoutFromModule = 0x100;
constexpr uint32_t kShownRunning = YWSI_STARTED | YWSI_RUNNING;

// A copy of the dialog list: what is done to a dialog may change it.
std::vector<PK_ID> dialogList() {
    const YIdVector* vec = YRootTopObjects();
    if (!vec) return {};
    return {vec->data, vec->data + vec->count};
}

int timeoutOf(void* dialog) {
    return YDialogPartOf(dialog)->timeout;
}

// Shown and running, and no cut pending.
bool idleCounts(const YiDialogData& data) {
    return (data.module.flags & kShownRunning) == kShownRunning &&
           !(data.module.flags & YWSI_CUTPENDING);
}

// `.timeout` changed: the timer stops, and starts again on a shown, running dialog.
uint8_t timeoutChanged(void* dialog, YiDialogData* data) {
    const int timeout = timeoutOf(dialog);
    if (!data) return timeout ? YUPD_FAILED : YUPD_DONE;
    YiDialogStopTimer(data->idle);
    if (!timeout) return YUPD_DONE;
    if (!idleCounts(*data)) return YUPD_FAILED;
    YiDialogSetTimer(data->idle, timeout);
    return YUPD_DONE;
}

int idialogSetval(YiTask* task) {
    YiDialogData* data = YiDialogDataOf(task->object);
    int done = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_timeout: u.status = timeoutChanged(task->object, data); break;
        case YA_uuid:
        case YA_version: u.status = YUPD_FAILED; break;
        default: continue;
        }
        ++done;
    }
    return done + YiModuleHandler(task);
}

// The idle timer of the dialog it belongs to: the time ran out -> `deactivate`, which stops
// it; else the next part of the time runs.
bool idleExpiry(void* dialog, YiDialogData& data, uintptr_t timer, const YiMsgSource& source) {
    if (!timer || data.idle.id != timer) return false;
    if (YiDialogTimerExpired(data.idle, timeoutOf(dialog), source))
        YiQueueEvent(YEB_DEACTIVATE, dialog);
    return true;
}

// The object behind the focus window when it belongs to this dialog, else 0.
PK_ID focusOf(void* dialog) {
    const PK_ID focused = YiNative().focusObject(0);
    return focused && YIdModuleObject(focused) == YHeader(dialog)->id ? focused : 0;
}

// An accelerator key: the focused object of the dialog (else the dialog) gets `key` with the
// accelerator and the modifier state, or `help` for the help key (no accelerator).
int accelerator(YiTask* task) {
    const PK_ID focused = focusOf(task->object);
    YObjectLockGuard lock = YObjectLockGuard::ifLive(focused);
    void* target = lock ? lock.object() : task->object;
    if (task->key)
        YiQueueEventObject(YEB_KEY, target, static_cast<PK_ID>(task->key), YiAccelModifiers());
    else
        YiQueueEvent(YEB_HELP, target);
    task->result = 0;
    return 1; // the key is used
}

void stopIdle(PK_ID dialog) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(dialog);
    if (!lock) return;
    if (YiDialogData* data = YiDialogDataOf(lock.object())) YiDialogStopTimer(data->idle);
}
} // namespace

YiDialogData* YiDialogDataOf(void* object) {
    if (!object || !YClassDerives(YHeader(object)->cls, &YDialogClassRec)) return nullptr;
    return static_cast<YiDialogData*>(YWsiPart(object));
}

int YiDialogHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE:
        task->flags |= kLayoutFromModule;
        YiAccelRegisterHelp(task->object, 1);
        break;
    case YIT_DESTROY:
        if (YiDialogData* data = YiDialogDataOf(task->object)) YiDialogStopTimer(data->idle);
        YiAccelTableDrop(YHeader(task->object)->id);
        break;
    case YIT_SETVAL: return idialogSetval(task);
    case YIT_GETVAL:
        if (task->attribute != YA_focus) break;
        task->value = YValueId(focusOf(task->object), DT_instance);
        return 1;
    case YIT_ACCEL: return accelerator(task);
    case YIT_REPLAY: YiQueueEvent(YEB_DEACTIVATE, task->object); return 1;
    default: break;
    }
    return YiModuleHandler(task);
}

void YiDialogStartTimers() {
    for (PK_ID id : dialogList()) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
        YiDialogData* data = lock ? YiDialogDataOf(lock.object()) : nullptr;
        if (!data || !idleCounts(*data) || data->idle.id) continue;
        if (const int timeout = timeoutOf(lock.object())) YiDialogSetTimer(data->idle, timeout);
    }
}

void YiDialogStopIdle(PK_ID dialog) {
    stopIdle(dialog);
}

int YiDialogTimer(uintptr_t timer, const YiMsgSource& source) {
    if (!timer) return 0;
    const std::vector<PK_ID> dialogs = dialogList();
    for (PK_ID id : dialogs) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
        YiDialogData* data = lock ? YiDialogDataOf(lock.object()) : nullptr;
        if (data && idleExpiry(lock.object(), *data, timer, source)) return 1;
    }
    for (PK_ID id : dialogs) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
        if (lock && YiModuleTimer(lock.object(), timer)) return 1;
    }
    return YiTimerFireAny(timer, source);
}

void YiDialogPeersDestroyAll() {
    const std::vector<PK_ID> dialogs = dialogList();
    for (auto at = dialogs.rbegin(); at != dialogs.rend(); ++at) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(*at);
        if (lock && (YWsiFlags(lock.object()) & YWSI_REALIZED)) YiDestroyNative(lock.object(), 0);
    }
}
