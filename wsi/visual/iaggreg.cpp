// The window-system half of `aggreg`: the container side of every object with children.
// A container makes its children's peers after its own (last to first, each laid out in the
// container), unmaps and destroys them before its own (last first), keeps their z-order in
// list order, and passes cursors down to them.
#include "wsi/visual/iaggreg.h"

#include "object/core/class.h"
#include "object/core/module.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/aggreg.h"
#include "wsi/core/ientries.h"
#include "wsi/core/imodule.h"
#include "wsi/core/inative.h"
#include "wsi/core/inavi.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/visual/iplain.h"

namespace {
constexpr uint32_t kWsBorder = 0x00800000;
constexpr uint32_t kWmCommand = 0x0111;
// Create flags a container hands on to its children: no clipping of children, 3-D look.
constexpr uint32_t kInheritedCreate = YICF_NOCLIPCHILD | YICF_3DLOOK;

YAggregPart& iaggregPart(void* object) {
    return static_cast<YAggregObject*>(object)->aggreg;
}

const YIdVector& iaggregChildren(void* object) {
    return iaggregPart(object).children;
}

bool iaggregIsLink(PK_ID id) {
    return YObjectClass(id) == &YLinkClassRec;
}

bool hasPeer(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data && (data->flags & YWSI_REALIZED) && data->window;
}

bool iaggregMapped(void* object) {
    return YiObjectPart(object)->flags & YOB_REAL_VISIBLE;
}

// Calls `step` for each live child that is not a link, last first.
template <typename Step>
void eachChildBackward(void* object, Step step) {
    const YIdVector& list = iaggregChildren(object);
    for (int k = list.count - 1; k >= 0; --k) {
        const PK_ID id = list.data[k];
        if (iaggregIsLink(id)) continue;
        YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
        if (lock && YiWindowDataOf(lock.object())) step(lock.object());
    }
}

int attachChildren(YiTask* task) {
    const uintptr_t peer = task->create.window;
    const uint32_t flags = (task->flags & kInheritedCreate) | YICF_KEEPZORDER;
    eachChildBackward(task->object, [&](void* child) {
        if (!(YiObjectPart(child)->flags & YOB_SHOWN) || hasPeer(child)) return;
        YiCreateNative(child, peer, flags);
    });
    return 1;
}

int iaggregDestroy(YiTask* task) {
    YiWindowData* data = YiWindowDataOf(task->object);
    if (data && data->window) {
        ++YiSelfChange;
        YiNative().show(data->window, false);
        --YiSelfChange;
        eachChildBackward(task->object, [](void* child) { YiDestroyNative(child, 0); });
    }
    return YiPlainHandler(task);
}

bool asksRecreate(uint16_t attribute) {
    return attribute == YA_child || attribute == YA_firstchild || attribute == YA_lastchild;
}

// `.focus` of a shown container: its first focusable child takes it, when the class agrees.
uint8_t focusFirst(void* object) {
    const PK_ID target = YiNaviGroupEdge(YiNaviObjects(), YHeader(object)->id, YINE_FOCUSABLE);
    if (!target || !YiInqval(YiObjectPart(object)->parent, YA_focus, target)) return YUPD_FAILED;
    YObjectLockGuard lock = YObjectLockGuard::ifLive(target);
    const YiWindowData* data = lock ? YiWindowDataOf(lock.object()) : nullptr;
    return data && data->window && YiNative().focus(data->window) ? YUPD_DONE : YUPD_FAILED;
}

// Every child whose really-sensitive state no longer follows the container is told.
void passSensitivity(void* object) {
    const bool on = YiObjectPart(object)->flags & YOB_REAL_SENSITIVE;
    eachChildBackward(object, [on](void* child) {
        const bool childOn = YiObjectPart(child)->flags & YOB_REAL_SENSITIVE;
        const bool wanted = on && (YiObjectPart(child)->flags & YOB_SENSITIVE_VALUE);
        if (childOn == wanted) return;
        YWsiUpdate update{YA_real_sensitive, 0, 0, 0, YHeader(child)->id};
        YiSetvalDirect(child, &update, 1, 0);
    });
}

int setvalBefore(YiTask* task, int* marked) {
    const bool shown = YiObjectPart(task->object)->flags & YOB_SHOWN;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        if (asksRecreate(u.attribute)) {
            task->flags |= YISF_RECREATE;
            return *marked;
        }
        if (u.attribute == YA_focus && shown) {
            u.status = focusFirst(task->object);
            ++*marked;
        }
    }
    return *marked;
}

