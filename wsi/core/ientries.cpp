// The entry points through which the object layer reaches the window system. Each builds a
// request and hands it to the object's class handler; the entries the object layer calls from
// outside (create, destroy, setval, getval ...) run in the run state of the system message
// loop.
#include "wsi/core/ientries.h"
#include "file/error.h"
#include "file/runenv.h"
#include "format/script/parser.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "rule/event/evqueue.h"
#include "wsi/core/inative.h"
#include "wsi/core/ipump.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kModule = "wsi/ientries";

// Whatever a request leaves behind (a destroyed control's last messages) is dispatched.
void drain() {
    // Only the call that found the flag clear resets it. A drain started inside another drain
    // leaves YiRequestDrain true until the outermost one returns.
    const bool outer = !YiRequestDrain;
    YiRequestDrain = true;
    YiPumpMessages(0, 0);
    if (outer) YiRequestDrain = false;
}

bool isMapped(void* object) {
    // An object without window data counts as unmapped, whatever its visibility flags say.
    return YiWindowDataOf(object) && (YiObjectPart(object)->flags & YOB_REAL_VISIBLE);
}

void markAll(YWsiUpdate* updates, int count, uint8_t status) {
    for (int k = 0; k < count; ++k) updates[k].status = status;
}
} // namespace

bool YiRequestDrain = false;

void YiAssertReport(const char* source, int line) {
    YReport('E', "ASSERTION FAILED in \"%s\" line %d", source, line);
}

YiTask YiTaskFor(uint16_t code, void* object, uint32_t flags) {
    // The task is value-initialised, so every field the caller leaves unset reaches the handler as
    // zero.
    YiTask task{};
    task.code = code;
    task.object = object;
    task.flags = flags;
    return task;
}

int YiSendTo(int (*handler)(YiTask*), YiTask* task) {
    // A class without a handler answers 0. That is the same answer as a handler that refuses, so
    // the request fails quietly.
    return handler ? handler(task) : 0;
}

int YiSend(YiTask* task) {
    return YiSendTo(YHeader(task->object)->cls->wsiHandler, task);
}

int YiSendCode(uint16_t code, void* object, uint32_t flags) {
    YiTask task = YiTaskFor(code, object, flags);
    return YiSend(&task);
}

// --- create and destroy ---------------------------------------------------------------------

int YiCreate(void* object, uintptr_t parent) {
    YiEntryState state;
    return YiCreateNative(object, parent, YICF_ENTRY);
}

int YiCreateById(PK_ID id) {
    // An ID of 0 answers 1, as if the create had succeeded. An ID whose object is no longer live
    // answers 0.
    if (!id) return 1;
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    return lock ? YiCreateNative(lock.object(), 0, 0) : 0;
}

namespace {
// Creates under way, the outermost counted too: the peers made inside another's create leave
// the pointer's shape to be refreshed once, when the outermost one ends.
int ientriesCreateDepth = 0;
} // namespace

bool YiCreatingTree() {
    return ientriesCreateDepth > 0;
}

int YiCreateNative(void* object, uintptr_t parent, uint32_t flags) {
    YiTask task = YiTaskFor(YIT_CREATE, object, flags);
    // Plain objects add their option flags and take their geometry from the layout. Other objects
    // get a cleared geometry.
    if (YiIsPlain(object)) {
        task.flags |= static_cast<uint32_t>(YiInqvalOf(object, YA_options, 0));
        YiLayoutOf(object, &task);
    } else {
        task.create.geometry = YiGeometryCleared();
    }
    // The depth counts this create while the request runs, and YiCursorDistribute runs after the
    // decrement. A child made inside its parent's create sees depth 1 and leaves the refresh; the
    // parent then sees 0 and does it.
    ++ientriesCreateDepth;
    const int result = YiCreateRequest(object, &task, parent, 0);
    --ientriesCreateDepth;
    YiCursorDistribute(object);
    return result;
}

