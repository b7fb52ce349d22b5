// Meta attributes of members beyond their form: the definition data of the extras block
// (`.size`, `.repos_id`, `.convformat`), the number of keys of a keyed member
// (`.itemcount`), a member's place in the listing (`.index`) and the object a shadow
// member stands for (`.real_shadowobject`).
#include <cstring>

#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"
#include "object/core/userdef.h"
#include "object/core/userdef_int.h"

using namespace yuser;

namespace {
int getExtras(YMessage* msg, const YUserAttrEntry* e, const YUserAttrSearch& search) {
    const YUserAttrExtras* x = e->extras;
    switch (msg->attribute) {
    case YA_size: msg->value = YValueInt(x ? x->size : 0); break;
    case YA_repos_id: // a repository identifier is never taken from a model
        msg->value = YValueStr((search.flags & YUS_HERE) && x && x->reposId ? x->reposId : "");
        break;
    default: msg->value = YValueStr(x && x->convFormat ? x->convFormat : "");
    }
    if (search.flags & YUS_ONMODEL) msg->value.flags |= YV_INHERITED;
    return 1;
}

int usermetaSetSize(YMessage* msg, YUserAttrEntry* e) {
    const YValue& v = msg->value;
    if (v.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    if (v.v.i < 0 || v.v.i > UINT16_MAX) return Y_RAISE(YE_RangeErr, 0);
    auto size = static_cast<uint16_t>(v.v.i);
    bool changed = (e->extras ? e->extras->size : 0) != size;
    if (changed) {
        YUserAttrExtras* x = extrasOf(e);
        if (!x) return 0;
        x->size = size;
        msg->value.flags |= YV_CHANGED;
    }
    e->flags &= ~YUA_FOLLOWS; // defined on this object now
    if (changed) YUserPropagateDef(msg->object, e->attribute);
    return 1;
}

// `.repos_id` and `.convformat` stay with the object: nothing is passed on.
int usermetaSetString(YMessage* msg, YUserAttrEntry* e) {
    bool conv = msg->attribute == YA_convformat;
    const YValue& v = msg->value;
    const char* old = e->extras ? (conv ? e->extras->convFormat : e->extras->reposId) : nullptr;
    if (v.type == DT_string && std::strcmp(old ? old : "", v.v.s ? v.v.s : "") == 0) return 1;
    YUserAttrExtras* x = extrasOf(e);
    if (!x || !YAssignString(conv ? &x->convFormat : &x->reposId, &msg->value, msg->id)) return 0;
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// Keys of a keyed member as they are listed: the model's first, then the object's own keys
// that the model does not have.
int keyCount(void* owner, YUserAttrEntry* e) {
    int count = 0;
    if (e->flags & YUA_FOLLOWS) {
        YUserAttrSearch search;
        YObjectLockGuard model;
        YUserAttrEntry* m = findOnModels(owner, e->attribute, &search, &model);
        if (m && shapeOf(m) == YUA_KEYED) count = keyCount(model.object(), m);
    }
    for (uint16_t k = 0; k < e->count; ++k)
        if (!(keyed(e)->keys[k].flags & YKEY_INMODEL)) ++count;
    return count;
}

int itemCount(YMessage* msg, YUserAttrEntry* e, const YUserAttrSearch& search) {
    if (shapeOf(e) != YUA_KEYED) return Y_RAISE(YE_AttrGetProhib, 0);
    YObjectLockGuard held;
    void* owner = msg->object;
    if (search.owner && search.owner != msg->id) {
        held = YObjectLockGuard::tryLock(search.owner);
        owner = held.object();
    }
    if (!owner) return Y_RAISE(YE_XXXX, 0);
    msg->value = YValueInt(keyCount(owner, e));
    return 1;
}

// The 1-based place of the member in the listing, models' members first.
int listedPlace(void* object, PK_Attribute attr) {
    int count = YUserAttrCount(object);
    for (int k = 0; k < count; ++k) {
        int position = k;
        YUserAttrSearch search;
        YUserAttrEntry* e = YUserAttrAt(object, &position, &search);
        if (e && (e->attribute == attr || YLabelEqual(e->attribute, attr))) return k + 1;
    }
    return 0;
}
} // namespace

int yuser::extraMeta(YMessage* msg) {
    bool set = msg->number == YM_SETVAL;
    bool listing = msg->attribute == YA_itemcount || msg->attribute == YA_index ||
                   msg->attribute == YA_real_shadowobject;
    if (msg->index.type == DT_void || (listing && set)) return -1;
    if (!set && msg->number != YM_GETVAL) return -1;
    YUserAttrSearch search;
    int before = part(msg->object)->memberCount;
    YUserAttrEntry* e = YUserAttrLookup(msg->object, &msg->index, &search, set, set);
    if (!e) return 0;
    switch (msg->attribute) {
    case YA_itemcount: return itemCount(msg, e, search);
    case YA_index: {
        int place = listedPlace(msg->object, e->attribute);
        if (!place) return Y_RAISE(YE_IndexRange, 0);
        msg->value = YValueInt(place);
        return 1;
    }
    case YA_real_shadowobject: {
        PK_ID target = 0;
        if (shapeOf(e) == YUA_SHADOW) target = YLinkTarget(YUserShadowResolve(msg->object, e));
        msg->value = YValueId(target);
        return 1;
    }
    default: break;
    }
    if (!set) return getExtras(msg, e, search);
    int ok = msg->attribute == YA_size ? usermetaSetSize(msg, e) : usermetaSetString(msg, e);
    if (!ok) dropNew(msg->object, before);
    return ok;
}