int iaggregSetval(YiTask* task) {
    int marked = 0;
    setvalBefore(task, &marked);
    if (task->flags & YISF_RECREATE) return marked;
    bool sensitivity = false;
    for (int k = 0; k < task->count; ++k) {
        const YWsiUpdate& u = task->updates[k];
        sensitivity |= u.attribute == YA_sensitive || u.attribute == YA_real_sensitive;
    }
    marked += YiPlainHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    YiWindowData* data = YiWindowDataOf(task->object);
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_bordercolor: u.status = YUPD_FAILED; break;
        case YA_borderwidth:
            if (data->window)
                YiNative().style(data->window, kWsBorder, iaggregPart(task->object).borderWidth);
            task->flags |= YISF_FRAME | YISF_PARENTLAYOUT;
            u.status = YUPD_DONE;
            break;
        case YA_xraster:
        case YA_yraster:
        case YA_reffont:
            task->flags |= YISF_RELAYOUT;
            if (YiEditGrid && YiEditedPeer(task->object)) task->flags |= YISF_FRAME;
            u.status = YUPD_DONE;
            break;
        default: continue;
        }
        ++marked;
    }
    if (sensitivity) passSensitivity(task->object);
    return marked;
}

// The object whose window has the focus, when that window is the container's or inside it.
PK_ID focusInside(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data && data->window ? YiNative().focusObject(data->window) : 0;
}

int iaggregGetval(YiTask* task) {
    const YAggregPart& part = iaggregPart(task->object);
    switch (task->attribute) {
    case YA_real_xraster: task->value = YValueInt(part.xraster ? part.xraster : 1); return 1;
    case YA_real_yraster: task->value = YValueInt(part.yraster ? part.yraster : 1); return 1;
    case YA_focus: task->value = YValueId(focusInside(task->object), DT_instance); return 1;
    default: return YiPlainHandler(task);
    }
}

// A command of a menu or an accelerator (no control window in lParam) selects the container.
int iaggregNotify(YiTask* task) {
    if (task->message != kWmCommand || (static_cast<uintptr_t>(task->lParam) >> 16))
        return YiPlainHandler(task);
    YiQueueEvent(YEB_SELECT, task->object);
    task->result = 0;
    return 1;
}

// The peer of the first child after `child` that has one: the window `child`'s peer goes
// behind, so the z-order follows the list.
intptr_t predecessor(void* object, PK_ID child) {
    const YIdVector& list = iaggregChildren(object);
    int k = 0;
    while (k < list.count && list.data[k] != child) ++k;
    for (++k; k < list.count; ++k) {
        if (iaggregIsLink(list.data[k])) continue;
        YObjectLockGuard lock = YObjectLockGuard::ifLive(list.data[k]);
        if (lock && hasPeer(lock.object()))
            return static_cast<intptr_t>(YiWindowDataOf(lock.object())->window);
    }
    return 0;
}

intptr_t nextChild(void* object, PK_ID child) {
    const YIdVector& list = iaggregChildren(object);
    for (int k = 0; k + 1 < list.count; ++k)
        if (list.data[k] == child) return iaggregIsLink(list.data[k + 1]) ? 0 : list.data[k + 1];
    return 0;
}

intptr_t iaggregRaster(void* object) {
    const YAggregPart& part = iaggregPart(object);
    if (part.refFont) return YiInqval(part.refFont, YA_Raster, 0);
    return YiPackSize(part.xraster ? part.xraster : 1, part.yraster ? part.yraster : 1);
}

// A container without a window of its own has nothing to redraw: 0.
intptr_t redraw(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    if (!data || !data->window) return 0;
    YiNative().invalidate(data->window);
    eachChildBackward(object, [](void* child) {
        if (hasPeer(child) && YClassDerives(YHeader(child)->cls, &YAggregClassRec))
            YiInqvalOf(child, YA_Redraw, 0);
    });
    return 1;
}

// A screen point (two 32-bit words at `arg`) in the container's client coordinates; a point
// of -1,-1 (none, as from the keyboard) is the client's origin. A container that is not
// operable, or has no window, answers -1,-1 and 0.
intptr_t clientPoint(void* object, intptr_t arg) {
    auto* point = reinterpret_cast<int32_t*>(arg);
    if (!point) return 0;
    const YiWindowData* data = YiWindowDataOf(object);
    const auto client =
        data && data->window ? static_cast<uintptr_t>(YiInqvalOf(object, YA_WinHandle, 0)) : 0;
    if (YClassDerives(YHeader(object)->cls, &YOperableClassRec) && client) {
        if (point[0] == -1 && point[1] == -1) {
            point[0] = point[1] = 0;
            return 1;
        }
        if (YiNative().toClient(client, point)) return 1;
    }
    point[0] = point[1] = -1;
    return 0;
}