int YiCreateRequest(void* object, YiTask* task, uintptr_t parent, uintptr_t predecessor) {
    task->code = YIT_CREATE;
    task->object = object;
    YiCreateBody& body = task->create;
    // Every create field except the geometry is reset here, so the layout YiCreateNative filled in
    // survives into the request.
    body.window = 0;
    body.predecessor = predecessor;
    body.parent = parent;
    body.exStyle = 0;
    body.removeStyle = 0;
    body.block = YiCreateBlock{nullptr, nullptr, YiNative().instance(), 0, 0, 0, 0, 0, 0};
    body.classWords[0] = body.classWords[1] = body.classWords[2] = 0;
    // The 3D look is stored from the flags before the create is sent, so the handler already sees
    // it.
    if (YiWindowData* data = YiWindowDataOf(object))
        data->look3d = task->flags & YICF_3DLOOK ? 1 : 0;

    int result = YiSend(task);
    if (result && !(task->flags & YICF_NOATTACH)) {
        // Attach reuses the same task after a successful create, with only the code changed, so it
        // sees whatever the create stored in the body.
        task->code = YIT_ATTACH;
        result = YiSend(task);
    }
    if (result) {
        drain();
        return result;
    }
    // On failure the error is raised and the partial peer is destroyed with the same flags. Its
    // leftover messages are then drained, and the answer is 0.
    Y_RAISE(YE_CreateFailed, 1);
    YiDestroyNative(object, task->flags);
    drain();
    return 0;
}

int YiDestroy(void* object) {
    YiEntryState state;
    return YiDestroyNative(object, YICF_ENTRY);
}

void YiDestroyById(PK_ID id) {
    if (!id) return;
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    if (lock) YiDestroyNative(lock.object(), 0);
}

// The peer flag goes before the destroy request, which therefore looks at the stored window
// to know whether there is a window to destroy.
int YiDestroyNative(void* object, uint32_t flags) {
    // An object that was never realized gets no unmap but is still sent destroy.
    if (YiWindowData* data = YiWindowDataOf(object); data && (data->flags & YWSI_REALIZED)) {
        if (isMapped(object)) YiSendCode(YIT_UNMAP, object, flags);
        data->flags &= ~uint32_t{YWSI_REALIZED};
    }
    const int result = YiSendCode(YIT_DESTROY, object, flags);
    drain();
    return result;
}

int YiUnmap(void* object, uint32_t flags) {
    return YiSendCode(YIT_UNMAP, object, flags);
}

// --- values ------------------------------------------------------------------------------------

int YiSetval(void* object, YWsiUpdate* updates, int count) {
    YiEntryState state;
    return YiSetvalDirect(object, updates, count, YICF_ENTRY);
}

int YiSetvalDirect(void* object, YWsiUpdate* updates, int count, uint32_t flags) {
    return YiSetvalWith(object, updates, count, YHeader(object)->cls->wsiHandler, flags);
}

int YiSetvalWith(void* object, YWsiUpdate* updates, int count, int (*handler)(YiTask*),
                 uint32_t flags) {
    YiTask task = YiTaskFor(YIT_SETVAL, object, flags);
    task.updates = updates;
    task.count = count;
    const int result = YiSendTo(handler, &task);
    drain();
    // Every update is marked done before the peer is destroyed. If making the peer again fails,
    // they are all marked failed. Destroy-only leaves them done, and the answer is the count
    // either way, whatever the handler returned.
    if (task.flags & YISF_RECREATE) {
        markAll(updates, count, YUPD_DONE);
        YiDestroyNative(object, 0);
        if (!(task.flags & YISF_DESTROYONLY) && !YiCreateNative(object, 0, 0))
            markAll(updates, count, YUPD_FAILED);
        return count;
    }
    const uint32_t geometry = task.flags & YISF_GEOMETRY;
    // Geometry is re-applied only to a mapped object. A non-plain object also needs the relayout
    // bit, so a size change alone on an aggregate stops here.
    if (geometry && (YiIsPlain(object) || (geometry & YISF_RELAYOUT)) && isMapped(object))
        YiApplyGeometry(object, geometry);
    return result;
}

