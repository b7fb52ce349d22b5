// The messages of `aggreg`: its own attributes through the kit's table (border width,
// rasters, border colour, reference font), the child attributes, and the walks of the
// object store that reach its references and every child (propagation, remapping, the two
// release stages, start and stop, rebasing, links, partners, imports and resource notices).
// The child attributes and the walks take any child list: a menu box's entry list goes
// through the same code.
#include "object/visual/aggreg.h"

#include <vector>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/listget.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/visual/activate.h"
#include "object/visual/partkit.h"

const YAggregPart YAggregDefaults = {
    .flags = YAG_BORDERWIDTH | YAG_XRASTER | YAG_YRASTER | YAG_BORDERCOLOR | YAG_REFFONT,
    .borderWidth = 1,
    .xraster = 1,
    .yraster = 1,
    .borderColor = 0,
    .refFont = 0,
    .children = {},
};

namespace {
constexpr const YKitPart& kAggregPart = YAggregKit;
constexpr const char* kModule = kAggregPart.module;

YAggregPart* aggregPart(void* object) {
    return &static_cast<YAggregObject*>(object)->aggreg;
}

int aggregPassOn(YMessage* msg) {
    return YAggregClassRec.parent->classfunc(msg);
}

bool aggregSameModule(PK_ID a, PK_ID b) {
    return YIdModuleBits(a) == YIdModuleBits(b);
}

// The children at the start of a walk: a child may leave or take others along meanwhile.
std::vector<PK_ID> aggregSnapshot(const YIdVector& vec) {
    return vec.count ? std::vector<PK_ID>(vec.data, vec.data + vec.count) : std::vector<PK_ID>();
}

// --- the child attributes -------------------------------------------------------------------

// 1 answered, 0 failed, -1 not an attribute of this part.
int getChild(YMessage* msg) {
    const YIdVector& kids = aggregPart(msg->object)->children;
    if (msg->attribute != YA_activeobject) return YChildListGet(msg, kids, false, kModule);
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexRange, 0);
    PK_ID active = 0;
    for (uint16_t k = 0; k < kids.count && !active; ++k)
        if (YObjectQuery(kids.data[k], YA_activeobject, 0)) active = kids.data[k];
    msg->value = YValueId(active, DT_instance);
    return 1;
}

// `.real_xraster` and `.real_yraster` belong to the window-system layer's view of a
// window: an aggregate has none.
int getOwn(YMessage* msg) {
    if (msg->attribute == YA_real_xraster || msg->attribute == YA_real_yraster)
        return Y_RAISE(YE_AttrGetProhib, 0);
    if (int answered = getChild(msg); answered >= 0) return answered;
    return YKitGet(kAggregPart, msg);
}

// --- the walks over a child list -------------------------------------------------------------

// A child list with its owner's kit table and the owner's parent class.
struct AggregListOwner {
    const YKitPart& kit;
    YIdVector& list;
    int (*parent)(YMessage*);
};

void aggregPropagate(const AggregListOwner& o, YMessage* msg) {
    YKitPropagate(o.kit, msg);
    if (msg->state != 3 && msg->state != 4) return;
    for (PK_ID child : aggregSnapshot(o.list))
        if (YObjectIsLive(child) && (YObjectClassRaw(child)->flags & YCF_INSTANCES))
            YObjectPropagate(child, msg->state);
}

int aggregRemap(const AggregListOwner& o, YMessage* msg) {
    YKitRemap(o.kit, msg);
    int result = o.parent(msg);
    auto remaining = msg->remaining - static_cast<int32_t>(msg->resultWord);
    for (PK_ID child : aggregSnapshot(o.list))
        if (YObjectIsLive(child))
            msg->resultWord += static_cast<uint32_t>(YObjectReplaceRef(
                child, msg->oldId, msg->newId, &remaining, msg->arg1, static_cast<int>(msg->mode)));
    return result;
}

