// The class slots of `control`: its window-system requests and inquiries handed to the
// object's implementation, and the class's `controlfunc`. Calls in the wrong order (create
// twice, a request that needs an implementation before create) are reported and answered 0;
// the object stays usable.
#include <cstdint>

#include "object/controls/control.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/controls/icontrol.h"
#include "wsi/core/ientries.h"

namespace {
// The source name YiAssertReport receives together with the caller's line, so each report of an
// out-of-order call names this module and the call site.
constexpr const char* kIcontrolreqSource = "icontrol";

// Only objects whose class derives from the control class get data; for any other object this
// gives null, and the handler and the inquiry then hand the whole request to the thing-level
// versions.
YiControlData* icontrolreqData(void* object) {
    if (!YClassDerives(YHeader(object)->cls, &YControlClassRec)) return nullptr;
    return static_cast<YiControlData*>(YWsiPart(object));
}

// The implementation a request needs: null (reported) before create.
YiControlImpl* icontrolreqNeeded(YiControlData* data, int line) {
    // The report uses the line of the request case that asked, which each case passes as __LINE__.
    // The null is still returned, so that case answers 0 instead of calling through it.
    if (!data->impl) YiAssertReport(kIcontrolreqSource, line);
    return data->impl;
}

// The implementation is made only once. A second create is reported and answered 0, and the
// existing implementation and the REALIZED flag are left as they were.
int icontrolreqCreate(YiTask* task, YiControlData* data) {
    if (data->impl) {
        YiAssertReport(kIcontrolreqSource, __LINE__);
        return 0;
    }
    // When making the implementation fails, the result is 0, REALIZED stays clear and data->impl
    // stays null, so a later create is not refused as a duplicate.
    data->impl = YiControlMakeImpl(task->object);
    const int result = data->impl ? data->impl->create(task) : 0;
    if (result) data->flags |= YWSI_REALIZED; // the peer flag the module and the object read
    return result;
}

// A new `.mode` needs another implementation: the window goes and is made again.
int icontrolreqSetval(YiTask* task, YiControlImpl* impl) {
    // Any `.mode` update still waiting sends the whole batch to recreation instead of the
    // implementation's setval, so no other update of the batch is applied here. Example: {label
    // waiting, mode waiting} gives RECREATE and 0 done.
    for (int k = 0; k < task->count; ++k) {
        const YWsiUpdate& u = task->updates[k];
        if (u.status == YUPD_WAITING && u.attribute == YA_mode) {
            task->flags |= YISF_RECREATE;
            return 0;
        }
    }
    return impl->setval(task);
}

// REALIZED is cleared first, so it goes off even when there is no implementation. Without one,
// destroy counts as done (1). Otherwise the implementation's own answer is returned after it is
// freed and the pointer nulled, so a later create makes a fresh one.
int icontrolreqDestroy(YiTask* task, YiControlData* data) {
    YiControlImpl* impl = data->impl;
    data->flags &= ~uint32_t{YWSI_REALIZED};
    if (!impl) return 1;
    const int result = impl->destroy(task);
    YiControlImplDestroy(impl);
    data->impl = nullptr;
    return result;
}

// `.HasChildFocus` of `child`: the parent's answer while the control holds the focus mark and
// the child is the implementation's focus child.
intptr_t icontrolreqHasChildFocus(void* object, YiControlData* data, intptr_t child) {
    // Without the focus mark the answer is 0 for every child.
    if (!(data->flags & YICT_FOCUSMARK)) return 0;
    // The child is checked only while an implementation exists. With none, the parent alone
    // decides.
    if (data->impl && static_cast<PK_ID>(child) != data->impl->focusChild()) return 0;
    return YiInqval(YControlPartOf(object)->parent, YA_HasChildFocus, child);
}

// The cursor a container passes on goes to the child the control holds.
intptr_t icontrolreqDistribute(void* object, uint32_t attribute, intptr_t cursor) {
    const PK_ID child = YControlPartOf(object)->child;
    return child ? YiInqval(child, attribute, cursor) : 0;
}
} // namespace

