// The item methods of the pop-up text and the spin box: `:insert`, `:delete`, `:clear` (not
// the spin box's), `:exchange`, `:move` and `:find` (the list's search), with their argument
// checks and how each keeps the active item on its item.
#include <cstring>
#include <utility>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/names.h"
#include "object/core/types.h"
#include "object/visual/itemfind.h"
#include "object/visual/popitems_int.h"

using namespace ypop;

namespace {

bool popmethIntArg(const YMessage* msg, int k, int32_t* out) {
    // False when the argument is missing or is not an integer.
    if (k >= msg->argc || msg->args[k].type != DT_integer) return false;
    *out = msg->args[k].v.i;
    return true;
}

int popmethDone(YMessage* msg, int32_t value = 1, PK_Type type = DT_boolean) {
    // The result is written only when the caller asked for one; the default is boolean true.
    if (msg->result) *msg->result = YValueInt(value, type);
    return 1;
}

// The active item after a method, queued when it moved (no child or content shown: the
// methods only queue).
void popmethMoveActive(YMessage* msg, const YPoptextList& l, int32_t a) {
    if (*l.active == a) return;
    *l.active = static_cast<uint16_t>(a);
    queue(msg, YA_activeitem);
}

int popmethInsertItems(YMessage* msg, const YPoptextOps& ops) {
    const char* kModule = ops.module;
    const YPoptextList l = ops.listOf(msg->object);
    const int32_t n = *l.count;
    // YPoptextMethod has already checked that the first argument is an integer.
    int32_t at = msg->args[0].v.i, c = 1;
    if (at < 0 || at > n + 1) return Y_RAISE(YE_BadValue, 0);
    if (msg->argc == 2 && !popmethIntArg(msg, 1, &c)) return Y_RAISE(YE_InvalidArg_2, 0);
    if (c <= 0 || n + c > 32767) return Y_RAISE(YE_BadValue, 0);
    if (!reserve(l, static_cast<unsigned>(n + c))) return 0;
    // Position 0 appends after the last item, like n+1. With 3 items, at 2 and c 2, items 2..3
    // move to 4..5, the new items fill 2..3, and an active item 2 becomes 4.
    const int32_t before = at == 0 ? n + 1 : at;
    YPoptextItem* items = *l.items;
    std::memmove(&items[before - 1 + c], &items[before - 1],
                 static_cast<size_t>(n - before + 1) * sizeof(YPoptextItem));
    for (int32_t k = 0; k < c; ++k) items[before - 1 + k] = YPoptextNewItem();
    *l.count = static_cast<uint16_t>(n + c);
    // Only the pop-up text detaches its list from the model's count; the spin box keeps following
    // it.
    if (!ops.spin) *l.flags &= ~ops.followBit;
    if (*l.active >= before) popmethMoveActive(msg, l, *l.active + c);
    queue(msg, YA_text);
    queue(msg, YA_itemcount);
    return popmethDone(msg);
}

// The index and count of `:delete` and `:clear`, the count cut to the end of the list.
bool popmethBlock(YMessage* msg, const YPoptextOps& ops, int32_t* i, int32_t* c) {
    const char* kModule = ops.module;
    const int32_t n = *ops.listOf(msg->object).count;
    *i = msg->args[0].v.i;
    *c = 1;
    // The spin box and the pop-up text raise different errors for the same bad argument.
    if (ops.spin) {
        if (*i < 1 || *i > n) return Y_RAISE(YE_BadValue, 0);
        if (msg->argc > 1 && (!popmethIntArg(msg, 1, c) || *c <= 0))
            return Y_RAISE(YE_InvalidArg_2, 0);
    } else {
        if (msg->argc > 2) return Y_RAISE(YE_ArgCount, 0);
        if (*i < 1 || *i > n) return Y_RAISE(YE_InvalidArg_1, 0);
        if (msg->argc > 1 && !popmethIntArg(msg, 1, c)) return Y_RAISE(YE_BadType, 0);
        if (*c <= 0) return Y_RAISE(YE_InvalidArg_2, 0);
    }
    // The count is cut to the end of the list: 5 items, i 4 and c 10 give c 2.
    if (*c > n - *i + 1) *c = n - *i + 1;
    return true;
}

int popmethDeleteItems(YMessage* msg, const YPoptextOps& ops) {
    const YPoptextList l = ops.listOf(msg->object);
    int32_t i = 0, c = 0;
    if (!popmethBlock(msg, ops, &i, &c)) return 0;
    YPoptextItem* items = *l.items;
    // The deleted items' references are released before the tail is moved over them.
    for (int32_t k = i; k < i + c; ++k) releaseItem(msg->id, &items[k - 1]);
    const int32_t n = *l.count;
    std::memmove(&items[i - 1], &items[i - 1 + c],
                 static_cast<size_t>(n - i - c + 1) * sizeof(YPoptextItem));
    *l.count = static_cast<uint16_t>(n - c);
    if (!ops.spin) *l.flags &= ~ops.followBit;
    fitStorage(l, *l.count);
    const int32_t a = *l.active;
    // An active item inside the deleted block goes to 1, one after it moves down by c: with i 2
    // and c 2, active 5 becomes 3 and active 3 becomes 1.
    if (a >= i) popmethMoveActive(msg, l, a < i + c ? 1 : a - c);
    queue(msg, YA_itemcount);
    if (ops.spin) queue(msg, YA_text);
    return popmethDone(msg);
}

int popmethClearItems(YMessage* msg, const YPoptextOps& ops) {
    const YPoptextList l = ops.listOf(msg->object);
    int32_t i = 0, c = 0;
    if (!popmethBlock(msg, ops, &i, &c)) return 0;
    // The items stay in the list, emptied; their follow bits are cleared, so inherits leave them
    // empty.
    for (int32_t k = i; k < i + c; ++k) releaseItem(msg->id, &(*l.items)[k - 1]);
    queue(msg, YA_text);
    return popmethDone(msg);
}

int popmethExchangeItems(YMessage* msg, const YPoptextOps& ops) {
    const char* kModule = ops.module;
    const YPoptextList l = ops.listOf(msg->object);
    if (msg->argc != 2) return Y_RAISE(YE_ArgCount, 0);
    int32_t i = 0, j = 0;
    if (!popmethIntArg(msg, 0, &i) || !popmethIntArg(msg, 1, &j)) return Y_RAISE(YE_TypeClash, 0);
    const int32_t n = *l.count;
    if (i < 1 || i > n || j < 1 || j > n) return Y_RAISE(YE_BadValue, 0);
    // Whole items are swapped, their follow bits with them, and the active item stays on its item.
    std::swap((*l.items)[i - 1], (*l.items)[j - 1]);
    if (*l.active == i)
        popmethMoveActive(msg, l, j);
    else if (*l.active == j)
        popmethMoveActive(msg, l, i);
    queue(msg, YA_text);
    return popmethDone(msg);
}

int popmethMoveItems(YMessage* msg, const YPoptextOps& ops) {
    const char* kModule = ops.module;
    const YPoptextList l = ops.listOf(msg->object);
    if (msg->argc < 2) return Y_RAISE(YE_ArgCount, 0);
    int32_t f = 0, t = 0, c = 1;
    if (!popmethIntArg(msg, 0, &f)) return Y_RAISE(YE_InvalidArg_1, 0);
    if (!popmethIntArg(msg, 1, &t)) return Y_RAISE(YE_InvalidArg_2, 0);
    if (msg->argc > 2 && !popmethIntArg(msg, 2, &c)) return Y_RAISE(YE_InvalidArg_3, 0);
    const int32_t n = *l.count;
    if (f < 0 || f > n + 1 || t < 0 || t > n + 1 || c <= 0) return Y_RAISE(YE_BadValue, 0);
    // 0 stands for n+1.
    if (f == 0) f = n + 1;
    if (t == 0) t = n + 1;
    if (f + c - 1 > n || t + c - 1 > n) return Y_RAISE(YE_BadValue, 0);
    const size_t bytes = static_cast<size_t>(c) * sizeof(YPoptextItem);
    // A failed allocation returns 0 before the items are touched.
    auto* held = static_cast<YPoptextItem*>(YMemAlloc(bytes));
    if (!held) return 0;
    YPoptextItem* items = *l.items;
    std::memcpy(held, &items[f - 1], bytes);
    // t is the first moved item's final place: with 5 items, f 1, t 3 and c 2, items 3..4 move to
    // 1..2 and the held items 1..2 land at 3..4, giving 3,4,1,2,5.
    if (t > f)
        std::memmove(&items[f - 1], &items[f - 1 + c], (t - f) * sizeof(YPoptextItem));
    else
        std::memmove(&items[t - 1 + c], &items[t - 1], (f - t) * sizeof(YPoptextItem));
    std::memcpy(&items[t - 1], held, bytes);
    YMemFree(held);
    // The active index is passed with f, t and c to YItemMovedIndex, and the active item is moved
    // to its answer.
    popmethMoveActive(msg, l, YItemMovedIndex(*l.active, f, t, c));
    queue(msg, YA_text);
    return popmethDone(msg);
}

int popmethFindItem(YMessage* msg, const YPoptextOps& ops) {
    const YPoptextList l = ops.listOf(msg->object);
    YFindArgs a;
    if (!YFindReadArgs(msg, &a)) return 0;
    if (a.mode < YEN_match_exact || a.mode > YEN_match_substr) return 0;
    const auto inside = [&](int32_t i) { return i >= 1 && i <= *l.count; };
    // A start or end outside 1..count returns 0 without a result.
    if ((a.hasStart && !inside(a.start)) || (a.hasEnd && !inside(a.end))) return 0;
    // The spin box only searches `.content`; the pop-up text answers 0 for another attribute or an
    // empty list.
    if (a.attribute != YA_content && ops.spin) return 0;
    if (a.attribute != YA_content || *l.count == 0) return popmethDone(msg, 0, DT_integer);
    const auto textOf = [](const void* list, unsigned i) {
        return YPoptextItemString(*static_cast<const YPoptextList*>(list), i);
    };
    // `match_substr`: the pop-up text searches as the list does; the spin box accepts the
    // mode and matches nothing.
    const int found = YFindItem(textOf, &l, a.text, a.hasStart ? a.start : 1,
                                a.hasEnd ? a.end : *l.count, a.caseSensitive, a.mode, !ops.spin);
    return found < 0 ? 0 : popmethDone(msg, found, DT_integer);
}

} // namespace

