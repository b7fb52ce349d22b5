// Shadow resolution: the object a shadow member stands for. A stored label path or deferred
// reference is resolved first (and kept, with a reference). A shadow named relative to the
// instance (`.shadowinstance`) finds, from the object that holds the member, the object
// that plays the part of the stored shadow object in the object's own tree: the stored
// object and the holder are placed by their `.parent` chains (below their module objects);
// the holder or the first of its models whose chain has the same topmost element as the
// stored object's gives the depth down to which the two trees agree; from the holder's own
// ancestor at that depth the walk descends along the lists and positions that the stored
// object's chain has below it. The object reached is kept as the resolved object.
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/link.h"
#include "object/core/pending.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"
#include "object/core/userdef.h"

using namespace yuser;

namespace {
constexpr int kDepth = 64;

struct Chain {
    PK_ID ids[kDepth];
    int n = 0;
    PK_ID top() const { return ids[n - 1]; }
    // The k-th element counted from the top (0 the topmost).
    PK_ID fromTop(int k) const { return ids[n - 1 - k]; }
};

PK_ID userresolveQuery(PK_ID id, PK_Attribute attr) {
    return static_cast<PK_ID>(YObjectQuery(id, attr, 0));
}

// The object and its parents up to, not including, its module object; false when empty
// or too deep.
bool chainOf(PK_ID id, Chain* chain) {
    PK_ID module = YIdModuleObject(id);
    chain->n = 0;
    for (PK_ID up = id; up && up != module; up = userresolveQuery(up, YA_parent)) {
        if (chain->n == kDepth) return false;
        chain->ids[chain->n++] = up;
    }
    return chain->n > 0;
}

// A stored label path or deferred reference made an object reference; false when it does
// not resolve (the descriptor unchanged).
bool resolveStored(PK_ID owner, YShadowDesc* d) {
    if (d->objectType != DT_pending && d->objectType != DT_deferred) return true;
    PK_ID found = d->objectType == DT_pending
                      ? YPendingResolve(owner, d->object.u, 0, 0)
                      : YDeferredRefs.resolve(YIdModuleObject(owner), d->object.p);
    if (!found) return false;
    YValue value = YValueId(found);
    YTypedSlot fresh;
    if (!YValueAssign(owner, &fresh, &value, 0)) return false;
    if (d->objectType == DT_pending)
        YPendingDrop(owner, d->object.u);
    else
        YDeferredRefs.release(d->object.p);
    d->objectType = fresh.type;
    d->object = fresh.v;
    return true;
}

// The object in the holder's tree that stands where `stored` stands in its model's; 0
// after an error (NoParent, InvObjID).
PK_ID relative(PK_ID holder, PK_ID stored) {
    Chain cs, co, cx;
    if (!chainOf(stored, &cs) || !chainOf(holder, &co)) return Y_RAISE(YE_NoParent, 0);
    int shared = 0;
    for (PK_ID x = holder; x && !shared; x = userresolveQuery(x, YA_model)) {
        if (!chainOf(x, &cx) || cx.top() != cs.top()) continue;
        while (shared < cx.n && shared < cs.n && cx.fromTop(shared) == cs.fromTop(shared)) ++shared;
    }
    if (!shared) return Y_RAISE(YE_NoParent, 0);
    if (shared > co.n) return Y_RAISE(YE_InvObjID, 0);
    PK_ID at = co.fromTop(shared - 1);
    for (int k = shared; k < cs.n; ++k) { // down the stored object's chain
        int attr = 0;
        int position = YObjectChildNumber(cs.fromTop(k - 1), cs.fromTop(k), &attr);
        YValue index = YValueInt(position), value;
        if (position <= 0 || !attr ||
            !YObjectGetValue(at, static_cast<PK_Attribute>(attr), nullptr, &index, &value,
                             YMODE_QUIET) ||
            !YTypeIsObject(value.type) || !value.v.id)
            return Y_RAISE(YE_InvObjID, 0);
        at = value.v.id;
    }
    return at;
}
} // namespace

PK_ID YUserShadowResolve(void* object, YUserAttrEntry* entry) {
    YShadowDesc* d = shadow(entry);
    if (d->resolved) return d->resolved;
    PK_ID holder = idOf(object);
    if (!resolveStored(holder, d)) return 0;
    PK_ID stored = YTypeIsObject(d->objectType) ? d->object.id : 0;
    if (!(d->flags & YSH_RELATIVE) || !stored) return stored;
    PK_ID found = relative(holder, YLinkTarget(stored));
    if (!found) return 0;
    YObjectRef(found, holder);
    d->resolved = found;
    return found;
}
