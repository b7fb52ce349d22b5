// Generic get, set and reset of attributes, vectors and contents, method calls, and the
// messages that pass changes on: propagation to instances, re-pointing of references and
// resource notices.
#include "object/core/dispatch.h"

#include <utility>

#include "file/error.h"
#include "object/core/dispatch_int.h"
#include "object/core/evservices.h"
#include "object/core/idvec.h"
#include "object/core/import.h"
#include "object/core/inherit.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/wsi.h"

using namespace ydispatch;

namespace {
// Passed as the message `state` by afterChange, so the class can tell that a set or reset on a
// model is being passed on.
constexpr uint32_t kPropagateSet = 1; // kind of propagation for a value set on a model
// A default-built value used wherever the caller gives no index or value, and as the answer of a
// get on a dead ID.
const YValue kDispatchVoid;

// A pending cut blocks changes to an operable object, except to `YA_cut_pending` itself, so that
// the mark can still be changed while the cut is under way.
bool dispatchCutPending(const YObjectLockGuard& held, PK_Attribute attr) {
    return (classOf(held)->flags & YCF_OPERABLE) && (YWsiFlags(held.object()) & YWSI_CUTPENDING) &&
           attr != YA_cut_pending;
}

// Calls queryfunc on the record already held, without a second lock as YObjectQuery would take.
intptr_t dispatchQuery(const YObjectLockGuard& held, PK_Attribute q, intptr_t arg = 0) {
    return classOf(held)->queryfunc(held.object(), q, arg);
}

// After a change of an instance-capable object: define a default object that is not yet
// defined, and pass the change on to the instances of anything but an instance.
void afterChange(const YObjectLockGuard& held) {
    // Only classes with instances answer `YA_scope` and have instances to reach.
    if (!(classOf(held)->flags & YCF_INSTANCES)) return;
    // Scope 1 is a default object, 2 a model and 3 an instance. A default object that is not yet
    // defined is defined by the change, and defaults and models pass the change on, while an
    // instance does not.
    intptr_t scope = dispatchQuery(held, YA_scope);
    if (scope == 1 && !(YInheritFlags(held.id()) & YIF_DEFINED)) YInheritDefine(held.id(), nullptr);
    if (scope != 3) YObjectPropagate(held.id(), kPropagateSet);
}

// A null index becomes void, so the class can test it with YNoIndex.
void dispatchFillIndex(YMessage& msg, const YValue* index) {
    msg.index = index ? *index : kDispatchVoid;
}
} // namespace

// Locks with tryLock, so a dead ID simply returns 0. The event and propagation run only when the
// class both succeeds and reports a change, and the event only when `notify` is set.
int YObjectSetValue(PK_ID id, PK_Attribute attr, const YQualifier* qualifier, const YValue* index,
                    YValue* value, uint32_t mode, uint32_t word, int notify) {
    YObjectLockGuard held = YObjectLockGuard::tryLock(id);
    if (!held) return 0;
    if (dispatchCutPending(held, attr)) {
        Y_RAISE(YE_CutPending, 0);
        return 0;
    }
    YMessage msg = message(YM_SETVAL, held);
    msg.value = *value;
    // The class sets the changed bit, so it is cleared first and afterwards stands only for this
    // send.
    msg.value.flags &= ~YV_CHANGED;
    dispatchFillIndex(msg, index);
    msg.attribute = attr;
    if (qualifier) msg.qualifier = *qualifier;
    msg.mode = mode;
    msg.word = word;
    msg.notify = static_cast<uint32_t>(notify);
    int result = send(msg);
    bool changed = msg.value.flags & YV_CHANGED;
    // The caller's value keeps its other flags and gets exactly the changed bit the class
    // reported.
    value->flags = (value->flags & ~uint32_t{YV_CHANGED}) | (changed ? uint32_t{YV_CHANGED} : 0u);
    if (result && changed) {
        if (notify) YEvQueueChanged(id, attr, index ? index : &kDispatchVoid, value);
        afterChange(held);
    }
    return result;
}

// A dead ID returns 0 with a void value.
int YObjectGetValue(PK_ID id, PK_Attribute attr, const YQualifier* qualifier, const YValue* index,
                    YValue* value, uint32_t mode) {
    YObjectLockGuard held = YObjectLockGuard::tryLock(id);
    if (!held) {
        *value = kDispatchVoid;
        return 0;
    }
    // For engine attributes, queued window-system updates are flushed first. A realized object of
    // a class with datatype 33 is then read from the window system with an integer index, or 0
    // without one; when that read fails, the message is sent instead.
    if (!YAttrIsUser(attr)) {
        YWsiFlushUpdates();
        bool realized = YWsiFlags(held.object()) & YWSI_REALIZED;
        if (realized && classOf(held)->datatype == 33) {
            int i = index && index->type == DT_integer ? index->v.i : 0;
            if (YiGetval(held.object(), attr, i, value)) return 1;
        }
    }
    YMessage msg = message(YM_GETVAL, held);
    dispatchFillIndex(msg, index);
    msg.attribute = attr;
    if (qualifier) msg.qualifier = *qualifier;
    msg.mode = mode;
    int result = send(msg);
    *value = msg.value;
    return result;
}