int aggregReleaseRefs(const AggregListOwner& o, YMessage* msg) {
    int result = o.parent(msg);
    YObjectReleaseRefsList(&o.list);
    YKitReleaseRefs(o.kit, msg);
    return result;
}

void aggregRebase(const AggregListOwner& o, YMessage* msg) {
    YKitRebase(o.kit, msg);
    for (uint16_t k = 0; k < o.list.count; ++k) {
        PK_ID& child = o.list.data[k];
        if (YIdModuleBits(child)) child = YIdModuleBits(msg->moduleBits) | YIdObject(child);
        YObjectRebase(child);
    }
}

void aggregRebind(const AggregListOwner& o, YMessage* msg) {
    YKitRebind(o.kit, msg);
    for (uint16_t k = 0; k < o.list.count; ++k) {
        PK_ID* slot = &o.list.data[k];
        if (YLinkRebind(slot, msg->id, msg) && *slot)
            YObjectRebindLinks(*slot, msg->arg1, msg->arg2, msg->arg3);
    }
}

void aggregMarkImports(const AggregListOwner& o, YMessage* msg) {
    YKitMarkImports(o.kit, msg);
    for (PK_ID child : aggregSnapshot(o.list)) {
        YLinkMarkImport(child);
        YObjectMarkImports(child);
    }
}

// The children of the object's module are paired with their interface entries and
// checked; the first failure ends the walk.
int aggregCheckPartners(const AggregListOwner& o, YMessage* msg) {
    if (!o.parent(msg)) return 0;
    for (PK_ID child : aggregSnapshot(o.list)) {
        if (!aggregSameModule(child, msg->id)) continue;
        if (!YExportMatch(child, msg) || !YObjectCheckPartner(child)) return 0;
    }
    return 1;
}

// YM_ACTIVATE. A partner is of the object's class, so its list lies at the same place in its
// record as the walked list in the object's.
void aggregActivate(const AggregListOwner& o, YMessage* msg) {
    std::vector<PK_ID> theirs;
    if (PK_ID partner = YActivatePartner(msg)) {
        YObjectLockGuard held(partner);
        const auto offset =
            reinterpret_cast<const char*>(&o.list) - static_cast<const char*>(msg->object);
        theirs = aggregSnapshot(
            *reinterpret_cast<const YIdVector*>(static_cast<const char*>(held.object()) + offset));
    }
    YActivateChildren(aggregSnapshot(o.list), theirs, msg);
}

// A text notice reaches only children that show texts as resources.
bool aggregTakesNotice(PK_ID child, PK_Attribute attribute) {
    return attribute != YA_text ||
           (YObjectClassRaw(child)->flags & (YCF_TEXTRES1 | YCF_TEXTRES2)) != 0;
}

void aggregResourceChanged(const AggregListOwner& o, YMessage* msg) {
    YKitResource(o.kit, msg);
    for (PK_ID child : aggregSnapshot(o.list))
        if (YObjectIsLive(child) && aggregTakesNotice(child, msg->attribute))
            YObjectResourceNotify(child, msg->attribute);
}

int startStop(YMessage* msg) {
    for (PK_ID child : aggregSnapshot(aggregPart(msg->object)->children)) {
        if (!YObjectIsLive(child)) continue;
        if (msg->number == YM_START)
            YObjectStart(child);
        else
            YObjectStop(child);
    }
    return 1;
}
} // namespace

