// Ranges of tree records: vectors of `.picture`, `.open` and `.level` set and read, the
// length of such a range (`.VectorLen`) and the memory a tree takes (`.Memory`).
#include <cstring>
#include <vector>

#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "object/items/tree_int.h"
#include "object/visual/itemrange.h"
#include "object/visual/plain.h"

namespace ytree {
namespace {

// What a get hands out: valid until the next get.
std::vector<YValue> treevecVectorOut;

// DT_void marks an attribute that the vectors do not handle: setVector raises UnsuppAttr for it,
// and YTreeviewQuery hands its `.VectorLen` to the parent class.
PK_Type treevecElementType(PK_Attribute attribute) {
    switch (attribute) {
    case YA_picture: return DT_tile;
    case YA_open: return DT_boolean;
    case YA_level: return DT_integer;
    default: return DT_void;
    }
}

// A picture also accepts void, so that a range can clear pictures; open must be exactly boolean
// and level exactly integer.
bool treevecFits(PK_Attribute attribute, const YValue& v) {
    if (attribute == YA_picture) return v.type == DT_tile || v.type == DT_void;
    return v.type == treevecElementType(attribute);
}

// The range of n values (first index and last index read and checked), the elements' datatypes,
// then the list grown or cut to it through `.itemcount`; false after the error.
bool treevecRange(YMessage* msg, uint32_t n, uint32_t* first, uint32_t* last) {
    const uint32_t count = items(msg->object);
    const YRangeRules rules{kModule, count, count, 0xFFFF, true, false};
    YRangeSet r;
    if (!YRangeSetRange(msg, rules, n, &r)) return false;
    // Every value is type-checked before `.itemcount` or any record changes, so a type clash
    // leaves the tree as it was.
    for (uint32_t k = 0; k < n; ++k)
        if (!treevecFits(msg->attribute, reinterpret_cast<const YValue*>(msg->vector)[k]))
            return Y_RAISE(YE_TypeClash, false);
    // When the range reaches past the items, or r.cut is set, the item count is set to r.last
    // before any value is stored; with 3 items, a range ending at 5 asks for 5 items.
    if (r.last > count || r.cut) {
        YValue value = YValueInt(static_cast<int32_t>(r.last));
        if (!YObjectSetValue(msg->id, YA_itemcount, nullptr, nullptr, &value, msg->mode, 0, 0))
            return false;
    }
    *first = r.first;
    *last = r.last;
    return true;
}

void treevecStore(YMessage* msg, uint32_t i, const YValue& v) {
    YTreeItem& r = part(msg->object)->items[i];
    switch (msg->attribute) {
    case YA_picture:
        setPicture(msg->id, &r, v.type == DT_tile ? v.v.id : 0);
        r.flags &= ~uint32_t{YTI_PICTURE_INH};
        break;
    // setOpen runs with NOUPDATE and without events, so it queues no per-record update and posts
    // nothing; the mode is restored afterwards, and setVector reports a moved active item once,
    // after the loop.
    case YA_open: {
        const uint32_t mode = msg->mode;
        msg->mode |= YMODE_NOUPDATE;
        setOpen(msg, i, v.v.i != 0, false);
        msg->mode = mode;
        break;
    }
    default:
        // A level stored here leaves the parents stale until setVector reparents after the whole
        // range.
        r.level = v.v.i;
        r.flags &= ~uint32_t{YTI_LEVEL_INH};
        break;
    }
}
} // namespace

int setVector(YMessage* msg) {
    if (treevecElementType(msg->attribute) == DT_void) return Y_RAISE(YE_UnsuppAttr, 0);
    const auto n = static_cast<uint32_t>(msg->argc > 0 ? msg->argc : 0);
    const uint16_t active = list(msg->object)->active;
    uint32_t first = 0, last = 0;
    // An empty vector raises IndexRange; a failed range returns 0 with its error already raised.
    if (!n || !treevecRange(msg, n, &first, &last)) return n ? 0 : Y_RAISE(YE_IndexRange, 0);
    const auto* values = reinterpret_cast<const YValue*>(msg->vector);
    // Record 0's flags are read before the loop, and only index 0 uses them.
    const uint32_t keep = first == 0 ? part(msg->object)->items[0].flags : 0;
    for (uint32_t k = 0; k < n; ++k) {
        // Record 0 takes its value without passing it on: its open bit is stored here.
        if (first + k == 0 && msg->attribute == YA_open) {
            YTreeItem& r = part(msg->object)->items[0];
            r.flags = (keep & ~uint32_t{YTI_OPEN | YTI_OPEN_INH}) |
                      (values[k].v.i ? uint32_t{YTI_OPEN} : 0u);
            continue;
        }
        treevecStore(msg, first + k, values[k]);
    }
    if (msg->attribute == YA_level) reparent(part(msg->object));
    staleLines(part(msg->object));
    // The active item is compared with its value from before the loop, because closing an ancestor
    // in setOpen can move it.
    if (list(msg->object)->active != active) {
        queue(msg, YA_activeitem);
        const YValue none{}, now = YValueInt(list(msg->object)->active);
        if (!(msg->contentArg & YRANGE_NOEVENTS))
            YEvQueueChanged(msg->id, YA_activeitem, &none, &now);
    }
    // One update with index 0 covers the whole range rather than one update per record.
    queue(msg, msg->attribute, 0);
    if (!(msg->contentArg & YRANGE_NOEVENTS)) YRangePostChanged(msg->id, msg->attribute);
    return 1;
}

int getVector(YMessage* msg) {
    const YRangeRules rules{kModule, items(msg->object), 0, 0, true, false};
    unsigned first = 0, last = 0;
    if (!YRangeGetRange(msg, rules, false, &first, &last)) return 0;
    const YTreePart* p = part(msg->object);
    // assign may reallocate, so a vector handed out earlier is invalid after this call.
    treevecVectorOut.assign(last - first + 1, YValue{});
    for (unsigned i = first; i <= last; ++i) {
        const YTreeItem& r = p->items[i];
        YValue& v = treevecVectorOut[i - first];
        switch (msg->attribute) {
        case YA_picture: v = r.picture ? YValueId(r.picture, DT_tile) : YValue{}; break;
        case YA_open: v = YValueInt((r.flags & YTI_OPEN) != 0, DT_boolean); break;
        default: v = YValueInt(r.level); break;
        }
    }
    msg->vector = reinterpret_cast<YValueList*>(treevecVectorOut.data());
    return 1;
}

} // namespace ytree