int YiGetval(void* object, PK_Attribute attr, int index, YValue* value) {
    YiEntryState state;
    return YiGetvalDirect(object, attr, index, value, YICF_ENTRY);
}

int YiGetvalDirect(void* object, PK_Attribute attr, int index, YValue* value, uint32_t flags) {
    YiTask task = YiTaskFor(YIT_GETVAL, object, flags);
    task.attribute = attr;
    task.index = static_cast<uint32_t>(index);
    // The caller's value goes in as the request's starting value and is written back only on
    // success. On failure the caller keeps what it passed.
    task.value = *value;
    const int result = YiSend(&task);
    if (result) *value = task.value;
    return result;
}

// --- geometry ------------------------------------------------------------------------------------

int YiApplyGeometry(void* object, uint32_t flags) {
    // Non-plain objects answer 0 before any request is built.
    if (!YiIsPlain(object)) return 0;
    // A size change of an object that follows its content widens to a parent layout.
    if ((flags & YISF_SIZE) && YiFollowsContent(object)) flags |= YISF_PARENTLAYOUT;
    YiTask task = YiTaskFor(YIT_GEOMETRY, object, flags);
    if (flags & YISF_PARENTLAYOUT) {
        // A create-shaped task runs the layout only to obtain the geometry, which the geometry
        // request then carries.
        YiTask layout = YiTaskFor(YIT_CREATE, object, flags);
        YiLayoutOf(object, &layout);
        task.geometry = layout.create.geometry;
        YiSend(&task);
    } else {
        task.geometry = YiGeometryCleared();
        // With a cleared geometry, only aggregates asked to relayout are sent the request.
        if ((flags & YISF_RELAYOUT) && YClassDerives(YHeader(object)->cls, &YAggregClassRec))
            YiSend(&task);
    }
    YiGeometry& g = task.geometry;
    if (flags & YISF_FRAME) g.swpFlags |= YI_SWP_FRAMECHANGED;
    const bool edited = YiEditedPeer(object);
    constexpr uint16_t kStill = YI_SWP_NOMOVE | YI_SWP_NOSIZE;
    // When there is nothing to move, size, reorder or reframe, the answer is 1 without any native
    // call.
    if ((g.swpFlags & kStill) == kStill && !edited && !(g.swpFlags & YI_SWP_FRAMECHANGED)) return 1;
    uintptr_t after = 0;
    const YClassRecord* cls = YHeader(object)->cls;
    // Edited peers other than windows and notepages are placed after their predecessor's handle.
    // Clearing NOZORDER lets that order take effect.
    if (edited && cls != &YWindowClassRec && cls != &YNotepageClassRec) {
        after = static_cast<uintptr_t>(
            YiInqval(YiObjectPart(object)->parent, YA_PredHandle, YHeader(object)->id));
        g.swpFlags &= ~uint16_t{YI_SWP_NOZORDER};
    }
    YiWindowData* data = YiWindowDataOf(object);
    // An object without a native window still answers 1.
    if (!data || !data->window) return 1;
    // YiSelfChange is nonzero only while this call places the window.
    ++YiSelfChange;
    YiNative().place(data->window, after, g.x, g.y, g.cx, g.cy, g.swpFlags);
    --YiSelfChange;
    drain();
    return 1;
}

int YiMoved(void* object, YiFilterArgs* args) {
    YiTask task = YiTaskFor(YIT_MOVED, object, args->flags);
    task.geometry = YiGeometryCleared();
    // Only plain objects are measured; other objects report a cleared geometry.
    if (YiIsPlain(object)) YiMeasure(object, &task.geometry);
    task.msg = args->msg;
    task.prevProc = args->prevProc;
    YiSend(&task);
    // The answer is the flags the handler left in the task, not the result of the send.
    return static_cast<int>(task.flags);
}