int YPoptextMethod(YMessage* msg, const YPoptextOps& ops) {
    const uint32_t method = msg->attribute;
    // A call without arguments is left to the parent class.
    if (msg->argc < 1) return -1;
    const YValue& first = msg->args[0];
    if (method == YMETH_find) {
        // A user-defined attribute as the first argument leaves `:find` to the parent class.
        if (first.type == DT_attribute && YAttrIsUser(first.v.u)) return -1;
        return popmethFindItem(msg, ops);
    }
    if (first.type != DT_integer) return -1;
    switch (method) {
    case YMETH_insert: return popmethInsertItems(msg, ops);
    case YMETH_delete: return popmethDeleteItems(msg, ops);
    // `:clear` on the spin box is left to the parent class.
    case YMETH_clear: return ops.spin ? -1 : popmethClearItems(msg, ops);
    case YMETH_exchange: return popmethExchangeItems(msg, ops);
    case YMETH_move: return popmethMoveItems(msg, ops);
    default: return -1;
    }
}

int YPoptextFind(const YPoptextList& list, const char* text, uint32_t mode, bool caseSensitive) {
    if (*list.count == 0) return 0;
    const auto textOf = [](const void* l, unsigned i) {
        return YPoptextItemString(*static_cast<const YPoptextList*>(l), i);
    };
    // Every item is searched, and the last argument is false, unlike the pop-up text's `:find`.
    return YFindItem(textOf, &list, text, 1, *list.count, caseSensitive, mode, false);
}