int YChildListGet(YMessage* msg, const YIdVector& list, bool menus, const char* module) {
    PK_Attribute attribute = msg->attribute;
    if (menus) { // the menu forms name the same list
        switch (attribute) {
        case YA_menu: attribute = YA_child; break;
        case YA_firstmenu: attribute = YA_firstchild; break;
        case YA_lastmenu: attribute = YA_lastchild; break;
        case YA_menucount: attribute = YA_childcount; break;
        default: break;
        }
    }
    switch (attribute) {
    case YA_count: {
        const YValue& index = msg->index;
        const bool named = index.type == DT_attribute &&
                           (index.v.u == YA_child || (menus && index.v.u == YA_menu));
        if (!named) return -1;
        msg->value = YValueInt(list.count);
        return 1;
    }
    case YA_child: return YObjectListGet(msg, list, YListPick::Index, 33, module);
    case YA_firstchild: return YObjectListGet(msg, list, YListPick::First, 33, module);
    case YA_lastchild: return YObjectListGet(msg, list, YListPick::Last, 33, module);
    case YA_childcount: return YObjectListGet(msg, list, YListPick::Count, 33, module);
    default: return -1;
    }
}

YIdVector* YAggregChildren(void* object) {
    return &aggregPart(object)->children;
}

int YChildListWalk(const YKitPart& kit, YIdVector& list, int (*parent)(YMessage*), YMessage* msg) {
    const AggregListOwner o = {kit, list, parent};
    switch (msg->number) {
    case YM_DESTROY: // the children left in the release; what is left is let go
        YIdVecClear(&list, &msg->id);
        parent(msg);
        return 0;
    case YM_COPY: {
        int result = parent(msg);
        YKitCopy(kit, msg);
        return result;
    }
    case YM_PROPAGATE: aggregPropagate(o, msg); break;
    case YM_REMAP: return aggregRemap(o, msg);
    case YM_RELEASEDATA:
        msg->resultWord += static_cast<uint32_t>(YObjectReleaseDataList(&list, msg->id));
        break;
    case YM_RELEASEREFS: return aggregReleaseRefs(o, msg);
    case YM_REBASE: aggregRebase(o, msg); break;
    case YM_REBIND: aggregRebind(o, msg); break;
    case YM_CHECKPARTNER: return aggregCheckPartners(o, msg);
    case YM_MARKIMPORTS: aggregMarkImports(o, msg); break;
    case YM_DROPFOREIGN: YKitDropForeign(kit, msg); break;
    case YM_ACTIVATE: aggregActivate(o, msg); break;
    case YM_RESOURCE: aggregResourceChanged(o, msg); break;
    default: return -1;
    }
    return parent(msg);
}

// A set of `.HierModel` goes on to the inherit part, which builds the children of the new
// instance from the model's `.ChildVec`, one after the other, and stops at the first failure.
int YAggregClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE: YKitCreate(kAggregPart, msg); break;
    case YM_SETVAL:
        if (int done = YKitSet(kAggregPart, msg); done >= 0) return done;
        break;
    case YM_SETVOID:
        if (int done = YKitSetVoid(kAggregPart, msg); done >= 0) return done;
        break;
    case YM_GETVAL:
        if (int answered = getOwn(msg); answered >= 0) return answered;
        break;
    case YM_START:
    case YM_STOP: return startStop(msg);
    default:
        if (int done =
                YChildListWalk(kAggregPart, aggregPart(msg->object)->children, aggregPassOn, msg);
            done >= 0)
            return done;
        break;
    }
    return aggregPassOn(msg);
}

namespace {
// The vector attributes under which its objects keep their children.
constexpr uint32_t kAggregControlChildren[] = {YA_child};
} // namespace

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YAggregClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YAggregObject),
    .wsiSize = sizeof(YiAggregData),
    .code = YCode('a', 'g'),
    .name = "aggreg",
    .childAttrCount = YChildAttrCount(kAggregControlChildren),
    .childAttrs = kAggregControlChildren,
    .eventMask = YEB_SELECT | YEB_KEY,
    .flags = YCF_STARTSTOP,
    .fields = YAggregFields.data(),
    .fieldCount = YAggregFields.size(),
    .classfunc = YAggregClassFunc,
    .queryfunc = YAggregQuery,
    .acceptfunc = YAggregAccept,
    .classdefaults = &YAggregDefaults,
};