// --- notifications and the rest -----------------------------------------------------------------

intptr_t YiNotify(PK_ID child, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // An ID of 0 or a dead object answers 0. So does a handler that never sets a result, since the
    // task starts zeroed.
    if (!child) return 0;
    YObjectLockGuard lock = YObjectLockGuard::ifLive(child);
    if (!lock) return 0;
    YiTask task = YiTaskFor(YIT_NOTIFY, lock.object(), 0);
    task.message = message;
    task.wParam = wParam;
    task.lParam = lParam;
    YiSend(&task);
    return task.result;
}

int YiReplayEvent(void* object, YParseEventRecord* record) {
    YiEntryState state;
    // A key event is its accelerator's to replay: it queues the key on the recorded object.
    YObjectLockGuard accel;
    if ((record->events & YEB_KEY) && YTypeIsObject(record->argument.type)) {
        // Only a key event whose argument is the ID of a live accelerator is redirected. Any other
        // event goes to the given object.
        accel = YObjectLockGuard::ifLive(record->argument.v.id);
        if (accel && YClassDerives(YHeader(accel.object())->cls, &YAcceleratorClassRec))
            object = accel.object();
    }
    YiTask task = YiTaskFor(YIT_REPLAY, object, YICF_ENTRY);
    task.record = record;
    return YiSend(&task);
}

int YiAccelHit(void* object, YiMsg* msg, uint32_t key) {
    const YClassRecord* cls = YHeader(object)->cls;
    // Dialogs and static texts always take the key. Other controls take it only with window data
    // and a nonzero real-sensitive inquiry.
    const bool takes = YClassDerives(cls, &YDialogClassRec) ||
                       YClassDerives(cls, &YStatictextClassRec) ||
                       (YiWindowDataOf(object) && YiInqvalOf(object, YA_real_sensitive, 0));
    if (!takes) return 0;
    YiTask task = YiTaskFor(YIT_ACCEL, object, 0);
    task.msg = msg;
    task.key = key;
    return YiSend(&task);
}

int YiResourceChanged(void* object) {
    YiEntryState state;
    return YiSendCode(YIT_RESCHANGED, object, YICF_ENTRY);
}

intptr_t YiInqvalOf(void* object, uint32_t attribute, intptr_t arg) {
    YiInqvalFunc inqval = YHeader(object)->cls->wsiInqval;
    // A class without an inquiry function answers 0 for every attribute.
    return inqval ? inqval(object, attribute, arg) : 0;
}

intptr_t YiInqval(PK_ID id, uint32_t attribute, intptr_t arg) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    return lock ? YiInqvalOf(lock.object(), attribute, arg) : 0;
}

uintptr_t YiGetToolkitData(void* object, PK_Attribute attr) {
    YiEntryState state;
    YiTask task = YiTaskFor(YIT_GETTOOLKITDATA, object, YICF_ENTRY);
    task.attribute = attr;
    // The result of the send is ignored. If the handler does not write the datum, the answer is 0
    // from the zeroed task.
    YiSend(&task);
    return task.datum;
}

int YiSetToolkitData(void* object, PK_Attribute attr, uintptr_t datum, unsigned options) {
    YiEntryState state;
    YiTask task = YiTaskFor(YIT_SETTOOLKITDATA, object, YICF_ENTRY);
    task.attribute = attr;
    task.datum = datum;
    task.options = options;
    return YiSend(&task);
}

int YiQueryBox(void* object, PK_ID window) {
    YiEntryState state;
    YiTask task = YiTaskFor(YIT_QUERYBOX, object, YICF_ENTRY);
    // A window ID is turned into its native handle by an inquiry; an ID of 0 sends handle 0.
    task.window = window ? static_cast<uintptr_t>(YiInqval(window, YA_WinHandle, 0)) : 0;
    return YiSend(&task);
}
