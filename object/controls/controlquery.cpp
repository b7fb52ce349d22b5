// The `control` class's queries, its one child and its parent.
#include "file/error.h"
#include "object/controls/control_int.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

using namespace ycontrol;

namespace {
// A visible object other than a window is the control's child.
bool takesAsChild(const YClassRecord* cls) {
    return cls && YClassDerives(cls, &YPlainClassRec) && !YClassDerives(cls, &YWindowClassRec);
}

// The child is the only one that is exported and lives in the control's module.
bool exportedHere(void* object) {
    const PK_ID child = part(object)->child;
    if (!child || YIdOtherModule(child, YHeader(object)->id)) return false;
    void* held = YObjectPeek(child);
    if (held) return YHeader(held)->flags & YOH_EXPORTED;
    YObjectLockGuard lock = YObjectLockGuard::ifLive(child);
    return lock && (YHeader(lock.object())->flags & YOH_EXPORTED);
}
} // namespace

int ycontrol::takeChild(void* object, PK_ID child, int* position) {
    YControlPart* p = part(object);
    const PK_ID self = YHeader(object)->id;
    if (*position == YPOS_REMOVE) {
        p->child = 0;
        YObjectUnref(child, self);
    } else {
        if (p->child == child) {
            *position = 1;
            return 1;
        }
        if (p->child) return Y_RAISE(YE_OnlyOneChild, 0);
        YObjectRef(child, self);
        p->child = child;
    }
    YWsiQueueUpdate(object, YA_child, 0, 0);
    YWsiFlushUpdates();
    *position = 1;
    return 1;
}

// A visible object other than a window becomes the one child; position -1 lets the present
// one go. Other children are the parent class's.
int YControlAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    const bool ours = *position == YPOS_REMOVE ? child && part(object)->child == child
                                               : takesAsChild(YObjectClassRaw(child));
    if (ours) return takeChild(object, child, position);
    return parentClass()->acceptfunc(object, child, position, arg);
}

int YControlSetParent(void* object, PK_ID parent, int* position, intptr_t arg) {
    return YInheritSetParentSlot(object, &part(object)->parent, parent, position, arg);
}

intptr_t YControlQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_parent: return part(object)->parent;
    case YA_control: return YHeader(object)->id;
    case YA_NamedChild: {
        auto* search = reinterpret_cast<YChildSearch*>(arg);
        const PK_ID child = part(object)->child;
        if (search && child && !(search->flags & YCS_DONE)) YThingMatchLabel(child, search);
        break;
    }
    case YA_Realized: return YHeader(object)->wsi && (YWsiFlags(object) & YWSI_REALIZED);
    case YA_AcceptAsChild: {
        const auto* cls = reinterpret_cast<const YClassRecord*>(arg);
        return cls && YClassHasCode(cls, YCode('G', 'B'));
    }
    case YA_HasExportChild:
        if (exportedHere(object)) return 1;
        break;
    default: break;
    }
    return parentClass()->queryfunc(object, query, arg);
}
