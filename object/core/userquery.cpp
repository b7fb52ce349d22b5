// Internal queries of the userdata class beyond its lists: the child search, the labels of
// records and members that an instance would clash with, what is inherited and can be
// removed, the repository flag of a member, queries passed on to the records, and the
// memory the part holds.
#include <cstring>

#include "file/error.h"
#include "object/core/inherit.h"
#include "object/core/label.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"
#include "object/core/userdef.h"
#include "object/core/userdef_int.h"

using namespace yuser;

namespace {
// A record has a label of its own when it carries one that is neither taken from its model
// nor that of a hierarchical child.
PK_ID ownRecordLabel(PK_ID record) {
    if (YInheritFlags(record) & (YIF_LABELMODEL | YIF_HIERCHILD)) return 0;
    return static_cast<PK_ID>(YObjectQuery(record, YA_label, 0));
}

// Calls a function with each label of the object's records and members that an instance
// would clash with; stops when it answers false. False when stopped.
template <typename F>
bool eachChildLabel(YUserdataPart* ud, F f) {
    for (uint16_t k = 0; k < ud->records.count; ++k)
        if (PK_ID label = ownRecordLabel(ud->records.data[k]); label && !f(label, YCL_CHILD))
            return false;
    for (int k = 0; k < ud->memberCount; ++k)
        if (!(ud->members[k].flags & YUA_FOLLOWS) && !f(ud->members[k].attribute, YCL_MEMBER))
            return false;
    return true;
}

bool hasRealChildren(YUserdataPart* ud) {
    for (uint16_t k = 0; k < ud->records.count; ++k)
        if (!(YInheritFlags(ud->records.data[k]) & YIF_HIERCHILD)) return true;
    for (int k = 0; k < ud->memberCount; ++k)
        if (!(ud->members[k].flags & YUA_FOLLOWS)) return true;
    return false;
}

// Hierarchical child records go (last first), and so do the members that follow a model.
void userqueryRemoveInherited(void* object) {
    YUserdataPart* ud = part(object);
    for (int k = ud->records.count - 1; k >= 0; --k) {
        if (k >= ud->records.count) continue; // a record took others along
        PK_ID record = ud->records.data[k];
        if (YInheritFlags(record) & YIF_HIERCHILD) YObjectDelete(record, 0, 1, 0, 1);
    }
    for (int k = ud->memberCount - 1; k >= 0; --k)
        if (ud->members[k].flags & YUA_FOLLOWS) removeEntry(object, k);
}

PK_ID userqueryHierChild(YUserdataPart* ud, PK_ID model) {
    constexpr uint32_t kHier = YIF_HIERMODEL | YIF_HIERCHILD;
    for (uint16_t k = 0; k < ud->records.count; ++k) {
        PK_ID record = ud->records.data[k];
        if ((YInheritFlags(record) & kHier) == kHier &&
            static_cast<PK_ID>(YObjectQuery(record, YA_model, 0)) == model)
            return record;
    }
    return 0;
}

bool userqueryHasExportChild(void* object) {
    YUserdataPart* ud = part(object);
    for (const YIdVector* vec : {&ud->records, &ud->functions, &ud->namedRules})
        for (uint16_t k = 0; k < vec->count; ++k) {
            PK_ID id = vec->data[k];
            if (YIdModuleBits(id) == YIdModuleBits(idOf(object)) && YObjectQuery(id, YA_export, 0))
                return true;
        }
    return false;
}

// Members whose label is the searched one (by identifier, or by text when asked): the
// label is taken, which ends the search.
void matchMembers(YUserdataPart* ud, YChildSearch* search) {
    if (!search->label || (search->flags & (YCS_DONE | YCS_NEWLABEL))) return;
    const char* name = (search->flags & YCS_BYTEXT) ? YLabelName(search->label) : nullptr;
    for (int k = 0; k < ud->memberCount; ++k) {
        PK_Attribute a = ud->members[k].attribute;
        bool same = a == search->label || YLabelEqual(a, search->label);
        if (!same && name) {
            const char* text = YLabelName(a);
            same = text && std::strcmp(text, name) == 0;
        }
        if (!same) continue;
        ++search->matches;
        search->flags |= YCS_DONE;
        return;
    }
}

// An integer bound of a range, or a void one standing for `standIn` (written back); false
// after IndexType.
bool userqueryBound(YValue* v, int standIn, int* out) {
    if (v->type == DT_void) *v = YValueInt(standIn);
    if (v->type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    *out = v->v.i;
    return true;
}

// `.VectorLen`: the number of elements of a range of a member, 0 after an error.
intptr_t userqueryVectorLen(void* object, YVectorLenArgs* args) {
    YUserAttrSearch search;
    YUserAttrEntry* e = YUserAttrFind(object, args->attribute, &search, 0);
    if (!e) return Y_RAISE(YE_AttrGetProhib, 0);
    uint32_t shape = shapeOf(e);
    int last = shape == YUA_INDEXED ? (e->count ? e->count - 1 : 0) : 1;
    int first = 0, to = 0;
    if (!userqueryBound(&args->first, 1, &first) || !userqueryBound(&args->last, last, &to))
        return 0;
    bool inside = shape == YUA_INDEXED ? to <= last : shape == YUA_SHADOW && to == 1;
    if (first < 1 || first > to || !inside) return Y_RAISE(YE_IndexRange, 0);
    args->itemType = e->datatype;
    return to - first + 1;
}

// The repository flag of a member the object holds: read, or cleared.
intptr_t reposFlag(void* object, PK_Attribute query, PK_Attribute attr) {
    YUserAttrSearch search;
    YUserAttrEntry* e = YUserAttrFind(object, attr, &search, 0);
    if (!e || !(search.flags & YUS_HERE)) return 0;
    if (query == YA_ReposSetUnmodifiable) e->flags &= ~uint32_t{YUA_MODIFIABLE};
    return (e->flags & YUA_MODIFIABLE) ? 1 : 0;
}
} // namespace

bool YUserDefQuery(void* object, PK_Attribute query, intptr_t arg, intptr_t* answer) {
    YUserdataPart* ud = part(object);
    *answer = 0;
    switch (query) {
    case YA_NamedChild: {
        auto* search = reinterpret_cast<YChildSearch*>(arg);
        for (const YIdVector* vec : {&ud->records, &ud->namedRules, &ud->functions})
            for (uint16_t k = 0; k < vec->count && !(search->flags & YCS_DONE); ++k)
                YThingMatchLabel(vec->data[k], search);
        matchMembers(ud, search);
        *answer = search->found;
        return true;
    }
    case YA_GetChildLabels: {
        auto* list = reinterpret_cast<YChildLabelList*>(arg);
        *answer = eachChildLabel(
            ud, [&](PK_ID label, uint8_t kind) { return YChildLabelAdd(list, label, kind) != 0; });
        return true;
    }
    case YA_CheckChildLabels: {
        auto* list = reinterpret_cast<const YChildLabelList*>(arg);
        *answer =
            eachChildLabel(ud, [&](PK_ID label, uint8_t) { return !YChildLabelHas(list, label); });
        return true;
    }
    case YA_HasRealChildren:
        if (!hasRealChildren(ud)) return false; // `thing` answers
        *answer = 1;
        return true;
    case YA_RemoveInherited:
        userqueryRemoveInherited(object);
        *answer = 1;
        return true;
    case YA_SortModels:
    case YA_ChangeScope:
        for (uint16_t k = 0; k < ud->records.count; ++k)
            YObjectQuery(ud->records.data[k], query, arg);
        return true;
    case YA_VectorLen:
        *answer = userqueryVectorLen(object, reinterpret_cast<YVectorLenArgs*>(arg));
        return true;
    case YA_HierChild: *answer = userqueryHierChild(ud, static_cast<PK_ID>(arg)); return true;
    case YA_HasExportChild: *answer = userqueryHasExportChild(object); return true;
    case YA_ReposModifiable:
    case YA_ReposSetUnmodifiable:
        *answer = reposFlag(object, query, static_cast<PK_Attribute>(arg));
        return true;
    default: return false;
    }
}

namespace {
long textBytes(const char* text) {
    return text ? static_cast<long>(std::strlen(text) + 1) : 0;
}
long valueBytes(PK_Type type, const YPayload& v) {
    return type == DT_string ? textBytes(v.s) : 0;
}

// The storage of a member and the strings it holds.
long memberBytes(YUserAttrEntry* e) {
    long bytes = 0;
    if (shapeOf(e) == YUA_INDEXED) {
        if (!e->inlined) bytes += static_cast<long>(e->count * sizeof(YTypedSlot));
        for (uint16_t k = 0; k < e->count; ++k)
            bytes += valueBytes(slots(e)[k].type, slots(e)[k].v);
    }
    if (shapeOf(e) == YUA_SHADOW && e->storage) {
        bytes += static_cast<long>(sizeof(YShadowDesc));
        bytes += valueBytes(shadow(e)->indexType, shadow(e)->index);
    }
    if (shapeOf(e) == YUA_KEYED && e->storage) {
        YKeyedHeader* h = keyed(e);
        bytes += static_cast<long>(sizeof(YKeyedHeader) + h->capacity * sizeof(YKeyEntry));
        bytes += valueBytes(h->defaultType, h->defaultValue);
        for (uint16_t k = 0; k < e->count; ++k)
            bytes += valueBytes(h->keys[k].keyType, h->keys[k].key) +
                     valueBytes(h->keys[k].valueType, h->keys[k].value);
    }
    if (e->extras)
        bytes += static_cast<long>(sizeof(YUserAttrExtras)) + textBytes(e->extras->reposId) +
                 textBytes(e->extras->convFormat);
    return bytes;
}
} // namespace

long YUserDefMemory(void* object) {
    YUserdataPart* ud = part(object);
    long bytes = 0;
    for (const YIdVector* vec : {&ud->records, &ud->rules, &ud->namedRules, &ud->functions})
        bytes += static_cast<long>(vec->capacity * sizeof(PK_ID));
    bytes += textBytes(ud->itemOrder) + valueBytes(ud->userdataType, ud->userdata);
    bytes += static_cast<long>(memberRoom(ud) * sizeof(YUserAttrEntry));
    for (int k = 0; k < ud->memberCount; ++k) bytes += memberBytes(&ud->members[k]);
    return bytes;
}
