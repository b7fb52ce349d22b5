// The internal queries of `aggreg` over its child list (the child search, a child's place,
// models and hierarchical children, labels, memory) and its acceptfunc: a child whose class
// the object's own class accepts joins the list; everything else goes to `plain`. The
// queries and the acceptance take any child list: a menu box's entry list shares them.
#include <vector>

#include "object/core/inherit.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "object/visual/aggreg.h"

namespace {
YIdVector& aggqueryChildrenOf(void* object) {
    return *YAggregChildren(object);
}

// A child list with the attribute that names its entries and the owner's parent class.
struct AggqueryListOwner {
    YIdVector& list;
    PK_Attribute attribute;
    YQueryFunc parent;
};

std::vector<PK_ID> aggquerySnapshot(const YIdVector& vec) {
    return vec.count ? std::vector<PK_ID>(vec.data, vec.data + vec.count) : std::vector<PK_ID>();
}

int aggqueryPlaceOf(const YIdVector& vec, PK_ID id) {
    for (uint16_t k = 0; k < vec.count; ++k)
        if (vec.data[k] == id) return k + 1;
    return 0;
}

// The label a child carries as its own: neither taken from a model nor that of a
// hierarchical child.
PK_ID aggqueryOwnLabel(PK_ID child) {
    if (YInheritFlags(child) & (YIF_LABELMODEL | YIF_HIERCHILD)) return 0;
    return static_cast<PK_ID>(YObjectQuery(child, YA_label, 0));
}

bool hasRealChild(const YIdVector& kids) {
    for (uint16_t k = 0; k < kids.count; ++k)
        if (!(YInheritFlags(kids.data[k]) & YIF_HIERCHILD)) return true;
    return false;
}

PK_ID aggqueryHierChild(const YIdVector& kids, PK_ID model) {
    constexpr uint32_t kHier = YIF_HIERMODEL | YIF_HIERCHILD;
    for (uint16_t k = 0; k < kids.count; ++k) {
        PK_ID child = kids.data[k];
        if ((YInheritFlags(child) & kHier) == kHier &&
            static_cast<PK_ID>(YObjectQuery(child, YA_model, 0)) == model)
            return child;
    }
    return 0;
}

bool aggqueryHasExportChild(void* object, const YIdVector& kids) {
    PK_ID own = YIdModuleBits(YHeader(object)->id);
    for (uint16_t k = 0; k < kids.count; ++k)
        if (YIdModuleBits(kids.data[k]) == own && YObjectQuery(kids.data[k], YA_export, 0))
            return true;
    return false;
}

// Hierarchical children go, last first.
void aggqueryRemoveInherited(const YIdVector& list) {
    std::vector<PK_ID> kids = aggquerySnapshot(list);
    for (auto k = kids.size(); k-- > 0;)
        if (YObjectIsLive(kids[k]) && (YInheritFlags(kids[k]) & YIF_HIERCHILD))
            YObjectDelete(kids[k], 0, 1, 0, 1);
}

// `.GetChildLabels` (add each own label; false when the list cannot grow) and
// `.CheckChildLabels` (false when one is listed already).
bool childLabels(const YIdVector& kids, PK_Attribute query, intptr_t arg) {
    return YAggregChildLabels(std::span<const PK_ID>(kids.data, kids.count), query, arg);
}

intptr_t aggqueryChildIndex(const AggqueryListOwner& o, void* object, YChildPlace* place,
                            intptr_t arg) {
    YLabelCount count = YLabelCountFor(place->child);
    YLabelCountList(&o.list, &count);
    return count.position ? count.position : o.parent(object, YA_ChildIndex, arg);
}

intptr_t aggqueryChildObjIdx(const AggqueryListOwner& o, void* object, YChildPlace* place,
                             intptr_t arg) {
    if (int at = aggqueryPlaceOf(o.list, place->child)) {
        place->attribute = o.attribute;
        return at;
    }
    return o.parent(object, YA_ChildObjIdx, arg);
}
} // namespace