int YObjectResetValue(PK_ID id, PK_Attribute attr, const YQualifier* qualifier, const YValue* index,
                      int* changed, uint32_t mode, int notify) {
    YObjectLockGuard held = YObjectLockGuard::tryLock(id);
    if (!held) return 0;
    if (dispatchCutPending(held, attr)) {
        Y_RAISE(YE_CutPending, 0);
        return 0;
    }
    YMessage msg = message(YM_SETVOID, held);
    dispatchFillIndex(msg, index);
    msg.attribute = attr;
    if (qualifier) msg.qualifier = *qualifier;
    msg.mode = mode;
    msg.notify = static_cast<uint32_t>(notify);
    // For a class with instances and a model, the model is locked and passed in the message for
    // the class to use. It is unlocked right after the send, so the event and propagation run with
    // only the object held.
    YObjectLockGuard model;
    if (classOf(held)->flags & YCF_INSTANCES) {
        if (PK_ID modelId = static_cast<PK_ID>(dispatchQuery(held, YA_model))) {
            model = YObjectLockGuard(modelId);
            Y_ASSERT(classOf(model) == classOf(held), kModule);
            Y_ASSERT(YClassDerives(classOf(held), &YInheritClassRec), kModule);
            msg.modelObject = model.object();
            msg.modelId = modelId;
        }
    }
    int result = send(msg);
    model.unlock();
    bool wasChanged = msg.value.flags & YV_CHANGED;
    if (changed) *changed = wasChanged;
    if (result && wasChanged) {
        // A reset reports void as the new value.
        if (notify) YEvQueueChanged(id, attr, index ? index : &kDispatchVoid, &kDispatchVoid);
        afterChange(held);
    }
    return result;
}

namespace {
// Returns -1 for a dead ID or, for the two set kinds only, a pending cut. On success, the lock
// moves into `*holder`, so the object stays locked until the caller's guard ends after its send.
int rangeMessage(int16_t number, PK_ID id, PK_Attribute attr, const YValue* first,
                 const YValue* second, uint32_t mode, YMessage* out, YObjectLockGuard* holder) {
    YObjectLockGuard held = YObjectLockGuard::tryLock(id);
    if (!held) return -1;
    if ((number == YM_SETVECTOR || number == YM_SETCONTENT) && dispatchCutPending(held, attr)) {
        Y_RAISE(YE_CutPending, 0);
        return -1;
    }
    *out = message(number, held);
    dispatchFillIndex(*out, first);
    out->index2 = second ? *second : kDispatchVoid;
    out->attribute = attr;
    out->mode = mode;
    *holder = std::move(held);
    return 0;
}

// A successful vector or content set defines default objects and propagates like a set.
void afterRangeSet(const YObjectLockGuard& held) {
    // Unlike a value set, no changed bit is checked and no event is queued: any successful range
    // set defines and propagates.
    if (!(classOf(held)->flags & YCF_INSTANCES)) return;
    Y_ASSERT(YClassDerives(classOf(held), &YInheritClassRec), kModule);
    afterChange(held);
}
} // namespace

int YObjectSetVector(PK_ID id, PK_Attribute attr, const YValue* first, const YValue* second,
                     YValueList* list, uint32_t mode, int count, uint32_t options) {
    YMessage msg;
    YObjectLockGuard held;
    // `count` goes to `argc` and `options` to `contentArg`, as the class expects for a vector set.
    if (rangeMessage(YM_SETVECTOR, id, attr, first, second, mode, &msg, &held) < 0) return 0;
    msg.vector = list;
    msg.argc = count;
    msg.contentArg = static_cast<intptr_t>(options);
    int result = send(msg);
    if (result) afterRangeSet(held);
    return result;
}

int YObjectGetVector(PK_ID id, PK_Attribute attr, const YValue* first, const YValue* second,
                     YValueList** list, uint32_t mode) {
    YMessage msg;
    YObjectLockGuard held;
    if (rangeMessage(YM_GETVECTOR, id, attr, first, second, mode, &msg, &held) < 0) {
        *list = nullptr; // a dead ID answers the empty list, as a get answers void
        return 0;
    }
    int result = send(msg);
    *list = msg.vector;
    return result;
}

int YObjectSetContent(PK_ID id, const YValue* first, const YValue* second, void* data, intptr_t arg,
                      uint32_t mode, int count) {
    YMessage msg;
    YObjectLockGuard held;
    // Content messages carry attribute 0. The caller's `arg` travels in `contentArg`.
    if (rangeMessage(YM_SETCONTENT, id, 0, first, second, mode, &msg, &held) < 0) return 0;
    msg.content = data;
    msg.argc = count;
    msg.contentArg = arg;
    int result = send(msg);
    if (result) afterRangeSet(held);
    return result;
}

