// The attributes of `object` other than visibility: sensitivity, navigation, colours, font,
// cursor and help texts by the kit's rules under the override state, the place in the tree
// (`.parent`, the children and menus put under it), `.export`, the pending cut and the
// enclosing objects.
#include "file/error.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase_int.h"

using namespace yobject;

bool yobject::overrideOn() {
    PK_ID setup = YSetupObject();
    YObjectLockGuard held = YObjectLockGuard::ifLive(setup);
    return held && held.as<YSetupRecord>()->overrideCursor;
}

PK_ID yobject::overrideFor(void* object) {
    PK_ID setup = YSetupObject();
    YObjectLockGuard held = YObjectLockGuard::ifLive(setup);
    PK_ID cursor = held ? held.as<YSetupRecord>()->overrideCursor : 0;
    return cursor && YObjectPeerMode(object) == 0 ? cursor : 0;
}

namespace {
constexpr int kObjbaseattrMaxDepth = 4096; // deeper than any dialog: a longer chain is a loop

int answerBool(YMessage* msg, bool on) {
    return YAnswer(msg, YValueInt(on ? 1 : 0, DT_boolean));
}

// Whether `child` is `parent` or one of its ancestors: hooking it there would make a loop.
bool encloses(PK_ID child, PK_ID parent) {
    PK_ID at = parent;
    for (int depth = 0; at && depth < kObjbaseattrMaxDepth; ++depth) {
        if (at == child) return true;
        if (!YObjectIsLive(at)) return false;
        at = static_cast<PK_ID>(YObjectQuery(at, YA_parent, 0));
    }
    return at != 0;
}

// Moves `child` under `parent` at a position.
bool objbaseattrMove(PK_ID child, PK_ID parent, int position) {
    if (!YObjectIsLive(child) || !YObjectIsLive(parent) || encloses(child, parent)) return false;
    return YObjectSetParent(child, parent, &position, 0);
}

// `.parent`: the object moves to the end of the new parent's children. An exported object
// stays where it is unless the override state is on.
int objbaseattrSetParent(YMessage* msg) {
    if (!noIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (!YTypeIsObject(msg->value.type)) return Y_RAISE(YE_TypeClash, 0);
    if (!msg->value.v.id) return Y_RAISE(YE_BadValue, 0);
    bool exported = YHeader(msg->object)->flags & YOH_EXPORTED;
    if ((exported && !overrideOn()) || !objbaseattrMove(msg->id, msg->value.v.id, YPOS_APPEND))
        return Y_RAISE(YE_CantParent, 0);
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// `.child` and `.menu` (at an integer position, or in front without an index), and their
// first and last forms: the given object moves under this one.
int objbaseattrPlaceChild(YMessage* msg) {
    int position = YPOS_FRONT;
    switch (msg->attribute) {
    case YA_child:
    case YA_menu:
        if (msg->index.type == DT_integer)
            position = msg->index.v.i;
        else if (!noIndex(msg))
            return Y_RAISE(YE_IndexType, 0);
        break;
    case YA_lastchild:
    case YA_lastmenu: position = YPOS_APPEND; [[fallthrough]];
    default:
        if (!noIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    }
    if (!YTypeIsObject(msg->value.type) || !msg->value.v.id) return Y_RAISE(YE_TypeClash, 0);
    if (position == YPOS_REMOVE || !objbaseattrMove(msg->value.v.id, msg->id, position))
        return Y_RAISE(YE_CantParent, 0);
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// `.export` sets the header's flag without a change mark.
int setExport(YMessage* msg) {
    if (!noIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    uint32_t& flags = YHeader(msg->object)->flags;
    flags = msg->value.v.i ? flags | YOH_EXPORTED : flags & ~uint32_t{YOH_EXPORTED};
    return 1;
}

// `.cut_pending` can only be ended: a pending cut is remembered as ended until the
// window-system layer has seen it.
int setCutPending(YMessage* msg) {
    if (!noIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    if (msg->value.v.i) return Y_RAISE(YE_SetNotAllowed, 0);
    auto* wsi = static_cast<uint32_t*>(YHeader(msg->object)->wsi);
    if (wsi && !(*wsi & YWSI_CUTCHANGED)) {
        if (*wsi & YWSI_CUTPENDING) *wsi |= YWSI_CUTCHANGED;
        *wsi &= ~uint32_t{YWSI_CUTPENDING};
    }
    return 1;
}

// Under the override state an object without a peer of its own takes no sensitivity and
// no cursor of its own: the set becomes one of false, or of the override cursor.
void applyOverride(YMessage* msg) {
    PK_ID cursor = overrideFor(msg->object);
    if (!cursor) return;
    msg->index = YValue{};
    msg->value =
        msg->attribute == YA_sensitive ? YValueInt(0, DT_boolean) : YValueId(cursor, DT_cursor);
}

bool isEnclosing(PK_Attribute attr) {
    return attr == YA_window || attr == YA_groupbox || attr == YA_aggreg || attr == YA_notepage ||
           attr == YA_control;
}
} // namespace

int yobject::setAttribute(YMessage* msg) {
    switch (msg->attribute) {
    case YA_visible:
    case YA_ed_visible: return setVisibility(msg);
    case YA_parent: return objbaseattrSetParent(msg);
    case YA_child:
    case YA_menu:
    case YA_firstchild:
    case YA_firstmenu:
    case YA_lastchild:
    case YA_lastmenu: return objbaseattrPlaceChild(msg);
    case YA_export: return setExport(msg);
    case YA_cut_pending: return setCutPending(msg);
    case YA_sensitive:
    case YA_cursor: applyOverride(msg); break;
    default: break;
    }
    return YKitSet(kPart, msg);
}

int yobject::setVoidAttribute(YMessage* msg) {
    int result = setVoidVisibility(msg);
    return result >= 0 ? result : YKitSetVoid(kPart, msg);
}

int yobject::getAttribute(YMessage* msg) {
    if (int result = getVisibility(msg); result >= 0) return result;
    PK_Attribute attr = msg->attribute;
    bool own = attr == YA_real_visible || attr == YA_real_sensitive || attr == YA_parent ||
               attr == YA_cut_pending || attr == YA_cut_pending_changed || isEnclosing(attr);
    if (!own) return YKitGet(kPart, msg);
    if (!noIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    const YObjectPart* p = part(msg->object);
    switch (attr) {
    case YA_real_visible: return answerBool(msg, p->flags & YOB_REAL_VISIBLE);
    case YA_real_sensitive: return answerBool(msg, p->flags & YOB_REAL_SENSITIVE);
    case YA_parent:
        if (!p->parent) return Y_RAISE(YE_AttrNotSet, 0);
        return YAnswer(msg, YValueId(p->parent, DT_object));
    case YA_cut_pending: return answerBool(msg, YWsiFlags(msg->object) & YWSI_CUTPENDING);
    case YA_cut_pending_changed: return answerBool(msg, YWsiFlags(msg->object) & YWSI_CUTCHANGED);
    default: { // the nearest enclosing object of a kind, as the parent knows it
        PK_ID parent = YObjectIsLive(p->parent) ? p->parent : 0;
        auto found = parent ? static_cast<PK_ID>(YObjectQuery(parent, attr, 0)) : 0;
        return YAnswer(msg, YValueId(found, DT_object));
    }
    }
}
