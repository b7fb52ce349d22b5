// The tree view's methods: the list's item methods, after which the records follow the
// items, and the tree's own `:reparent`, `:childcount`, `:childindex` and `:parent`.
#include <algorithm>
#include <cstring>
#include <utility>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/enums.h"
#include "object/core/names.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/tree_int.h"

namespace ytree {
namespace {

int32_t treemethIntArg(const YMessage* msg, int k, int32_t fallback) {
    return k < msg->argc ? msg->args[k].v.i : fallback;
}

// Argument errors of the tree's methods: the count in min..max, integers only.
bool checkArgs(const YMessage* msg, int min, int max) {
    if (msg->argc < min || msg->argc > max) return Y_RAISE(YE_ArgCount, false);
    static constexpr YErrorIndex kInvalid[] = {YE_InvalidArg_1, YE_InvalidArg_2, YE_InvalidArg_3,
                                               YE_InvalidArg_4};
    for (int k = 0; k < msg->argc; ++k)
        if (msg->args[k].type != DT_integer) return Y_RAISE(kInvalid[k], false);
    return true;
}

int treemethAnswer(YMessage* msg, YValue value) {
    if (msg->result) *msg->result = value;
    return 1;
}

// Moves the block of c records at f so that it starts at t (the list's `:move`), in place:
// the list has moved its items already, so the records move without asking for memory.
bool moveRecords(YTreePart* p, uint32_t f, uint32_t t, uint32_t c) {
    if (c == 0 || f < 1 || f + c > p->count || t < 1 || t + c > p->count)
        return Y_RAISE(YE_BadValue, 0);
    YTreeItem* r = p->items;
    if (t > f)
        std::rotate(r + f, r + f + c, r + t + c);
    else
        std::rotate(r + t, r + f, r + f + c);
    return true;
}

// The updates after the records followed a method.
void followed(YMessage* msg) {
    reparent(part(msg->object));
    for (PK_Attribute a : {YA_level, YA_open, YA_picture}) queue(msg, a, 0);
}

// The records after a list method that succeeded; n the item count before it.
bool follow(YMessage* msg, uint32_t n) {
    YTreePart* p = part(msg->object);
    const auto i = static_cast<uint32_t>(treemethIntArg(msg, 0, 0));
    const auto c = static_cast<uint32_t>(std::max(treemethIntArg(msg, 1, 1), 1));
    switch (msg->attribute) {
    case YMETH_insert: {
        const uint32_t at = i == 0 ? n + 1 : i;
        const uint32_t before = p->count;
        if (!resize(msg->id, p, before + c)) return false;
        std::rotate(p->items + at, p->items + before, p->items + before + c);
        return true;
    }
    case YMETH_delete: {
        const uint32_t cut = std::min(c, n - i + 1);
        for (uint32_t k = i; k < i + cut; ++k) setPicture(msg->id, &p->items[k], 0);
        std::memmove(&p->items[i], &p->items[i + cut], (p->count - i - cut) * sizeof(YTreeItem));
        p->count -= cut;
        return true;
    }
    case YMETH_clear:
        for (uint32_t k = i; k < i + std::min(c, n - i + 1); ++k) {
            setPicture(msg->id, &p->items[k], 0);
            newRecord(msg->id, p, &p->items[k]);
        }
        return true;
    case YMETH_exchange: std::swap(p->items[i], p->items[treemethIntArg(msg, 1, 0)]); return true;
    default: // YMETH_move
        return moveRecords(p, i, static_cast<uint32_t>(treemethIntArg(msg, 1, 0)),
                           static_cast<uint32_t>(std::max(treemethIntArg(msg, 2, 1), 0)));
    }
}

int followList(YMessage* msg) {
    YWsiFlushUpdates();
    const uint32_t n = items(msg->object);
    const int32_t c = treemethIntArg(msg, 1, 1);
    if (msg->attribute == YMETH_insert && c > 0 && c <= 0xFFFF &&
        !reserve(part(msg->object), n + 1 + static_cast<uint32_t>(c)))
        return 0;
    const int result = passToList(msg);
    if (!result || msg->args[0].type != DT_integer) return result;
    if (!follow(msg, n)) return 0;
    followed(msg);
    return result;
}

// --- the tree's own methods ------------------------------------------------------------------

// Moves the block of c items at d to just after b, its first item a child of p.
int reparentItems(YMessage* msg) {
    if (!checkArgs(msg, 4, 4)) return 0;
    YTreePart* p = part(msg->object);
    const int32_t d = msg->args[0].v.i, c = msg->args[1].v.i, to = msg->args[2].v.i;
    int32_t b = msg->args[3].v.i;
    const auto records = static_cast<int32_t>(p->count);
    if (d < 1 || c < 0 || d + c > records || b < 0 || b >= records || to < 0 || to >= records)
        return treemethAnswer(msg, YValueInt(0, DT_boolean));
    YWsiFlushUpdates();
    if (b >= d && b < d + c)
        b = d - 1;
    else if (b >= d + c)
        b -= c;
    YValue args[3] = {YValueInt(d), YValueInt(b + 1), YValueInt(c)};
    YMessage move = *msg;
    move.attribute = YMETH_move;
    move.argc = 3;
    move.args = args;
    if (!passToList(&move)) return 0;
    // A new parent 0 makes the block's first item a top-level one.
    const int32_t parentLevel = to ? p->items[to].level : -1;
    const int32_t shift = parentLevel - p->items[d].level + 1;
    for (int32_t k = d; k < d + c; ++k) {
        p->items[k].level += shift;
        p->items[k].flags &= ~uint32_t{YTI_LEVEL_INH};
    }
    if (!moveRecords(p, static_cast<uint32_t>(d), static_cast<uint32_t>(b + 1),
                     static_cast<uint32_t>(c)))
        return 0;
    followed(msg);
    return treemethAnswer(msg, YValueInt(1, DT_boolean));
}

// The depth of t below item (1 for a child).
int32_t depthBelow(const YTreePart* p, uint32_t item, uint32_t t) {
    int32_t depth = 1;
    for (int32_t k = p->items[t].parent; k > static_cast<int32_t>(item); k = p->items[k].parent)
        ++depth;
    return depth;
}

int childCount(YMessage* msg) {
    if (!checkArgs(msg, 1, 2)) return 0;
    const YTreePart* p = part(msg->object);
    const int32_t item = msg->args[0].v.i, depth = treemethIntArg(msg, 1, 65535);
    int32_t n = 0;
    if (item >= 0 && static_cast<uint32_t>(item) + 1 < p->count)
        for (auto t = static_cast<uint32_t>(item) + 1; t < p->count; ++t) {
            if (p->items[t].parent < item) break;
            if (depthBelow(p, item, t) <= depth) ++n;
        }
    return treemethAnswer(msg, YValueInt(n));
}

int treemethChildIndex(YMessage* msg) {
    if (!checkArgs(msg, 2, 2)) return 0;
    const YTreePart* p = part(msg->object);
    const int32_t item = msg->args[0].v.i, nth = msg->args[1].v.i;
    int32_t seen = 0;
    for (auto t = static_cast<uint32_t>(std::max(item, 0)) + 1; item >= 0 && t < p->count; ++t) {
        if (p->items[t].parent < item) break;
        if (p->items[t].parent == item && ++seen == nth) return treemethAnswer(msg, YValueInt(t));
    }
    return treemethAnswer(msg, YValueInt(0));
}

int treemethParentOf(YMessage* msg) {
    if (!checkArgs(msg, 1, 1)) return 0;
    const YTreePart* p = part(msg->object);
    const int32_t item = msg->args[0].v.i;
    const bool inside = item >= 1 && static_cast<uint32_t>(item) < p->count;
    return treemethAnswer(msg, YValueInt(inside ? p->items[item].parent : 0));
}
} // namespace

int callMethod(YMessage* msg) {
    switch (msg->attribute) {
    case YMETH_insert:
    case YMETH_delete:
    case YMETH_clear:
    case YMETH_exchange:
    case YMETH_move: return msg->argc >= 1 ? followList(msg) : -1;
    case YMETH_reparent: return reparentItems(msg);
    case YMETH_childcount: return childCount(msg);
    case YMETH_childindex: return treemethChildIndex(msg);
    case YMETH_parent: return treemethParentOf(msg);
    default: return -1;
    }
}

} // namespace ytree