using namespace ytree;

namespace {

// A void bound becomes its stand-in (stored back); false after IndexType.
bool treevecBound(YValue* v, int32_t standIn) {
    // A void first bound becomes 1 and a void last bound becomes the item count, so with 4 items a
    // void..void range has length 4.
    if (v->type == DT_void) *v = YValueInt(standIn);
    return v->type == DT_integer ? true : Y_RAISE(YE_IndexType, false);
}

intptr_t treevecVectorLen(void* object, YVectorLenArgs* args) {
    const auto count = static_cast<int32_t>(items(object));
    if (!treevecBound(&args->first, 1) || !treevecBound(&args->last, count)) return 0;
    const int32_t first = args->first.v.i, last = args->last.v.i;
    // A first bound of 0 is allowed and takes in record 0, the default record.
    if (first < 0 || first > last || last > count) return Y_RAISE(YE_IndexRange, 0);
    args->itemType = treevecElementType(args->attribute);
    return last - first + 1;
}

long treevecMemory(void* object) {
    const YListPart* l = list(object);
    const YTreePart* p = part(object);
    // Memory is counted by capacity, not by count: 16 bytes per allocated record and 4 per
    // line-cache entry, plus the lengths of the item texts and string values.
    long total = 16L * p->capacity + 4L * p->lineCapacity;
    for (unsigned k = 0; k < l->count; ++k) {
        const YListItem& item = l->items[k];
        if (item.string) total += static_cast<long>(std::strlen(item.string));
        const YTypedSlot value = YListValue(item);
        if (value.type == DT_string && value.v.s)
            total += static_cast<long>(std::strlen(value.v.s));
    }
    return total;
}
} // namespace

intptr_t YTreeviewQuery(void* object, PK_Attribute query, intptr_t arg) {
    if (query == YA_VectorLen) {
        auto* args = reinterpret_cast<YVectorLenArgs*>(arg);
        if (treevecElementType(args->attribute) != DT_void) return treevecVectorLen(object, args);
    } else if (query == YA_Memory) {
        if (arg) *reinterpret_cast<YMemoryCounter*>(arg) += treevecMemory(object);
        // After adding the tree's share, the query goes straight to the plain class's query
        // function, not to the parent class's.
        return YPlainClassRec.queryfunc(object, query, arg);
    }
    // Every other query, and a `.VectorLen` for attributes other than picture, open and level,
    // goes to the parent class.
    return YTreeviewClassRec.parent->queryfunc(object, query, arg);
}
