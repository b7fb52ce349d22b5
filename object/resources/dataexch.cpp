// The data-exchange resources `source` and `target`, as far as a dialog file stores them:
// per variant key, the list of data types (type enumerations or clipboard-format names)
// and the list of actions. Each entry owns its two lists; they grow by 4.
#include "object/resources/dataexch.h"

#include <cstring>

#include "file/alloc.h"
#include "object/core/assign.h"
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/resources/varesrc_int.h"
#include "object/resources/varesrcattr.h"

using namespace yvaresrc;

namespace {
constexpr const char* kModule = "object/dataexch";
constexpr unsigned kDataexchGrowth = 4;
static_assert(sizeof(YDataexchEntry) % 8 == 0, "the next entry stays aligned");

YDataexchEntry* dataexchDx(YVaresrcEntry* e) {
    return reinterpret_cast<YDataexchEntry*>(e);
}

void dataexchRelease(PK_ID owner, YVaresrcEntry* e) {
    YDataexchEntry* d = dataexchDx(e);
    for (unsigned k = 0; k < d->typeCount; ++k) YValueRelease(owner, &d->types[k]);
    d->types = static_cast<YTypedSlot*>(YMemFree(d->types));
    d->actions = static_cast<uint32_t*>(YMemFree(d->actions));
    d->typeCount = d->typeCapacity = d->actionCount = d->actionCapacity = 0;
}

// After a byte copy: lists and strings of the copy's own.
int dataexchAdopt(PK_ID owner, YVaresrcEntry* e) {
    YDataexchEntry* d = dataexchDx(e);
    const YDataexchEntry from = *d;
    d->types = nullptr;
    d->actions = nullptr;
    d->typeCount = d->actionCount = 0;
    if (from.typeCapacity)
        d->types = static_cast<YTypedSlot*>(YMemCalloc(from.typeCapacity * sizeof(YTypedSlot)));
    if (from.actionCapacity)
        d->actions = static_cast<uint32_t*>(YMemAlloc(from.actionCapacity * sizeof(uint32_t)));
    bool ok = (d->types || !from.typeCapacity) && (d->actions || !from.actionCapacity);
    for (unsigned k = 0; ok && k < from.typeCount; ++k) {
        YValue v;
        v.type = from.types[k].type;
        v.v = from.types[k].v;
        ok = YValueAssign(owner, &d->types[k], &v, 0);
        if (ok) ++d->typeCount;
    }
    if (ok && from.actionCount)
        std::memcpy(d->actions, from.actions, from.actionCount * sizeof(uint32_t));
    if (ok) {
        d->actionCount = from.actionCount;
        return 1;
    }
    dataexchRelease(owner, e);
    return 0;
}

void noRefs(PK_ID, YVaresrcEntry*) {}
unsigned noRemap(PK_ID, YVaresrcEntry*, const YMessage*) {
    return 0;
}

template <typename T>
bool dataexchGrow(T** list, uint16_t count, uint16_t* capacity) {
    if (count < *capacity) return true;
    unsigned wanted = *capacity + kDataexchGrowth;
    if (wanted > 0xFFFF || !YMemResize(list, wanted * sizeof(T))) return false;
    *capacity = static_cast<uint16_t>(wanted);
    return true;
}

// Appends a type or an action; 0 after a memory error, -1 for a value the list does not
// take (an internal error is on the stack).
int dataexchAppend(PK_ID owner, YDataexchEntry* d, PK_Attribute attr, const YValue* value) {
    bool type =
        attr == YA_type &&
        ((value->type == DT_enum && value->v.u >= YEN_type_text && value->v.u <= YEN_type_tile) ||
         value->type == DT_string);
    bool action = attr == YA_action && value->type == DT_enum && value->v.u >= YEN_action_paste &&
                  value->v.u <= YEN_action_copy;
    if (type) {
        if (!dataexchGrow(&d->types, d->typeCount, &d->typeCapacity)) return 0;
        YValue v = *value;
        YTypedSlot slot;
        if (!YValueAssign(owner, &slot, &v, 0)) return 0;
        d->types[d->typeCount++] = slot;
        return 1;
    }
    if (action) {
        if (!dataexchGrow(&d->actions, d->actionCount, &d->actionCapacity)) return 0;
        d->actions[d->actionCount++] = value->v.u;
        return 1;
    }
    Y_RAISE(YE_XXXX, 1);
    return -1;
}

int addValue(PK_ID id, YClassRecord* cls, unsigned variant, PK_Attribute attr,
             const YValue* value) {
    ClassRecord held(id, nullptr, cls, kModule, __LINE__);
    if (!held.object()) return 0;
    if (variant >= YVARIANT_NONE) return Y_RAISE(YE_IndexRange, 0);
    void* object = held.object();
    auto* e = const_cast<YVaresrcEntry*>(YVaresrcFindEntryIn(object, variant, YVARIANT_NONE));
    bool made = !e;
    if (made) {
        YVaresrcEntry head{};
        YEntryPut16(&head, 0, sizeof(YDataexchEntry));
        if (!YVaresrcSetEntry(object, variant, &head, &e)) return 0;
        std::memset(YEntryData(e) + YENTRY_HEADER, 0, sizeof(YDataexchEntry) - YENTRY_HEADER);
    }
    int done = dataexchAppend(id, dataexchDx(e), attr, value);
    if (done <= 0 && made) { // as it was
        dataexchRelease(id, e);
        YVaresrcSetEntry(object, variant, nullptr, nullptr);
    }
    return done > 0; // a value not stored is a failure the caller reports
}

// getval `.type` indexed by a type enumeration: whether the current entry lists it.
int dataexchGetType(YMessage* msg) {
    unsigned type = 0;
    if (!yresattr::enumIndex(msg, YEN_type_text, YEN_type_tile, &type)) return 0;
    const YDataexchEntry* e = YDataexchCurrentEntry(msg->id);
    bool listed = false;
    for (unsigned k = 0; e && !listed && k < e->typeCount; ++k)
        listed = e->types[k].type == DT_enum && e->types[k].v.u == type;
    return yresattr::answerInt(msg, listed ? 1 : 0, DT_boolean);
}
} // namespace