int YObjectGetContent(PK_ID id, const YValue* first, const YValue* second, void** data,
                      intptr_t arg, uint32_t mode) {
    YMessage msg;
    YObjectLockGuard held;
    if (rangeMessage(YM_GETCONTENT, id, 0, first, second, mode, &msg, &held) < 0) {
        *data = nullptr; // a dead ID answers no content, as a get answers void
        return 0;
    }
    // Set after rangeMessage, because that call builds a fresh message.
    msg.contentArg = arg;
    int result = send(msg);
    *data = msg.content;
    return result;
}

// Locks the target with a plain lock, not tryLock, and requires the source to be of the very same
// class.
int YObjectCopyPart(PK_ID target, PK_ID source) {
    YObjectLockGuard held(target);
    Y_ASSERT(YObjectClassRaw(source) == classOf(held), kModule);
    YMessage msg = message(YM_COPY, held);
    msg.source = source;
    return send(msg);
}

int YObjectPropagate(PK_ID id, uint32_t state) {
    YObjectLockGuard held(id);
    // A link is never propagated. A model of another class also ends the call with 0 and no send.
    if (classOf(held) == &YLinkClassRec) return 0;
    Y_ASSERT(classOf(held)->flags & YCF_INSTANCES, kModule);
    YMessage msg = message(YM_PROPAGATE, held);
    msg.state = state;
    YObjectLockGuard model;
    if (PK_ID modelId = static_cast<PK_ID>(dispatchQuery(held, YA_model))) {
        if (YObjectClassRaw(modelId) != classOf(held)) return 0;
        model = YObjectLockGuard(modelId);
        msg.modelObject = model.object();
        msg.modelId = modelId;
    }
    return send(msg);
}

int YObjectReplaceRef(PK_ID id, PK_ID oldId, PK_ID newId, int32_t* remaining, intptr_t arg,
                      int all) {
    // With `all`, the call is made only while references remain and the object is not the old ID
    // itself. Without `all`, it is made while references remain or a new ID is given. For example,
    // with all = 1, *remaining = 3 and a class reporting 2 in `resultWord`, *remaining becomes 1
    // and the call returns 2.
    bool needed = all ? (*remaining > 0 && id != oldId) : (*remaining > 0 || newId != 0);
    if (!needed) return 0;
    YObjectLockGuard held(id);
    YMessage msg = message(YM_REMAP, held);
    msg.oldId = oldId;
    msg.newId = newId;
    msg.remaining = *remaining;
    msg.arg1 = arg;
    // The class reads `all` from the mode.
    msg.mode = static_cast<uint32_t>(all);
    send(msg);
    int replaced = static_cast<int>(msg.resultWord);
    *remaining -= replaced;
    return replaced;
}

// Depth first over the `YA_ChildVec` children. The walk stops as soon as *remaining reaches 0,
// even when the node itself was still visited because a new ID was given.
int YObjectReplaceRefTree(PK_ID id, PK_ID oldId, PK_ID newId, int32_t* remaining, intptr_t arg,
                          int all) {
    int replaced = YObjectReplaceRef(id, oldId, newId, remaining, arg, all);
    auto* children = reinterpret_cast<const YIdVector*>(YObjectQuery(id, YA_ChildVec, 0));
    if (!children) return replaced;
    for (uint16_t k = 0; k<children->count&& * remaining> 0; ++k)
        replaced += YObjectReplaceRefTree(children->data[k], oldId, newId, remaining, arg, all);
    return replaced;
}

int YObjectRefChanged(PK_ID id, PK_ID changed) {
    YObjectLockGuard held = YObjectLockGuard::tryLock(id);
    if (!held) return 0;
    YMessage msg = message(YM_REMAP, held);
    // Old and new are the same ID. The count of references to it is passed, or 0 for ID 0.
    msg.oldId = msg.newId = changed;
    msg.remaining = changed ? YObjectRefCount(changed) : 0;
    return send(msg);
}

int YObjectResourceNotify(PK_ID id, PK_Attribute attr) {
    YObjectLockGuard held(id);
    YClassRecord* cls = classOf(held);
    // Classes with labels and defmodule take any attribute. Other classes take only the resource
    // attributes listed below, and `text` only with one of the two text-resource flags. Anything
    // else is an internal error.
    bool any = (cls->flags & YCF_LABELS) || cls == &YDefmoduleClassRec;
    if (!any) {
        switch (attr) {
        case YA_font:
        case YA_accelerator:
        case YA_format:
        case YA_cursor:
        case YA_color:
        case YA_tile: break;
        case YA_text:
            if (cls->flags & (YCF_TEXTRES1 | YCF_TEXTRES2)) break;
            [[fallthrough]];
        default: YInternalError(kModule, __LINE__, nullptr);
        }
    }
    YMessage msg = message(YM_RESOURCE, held);
    msg.attribute = attr;
    return send(msg);
}