intptr_t YChildListQuery(void* object, YIdVector& kids, PK_Attribute attribute, YQueryFunc parent,
                         PK_Attribute query, intptr_t arg) {
    const AggqueryListOwner o = {kids, attribute, parent};
    switch (query) {
    case YA_ChildVec: return reinterpret_cast<intptr_t>(&kids);
    case YA_NamedChild: {
        auto* search = reinterpret_cast<YChildSearch*>(arg);
        for (uint16_t k = 0; k < kids.count && !(search->flags & YCS_DONE); ++k)
            YThingMatchLabel(kids.data[k], search);
        break;
    }
    case YA_ChildIndex:
        return aggqueryChildIndex(o, object, reinterpret_cast<YChildPlace*>(arg), arg);
    case YA_ChildObjIdx:
        return aggqueryChildObjIdx(o, object, reinterpret_cast<YChildPlace*>(arg), arg);
    case YA_HasRealChildren:
        if (hasRealChild(kids)) return 1;
        break;
    case YA_SortModels:
    case YA_ChangeScope: {
        intptr_t answer = parent(object, query, arg);
        for (PK_ID child : aggquerySnapshot(kids))
            if (YObjectIsLive(child)) YObjectQuery(child, query, arg);
        return answer;
    }
    case YA_HierChild:
        if (PK_ID child = aggqueryHierChild(kids, static_cast<PK_ID>(arg))) return child;
        break;
    case YA_HasExportChild:
        if (aggqueryHasExportChild(object, kids)) return 1;
        break;
    case YA_GetChildLabels:
    case YA_CheckChildLabels:
        if (!childLabels(kids, query, arg)) return 0;
        break;
    case YA_RemoveInherited: aggqueryRemoveInherited(kids); break;
    case YA_Memory:
        *reinterpret_cast<YMemoryCounter*>(arg) +=
            static_cast<YMemoryCounter>(kids.capacity * sizeof(PK_ID));
        break;
    default: break;
    }
    return parent(object, query, arg);
}

intptr_t YAggregQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_aggreg: return YHeader(object)->id;
    case YA_AcceptAsChild: return 0; // the container classes answer
    default:
        return YChildListQuery(object, aggqueryChildrenOf(object), YA_child,
                               YAggregClassRec.parent->queryfunc, query, arg);
    }
}

int YChildListAccept(void* object, YIdVector& list, PK_ID child, int* position, intptr_t arg,
                     bool (*takes)(void* object, const YClassRecord* cls), YAcceptFunc parent) {
    bool ours = false;
    if (*position == YPOS_REMOVE)
        ours = aggqueryPlaceOf(list, child) != 0;
    else if (const YClassRecord* cls = YObjectClass(child))
        ours = takes(object, cls);
    if (ours) return YChildListUpdate(&list, YHeader(object)->id, child, position);
    return parent(object, child, position, arg);
}

namespace {
// A child of a class that the object's own class accepts.
bool takesChild(void* object, const YClassRecord* cls) {
    YClassRecord* own = YHeader(object)->cls;
    return own->queryfunc(object, YA_AcceptAsChild, reinterpret_cast<intptr_t>(cls)) != 0;
}
} // namespace

// A removal takes the child out of the list that holds it; a child of a class that the
// object's class accepts joins the child list (or moves within it).
int YAggregAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    return YChildListAccept(object, aggqueryChildrenOf(object), child, position, arg, takesChild,
                            YAggregClassRec.parent->acceptfunc);
}

bool YAggregChildLabels(std::span<const PK_ID> kids, PK_Attribute query, intptr_t arg) {
    for (PK_ID child : kids) {
        PK_ID label = aggqueryOwnLabel(child);
        if (!label) continue;
        if (query == YA_GetChildLabels) {
            if (!YChildLabelAdd(reinterpret_cast<YChildLabelList*>(arg), label, YCL_CHILD))
                return false;
        } else if (YChildLabelHas(reinterpret_cast<const YChildLabelList*>(arg), label)) {
            return false;
        }
    }
    return true;
}
