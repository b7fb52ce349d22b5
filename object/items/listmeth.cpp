// The item methods of lists: `:insert`, `:delete`, `:clear`, `:exchange`, `:move` and
// `:find`, with their argument checks and how each keeps the active item on its item.
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "file/alloc.h"
#include "file/error.h"
#include "file/strings.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/names.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/items/list_int.h"
#include "object/visual/itemfind.h"

namespace ylist {
namespace {

// Argument k (0-based) as an integer, or false.
bool listmethIntArg(const YMessage* msg, int k, int32_t* out) {
    if (k >= msg->argc || msg->args[k].type != DT_integer) return false;
    *out = msg->args[k].v.i;
    return true;
}

// Stores boolean true as the result when the caller asked for one, and returns 1, which tells the
// dispatcher that the list handled the method.
int listmethDone(YMessage* msg) {
    if (msg->result) *msg->result = YValueInt(1, DT_boolean);
    return 1;
}

// Moves the active item of a single-selection list and queues it when it moved.
void listmethSetActive(YMessage* msg, YListPart* p, int32_t active) {
    // An unchanged active item queues nothing, so a call that leaves the active item in place
    // sends no window-system update.
    if (p->active == active) return;
    p->active = static_cast<uint16_t>(active);
    queue(msg, YA_activeitem);
}

// `at` 0 appends, and `at` k inserts before item k; `at` = count+1 also appends. With count 5,
// `at` 0 gives before 6 and inserts at 0-based 5, the end. An active item at or after `before`
// shifts by c: inserting 2 before item 2 moves active item 3 to 5.
int listmethInsertItems(YMessage* msg) {
    YListPart* p = part(msg->object);
    if (msg->argc > 2) return Y_RAISE(YE_ArgCount, 0);
    int32_t at = 0, c = 1;
    if (!listmethIntArg(msg, 0, &at)) return Y_RAISE(YE_InvalidArg_1, 0);
    if (at < 0 || at > p->count + 1) return Y_RAISE(YE_BadValue, 0);
    if (msg->argc > 1 && !listmethIntArg(msg, 1, &c)) return Y_RAISE(YE_InvalidArg_2, 0);
    // Keeping count + c within kMaxItems stops the 16-bit count from wrapping before the store is
    // asked to grow.
    if (c <= 0 || p->count + c > static_cast<int32_t>(kMaxItems)) return Y_RAISE(YE_BadValue, 0);
    const unsigned before = at == 0 ? p->count + 1u : static_cast<unsigned>(at);
    // insert has already raised CantExtend, so the method returns 0 with nothing changed and
    // nothing queued.
    if (!insert(p, before - 1, static_cast<unsigned>(c))) return 0;
    if (p->selstyle == YEN_single && p->active >= before) listmethSetActive(msg, p, p->active + c);
    queue(msg, YA_content);
    queue(msg, YA_itemcount);
    return listmethDone(msg);
}

// The index and count of `:delete` and `:clear`: 1..count and cut to the end of the list.
bool listmethBlock(YMessage* msg, YListPart* p, int32_t* i, int32_t* c) {
    if (msg->argc > 2) return Y_RAISE(YE_ArgCount, 0);
    if (!listmethIntArg(msg, 0, i)) return Y_RAISE(YE_BadType, 0);
    if (*i < 1 || *i > p->count) return Y_RAISE(YE_InvalidArg_1, 0);
    *c = 1;
    if (msg->argc > 1 && !listmethIntArg(msg, 1, c)) return Y_RAISE(YE_BadType, 0);
    if (*c <= 0) return Y_RAISE(YE_InvalidArg_2, 0);
    // The count is cut to what remains from i onward: with count 10, i 8 and c 5, c becomes 3.
    if (*c > p->count - *i + 1) *c = p->count - *i + 1;
    return true;
}

int listmethDeleteItems(YMessage* msg) {
    YListPart* p = part(msg->object);
    int32_t i = 0, c = 0;
    if (!listmethBlock(msg, p, &i, &c)) return 0;
    remove(msg->id, p, static_cast<unsigned>(i - 1), static_cast<unsigned>(c));
    // An active item inside the removed block becomes 0, and one after it moves down by c. With i
    // 3 and c 2, active 4 becomes 0 and active 7 becomes 5.
    if (p->selstyle == YEN_single && p->active >= i)
        listmethSetActive(msg, p, p->active < i + c ? 0 : p->active - c);
    // The top item is kept within 1..count, and it is 1 when the list is now empty.
    if (p->top > (p->count ? p->count : 1)) {
        p->top = p->count ? p->count : 1;
        queue(msg, YA_topitem);
    }
    queue(msg, YA_itemcount);
    return listmethDone(msg);
}

int listmethClearItems(YMessage* msg) {
    YListPart* p = part(msg->object);
    int32_t i = 0, c = 0;
    if (!listmethBlock(msg, p, &i, &c)) return 0;
    // Items are emptied in place, so the count and the flags stay. Only the content is queued, and
    // in style single an active item inside the block is cleared.
    for (int32_t k = i; k < i + c; ++k) clearItem(msg->id, &p->items[k - 1]);
    if (p->selstyle == YEN_single && p->active >= i && p->active < i + c)
        listmethSetActive(msg, p, 0);
    queue(msg, YA_content);
    return listmethDone(msg);
}

int listmethExchangeItems(YMessage* msg) {
    YListPart* p = part(msg->object);
    if (msg->argc != 2) return Y_RAISE(YE_ArgCount, 0);
    int32_t i = 0, j = 0;
    if (!listmethIntArg(msg, 0, &i) || !listmethIntArg(msg, 1, &j)) return Y_RAISE(YE_TypeClash, 0);
    if (i < 1 || i > p->count || j < 1 || j > p->count) return Y_RAISE(YE_BadValue, 0);
    // Whole entries are swapped, so flags and userdata travel with their texts, and the active
    // item follows its item.
    std::swap(p->items[i - 1], p->items[j - 1]);
    if (p->selstyle == YEN_single && p->active == i)
        listmethSetActive(msg, p, j);
    else if (p->selstyle == YEN_single && p->active == j)
        listmethSetActive(msg, p, i);
    queue(msg, YA_content);
    return listmethDone(msg);
}

int listmethMoveItems(YMessage* msg) {
    YListPart* p = part(msg->object);
    if (msg->argc < 2 || msg->argc > 3) return Y_RAISE(YE_ArgCount, 0);
    int32_t f = 0, t = 0, c = 1;
    if (!listmethIntArg(msg, 0, &f)) return Y_RAISE(YE_InvalidArg_1, 0);
    if (!listmethIntArg(msg, 1, &t)) return Y_RAISE(YE_InvalidArg_2, 0);
    if (msg->argc > 2 && !listmethIntArg(msg, 2, &c)) return Y_RAISE(YE_InvalidArg_3, 0);
    const int32_t n = p->count;
    // f is the block's first index before the move and t its first index after. Both must leave
    // room for c items: f and t are at most n-c+1.
    if (c < 1 || f < 1 || t < 1 || f > n - c + 1 || t > n - c + 1) return Y_RAISE(YE_BadValue, 0);
    const size_t bytes = static_cast<size_t>(c) * sizeof(YListItem);
    // The block is held aside while the items between move over its old place. With n 6, f 2, t 4
    // and c 2, the order becomes 1,4,5,2,3,6.
    auto* held = static_cast<YListItem*>(YMemAlloc(bytes));
    if (!held) return Y_RAISE(YE_AllocFail, 0);
    std::memcpy(held, &p->items[f - 1], bytes);
    if (t > f)
        std::memmove(&p->items[f - 1], &p->items[f - 1 + c], (t - f) * sizeof(YListItem));
    else
        std::memmove(&p->items[t - 1 + c], &p->items[t - 1], (f - t) * sizeof(YListItem));
    std::memcpy(&p->items[t - 1], held, bytes);
    YMemFree(held);
    // The active item is recomputed for the move in every selection style, not only in single.
    listmethSetActive(msg, p, YItemMovedIndex(p->active, f, t, c));
    queue(msg, YA_content);
    return listmethDone(msg);
}

// --- :find ----------------------------------------------------------------------------------

int listmethFindItem(YMessage* msg) {
    const YListPart* p = part(msg->object);
    YFindArgs a;
    if (!YFindReadArgs(msg, &a)) return 0;
    const auto inside = [&](int32_t i) { return i >= 1 && i <= p->count; };
    // A start or end outside 1..count makes the call return 0 without a result.
    if ((a.hasStart && !inside(a.start)) || (a.hasEnd && !inside(a.end))) return 0;
    int found = 0;
    // Any attribute other than content, or an empty list, answers 0, meaning no match.
    if (a.attribute == YA_content && p->count) {
        found = find(*p, a.text, a.hasStart ? a.start : 1, a.hasEnd ? a.end : p->count,
                     a.caseSensitive, a.mode);
        // A negative result means an unknown mode, and the call returns 0.
        if (found < 0) return 0;
    }
    if (msg->result) *msg->result = YValueInt(found);
    return 1;
}
} // namespace

int find(const YListPart& p, const char* text, unsigned start, unsigned end, bool caseSensitive,
         uint32_t mode) {
    // Indexes are 1-based, and an item without text is searched as an empty string.
    const auto textOf = [](const void* list, unsigned i) {
        const char* s = static_cast<const YListPart*>(list)->items[i - 1].string;
        return s ? s : "";
    };
    return YFindItem(textOf, &p, text, start, end, caseSensitive, mode);
}

int callMethod(YMessage* msg) {
    const uint32_t method = msg->attribute;
    // -1 hands the call to the parent class. That happens with no arguments, with a `:find` whose
    // first argument is a user attribute, and with a non-integer first argument to the other
    // methods.
    if (msg->argc < 1) return -1;
    const YValue& first = msg->args[0];
    if (method == YMETH_find) {
        if (first.type == DT_attribute && YAttrIsUser(first.v.u)) return -1;
        return listmethFindItem(msg);
    }
    if (first.type != DT_integer) return -1;
    switch (method) {
    case YMETH_insert: return listmethInsertItems(msg);
    case YMETH_delete: return listmethDeleteItems(msg);
    case YMETH_clear: return listmethClearItems(msg);
    case YMETH_exchange: return listmethExchangeItems(msg);
    case YMETH_move: return listmethMoveItems(msg);
    default: return -1;
    }
}

} // namespace ylist