const YVaresrcEntryOps YDataexchEntryOps = {dataexchRelease, dataexchAdopt, noRefs, noRemap};

int YDataexchAddValue(PK_ID id, unsigned variant, PK_Attribute attr, const YValue* value) {
    return addValue(id, &YDataexchClassRec, variant, attr, value);
}

int YSourceAddValue(PK_ID id, unsigned variant, PK_Attribute attr, const YValue* value) {
    return addValue(id, &YSourceClassRec, variant, attr, value);
}

int YTargetAddValue(PK_ID id, unsigned variant, PK_Attribute attr, const YValue* value) {
    return addValue(id, &YTargetClassRec, variant, attr, value);
}

const YDataexchEntry* YDataexchCurrentEntry(PK_ID id) {
    if (!id || !YObjectIsLive(id)) return nullptr;
    YClassRecord* cls = YObjectClassRaw(id);
    YVariantKind kind = cls == &YSourceClassRec ? YVK_SOURCE : YVK_TARGET;
    if (!YClassDerives(cls, &YDataexchClassRec)) return nullptr;
    return reinterpret_cast<const YDataexchEntry*>(YVaresrcFindEntry(id, YVariantKey(kind), 0));
}

int YDataexchClassFunc(YMessage* msg) {
    if (msg->number == YM_GETVAL && msg->attribute == YA_type) return dataexchGetType(msg);
    return YDataexchClassRec.parent->classfunc(msg);
}

// `.action` with an action: 1 when the current entry lists it. `.DataExchange`: the listed
// data types as bits, bit 0 `type_text` to bit 4 `type_tile`.
intptr_t YDataexchQuery(void* object, PK_Attribute query, intptr_t arg) {
    if (query != YA_action && query != YA_DataExchange)
        return YDataexchClassRec.parent->queryfunc(object, query, arg);
    const YDataexchEntry* e = YDataexchCurrentEntry(YHeader(object)->id);
    if (!e) return 0;
    if (query == YA_action) {
        for (unsigned k = 0; k < e->actionCount; ++k)
            if (e->actions[k] == static_cast<uint32_t>(arg)) return 1;
        return 0;
    }
    uint32_t bits = 0;
    for (unsigned k = 0; k < e->typeCount; ++k) {
        const YTypedSlot& t = e->types[k];
        if (t.type == DT_enum && t.v.u >= YEN_type_text && t.v.u <= YEN_type_tile)
            bits |= 1u << (t.v.u - YEN_type_text);
    }
    return bits;
}

// The class records; the format side puts the read, write and print slots of `dataexch` at
// start (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YDataexchClassRec = {
    .parent = &YVaresrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('d', 'x'),
    .name = "dataexch",
    .classfunc = YDataexchClassFunc,
    .queryfunc = YDataexchQuery,
};
YClassRecord YSourceClassRec = {
    .parent = &YDataexchClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('S', 'O'),
    .name = "source",
    .datatype = DT_source,
};
YClassRecord YTargetClassRec = {
    .parent = &YDataexchClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('T', 'G'),
    .name = "target",
    .datatype = DT_target,
};