void iaggregForget(void* object, PK_ID child) {
    YiAggregData* data = YiAggregDataOf(object);
    if (!data) return;
    if (data->rememberedRadio == child) data->rememberedRadio = 0;
    if (data->rememberedCheck == child) data->rememberedCheck = 0;
}

void distribute(void* object, uint32_t attribute, intptr_t cursor) {
    eachChildBackward(object, [&](void* child) {
        if (iaggregMapped(child)) YiInqvalOf(child, attribute, cursor);
    });
}
} // namespace

int YiAggregHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE:
        if (iaggregPart(task->object).borderWidth)
            task->create.block.style |= kWsBorder;
        else
            task->create.removeStyle |= kWsBorder;
        return YiPlainHandler(task);
    case YIT_ATTACH: return YiPlainHandler(task) ? attachChildren(task) : 0;
    case YIT_UNMAP:
        eachChildBackward(task->object, [task](void* child) {
            if (iaggregMapped(child)) YiUnmap(child, task->flags);
        });
        return YiPlainHandler(task);
    case YIT_DESTROY: return iaggregDestroy(task);
    case YIT_SETVAL: return iaggregSetval(task);
    case YIT_GETVAL: return iaggregGetval(task);
    case YIT_NOTIFY: return iaggregNotify(task);
    case YIT_GEOMETRY: {
        const int result = YiPlainHandler(task);
        if (task->flags & YISF_RELAYOUT) YiAggregLayoutChildren(task->object, task->flags);
        return result;
    }
    default: return YiPlainHandler(task);
    }
}

intptr_t YiAggregInqval(void* object, uint32_t attribute, intptr_t arg) {
    const YAggregPart& part = iaggregPart(object);
    switch (attribute) {
    case YA_borderwidth: return part.borderWidth ? 1 : 0;
    case YA_reffont: return part.refFont;
    case YA_PredHandle: return predecessor(object, static_cast<PK_ID>(arg));
    case YA_Raster: return iaggregRaster(object);
    case YA_NextChildId: return nextChild(object, static_cast<PK_ID>(arg));
    case YA_Redraw: return redraw(object);
    case YA_index: return clientPoint(object, arg);
    case YA_ChildDeleted: iaggregForget(object, static_cast<PK_ID>(arg)); return 0;
    case YA_DistCursor:
    case YA_DistOverrideCursor:
        distribute(object, attribute, arg);
        return YiPlainInqval(object, attribute, arg);
    default: return YiPlainInqval(object, attribute, arg);
    }
}

void YiAggregLayoutChildren(void* object, uint32_t) {
    eachChildBackward(object, [](void* child) {
        if (!iaggregMapped(child) || !YiIsPlain(child)) return;
        YiApplyGeometry(child, uint32_t{YISF_PARENTLAYOUT} | YIL_RELAYOUT);
    });
}

PK_ID YiAggregRemembered(PK_ID container, bool radio) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(container);
    const YiAggregData* data = lock ? YiAggregDataOf(lock.object()) : nullptr;
    if (!data) return 0;
    return radio ? data->rememberedRadio : data->rememberedCheck;
}

void YiAggregRemember(PK_ID container, PK_ID button, bool radio) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(container);
    YiAggregData* data = lock ? YiAggregDataOf(lock.object()) : nullptr;
    if (!data) return;
    (radio ? data->rememberedRadio : data->rememberedCheck) = button;
}

// The cursor an object shows comes from above: the setup object's override cursor wins over
// every own cursor; a container passes what it is told to its mapped children.
void YiCursorDistribute(void* object) {
    const YClassRecord* cls = YHeader(object)->cls;
    PK_ID source = 0;
    bool self = false;
    if (cls == &YSetupClassRec) {
        self = true;
    } else if (YClassDerives(cls, &YModuleClassRec)) {
        source = YiModuleCursorSource(object);
    } else if (YClassDerives(cls, &YObjectClassRec)) {
        source = YiObjectPart(object)->parent;
    }
    if (!self && !source) return;
    uint32_t attribute = YA_DistCursor;
    const intptr_t cursor =
        self ? YiInqvalOf(object, YA_XCursor, reinterpret_cast<intptr_t>(&attribute))
             : YiInqval(source, YA_XCursor, reinterpret_cast<intptr_t>(&attribute));
    YiInqvalOf(object, attribute, cursor);
    if (!YiCreatingTree()) YiNative().refreshCursor();
}