// Objects that are not controls go to the thing handler. Attach, setval, getval and replay need an
// implementation: before create they are reported and answered 0. Unmap and destroy without one
// count as done (1).
int YiControlHandler(YiTask* task) {
    YiControlData* data = icontrolreqData(task->object);
    if (!data) return YiThingHandler(task);
    switch (task->code) {
    case YIT_CREATE: return icontrolreqCreate(task, data);
    case YIT_ATTACH:
        if (YiControlImpl* impl = icontrolreqNeeded(data, __LINE__)) return impl->attach(task);
        return 0;
    case YIT_SETVAL:
        if (YiControlImpl* impl = icontrolreqNeeded(data, __LINE__))
            return icontrolreqSetval(task, impl);
        return 0;
    case YIT_GETVAL:
        if (YiControlImpl* impl = icontrolreqNeeded(data, __LINE__)) return impl->getval(task);
        return 0;
    case YIT_REPLAY:
        if (YiControlImpl* impl = icontrolreqNeeded(data, __LINE__)) return impl->replay(task);
        return 0;
    case YIT_UNMAP: return data->impl ? data->impl->unmap(task) : 1;
    case YIT_DESTROY: return icontrolreqDestroy(task, data);
    default: return YiThingHandler(task);
    }
}

// A control's inquiries fall into groups: fixed answers of 1 or 0, inquiries forwarded to the
// parent with the same attribute and argument, and answers from the implementation (0 before
// create). Everything unlisted goes to the thing-level inquiry.
intptr_t YiControlInqval(void* object, uint32_t attribute, intptr_t arg) {
    YiControlData* data = icontrolreqData(object);
    if (!data) return YiThingInqval(object, attribute, arg);
    YiControlImpl* impl = data->impl;
    const PK_ID parent = YControlPartOf(object)->parent;
    switch (attribute) {
    case YA_real_sensitive:
    case YA_SetupEvent: return 1;
    case YA_picture:
    case YA_menu:
    case YA_Menubar:
    case YA_borderwidth:
    case YA_options:
    case YA_PredHandle:
    case YA_ObjAtCoor:
    case YA_NextChildId: return 0;
    case YA_reffont:
    case YA_statushelp:
    case YA_SetModSimple:
    case YA_SetModComplex:
    case YA_Raster:
    case YA_XCursor:
    case YA_ChildCreated: return YiInqval(parent, attribute, arg);
    case YA_focus:
        // Setting the focus records the focus child in the implementation. It also sets the mark
        // when arg is nonzero and clears it when arg is 0, then answers as HasChildFocus for that
        // child. Example: arg = a child id sets the mark and returns the parent's answer for it.
        if (impl) impl->setFocusChild(static_cast<PK_ID>(arg));
        data->flags = arg ? data->flags | YICT_FOCUSMARK : data->flags & ~uint32_t{YICT_FOCUSMARK};
        return icontrolreqHasChildFocus(object, data, arg);
    case YA_HasChildFocus: return icontrolreqHasChildFocus(object, data, arg);
    case YA_focusitem: return impl ? static_cast<intptr_t>(impl->focusChild()) : 0;
    case YA_wsidata:
    case YA_WinHandle:
    case YA_FocusChildHandle:
    case YA_ChildHandles:
        return impl ? static_cast<intptr_t>(impl->windowHandle(attribute, arg)) : 0;
    case YA_Size:
    case YA_CalcOrigin:
    case YA_PrefSize: return impl ? impl->sizeInquiry(attribute, arg) : 0;
    case YA_XTile: return static_cast<intptr_t>(YiControlSide().backgroundBrush());
    // 1 only while no implementation exists, that is before create or after destroy.
    case YA_LoadAtStart: return impl ? 0 : 1;
    case YA_ChildDeleted:
        // A deleted child that held the focus is forgotten before the parent is told. Later focus
        // checks then no longer match its id.
        if (impl && static_cast<PK_ID>(arg) == impl->focusChild()) impl->setFocusChild(0);
        return YiInqval(parent, attribute, arg);
    case YA_DistCursor:
    case YA_DistOverrideCursor: return icontrolreqDistribute(object, attribute, arg);
    default: return YiThingInqval(object, attribute, arg);
    }
}

// The object is locked by id for the whole call, and the implementation is looked up through the
// locked object. A null object or a missing implementation answers 0.
intptr_t YiControlCall(void* object, int request, intptr_t arg) {
    if (!object) return 0;
    const YObjectLockGuard lock(YHeader(object)->id);
    YiControlImpl* impl = YiControlImplOf(lock.object());
    return impl ? impl->controlCall(request, arg, 0, 0) : 0;
}

// Puts YiControlCall into the control class record as its controlfunc.
void YiControlClassSlots() {
    YControlClassRec.controlfunc = YiControlCall;
}
