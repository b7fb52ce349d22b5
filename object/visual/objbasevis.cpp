// Visibility of `object`: `.visible` and the edit-time `.ed_visible`, the effective
// visibility that the window system was last given, the peers made when an object becomes
// visible under a realized parent, and the moves to another parent.
#include "file/error.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase_int.h"
#include "wsi/wsi.h"

using namespace yobject;

namespace {
void putBit(uint32_t& flags, uint32_t bit, bool on) {
    flags = on ? flags | bit : flags & ~bit;
}

bool objbasevisEffective(uint32_t flags) {
    return (flags & YOB_EDVISIBLE_SET) ? (flags & YOB_EDVISIBLE_VALUE)
                                       : (flags & YOB_VISIBLE_VALUE);
}

// Sets while loading into an editable module (or after `.ed_visible` was set) give the
// edit-time visibility.
bool editTime(YMessage* msg) {
    if (msg->attribute == YA_ed_visible) return true;
    if (!(msg->mode & YMODE_NOUPDATE)) return false;
    if (part(msg->object)->flags & YOB_EDVISIBLE_SET) return true;
    PK_ID module = YIdModuleObject(msg->id);
    return YObjectIsLive(module) && YObjectQuery(module, YA_Editable, 0);
}

// The parent a peer is made under: an instance's own parent, except its module object when
// the class is no top-level class (nothing of it is shown there).
bool showsUnder(void* object, PK_ID parent) {
    if (record(object)->inherit.scope != YSCOPE_INSTANCE) return false;
    return parent != YIdModuleObject(YHeader(object)->id) ||
           (YHeader(object)->cls->flags & YCF_TOPLEVEL);
}
} // namespace

int yobject::setVisibility(YMessage* msg) {
    if (msg->attribute != YA_visible && msg->attribute != YA_ed_visible) return -1;
    if (!noIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    uint32_t& flags = part(msg->object)->flags;
    bool on = msg->value.v.i != 0;
    if (editTime(msg)) {
        flags |= YOB_EDVISIBLE_SET;
        putBit(flags, YOB_EDVISIBLE_VALUE, on);
    } else {
        flags &= ~uint32_t{YOB_VISIBLE};
        putBit(flags, YOB_VISIBLE_VALUE, on);
    }
    if (YObjectRecalcVisible(msg->object, (msg->mode & YMODE_NOUPDATE) != 0))
        msg->value.flags |= YV_CHANGED;
    return 1;
}

int yobject::setVoidVisibility(YMessage* msg) {
    if (msg->attribute != YA_visible && msg->attribute != YA_ed_visible) return -1;
    if (!noIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    uint32_t& flags = part(msg->object)->flags;
    bool before = flags & YOB_VISIBLE_VALUE;
    if (msg->attribute == YA_ed_visible) {
        flags &= ~uint32_t{YOB_EDVISIBLE_SET};
    } else {
        const auto* from = static_cast<const YObjectPart*>(YKitSource(kPart, msg));
        flags |= YOB_VISIBLE;
        putBit(flags, YOB_VISIBLE_VALUE, from->flags & YOB_VISIBLE_VALUE);
    }
    bool shown = YObjectRecalcVisible(msg->object, 0); // a setvoid is shown even while loading
    if (shown || before != ((flags & YOB_VISIBLE_VALUE) != 0)) msg->value.flags |= YV_CHANGED;
    return 1;
}

int yobject::getVisibility(YMessage* msg) {
    if (msg->attribute != YA_visible && msg->attribute != YA_ed_visible) return -1;
    if (!noIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    uint32_t flags = part(msg->object)->flags;
    bool edit = msg->attribute == YA_ed_visible;
    msg->value =
        YValueInt(edit ? objbasevisEffective(flags) : (flags & YOB_VISIBLE_VALUE) != 0, DT_boolean);
    bool inherited = edit ? !(flags & YOB_EDVISIBLE_SET) : (flags & YOB_VISIBLE);
    if (inherited) msg->value.flags |= YV_INHERITED;
    return 1;
}

void yobject::propagateVisible(YMessage* msg, const YObjectPart& source) {
    uint32_t& flags = part(msg->object)->flags;
    if (!(flags & YOB_VISIBLE)) return;
    putBit(flags, YOB_VISIBLE_VALUE, source.flags & YOB_VISIBLE_VALUE);
    YObjectRecalcVisible(msg->object, (msg->mode & YMODE_NOUPDATE) != 0);
}

int YObjectRecalcVisible(void* object, int noUpdate) {
    uint32_t& flags = part(object)->flags;
    bool shown = objbasevisEffective(flags);
    if (shown == ((flags & YOB_SHOWN) != 0)) return 0;
    putBit(flags, YOB_SHOWN, shown);
    PK_ID parent = part(object)->parent;
    if (!showsUnder(object, parent) || noUpdate) return 1;
    if (realized(object)) {
        // The one change that does not wait in the queue.
        YWsiQueueUpdate(object, YA_visible, 0, 0);
        YWsiFlushUpdates();
        return 1;
    }
    if (shown && parent && YObjectIsLive(parent) && YObjectQuery(parent, YA_Realized, 0)) {
        YWsiFlushUpdates();
        if (!realized(object)) return YiCreate(object, 0);
    }
    return 1;
}

int YObjectParent(void* object, PK_ID parent, int* position, intptr_t mode) {
    if (realized(object)) YiDestroy(object);
    YObjectPart* p = part(object);
    int result = YInheritSetParentSlot(object, &p->parent, parent, position, mode);
    PK_ID now = p->parent;
    if (now && (p->flags & YOB_SHOWN) && showsUnder(object, now) && YObjectIsLive(now) &&
        YObjectQuery(now, YA_real_visible, 0) && !YiCreate(object, 0))
        YReport('E', "YObjectParent $T: YiCreate returns FALSE !!!", object);
    return result;
}
