// The item store of lists: one contiguous array of exactly `count` items, grown, shrunk and
// opened or closed in place.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/items/list_int.h"

namespace ylist {

void clearItem(PK_ID owner, YListItem* item) {
    item->string = static_cast<char*>(YMemFree(item->string));
    YTypedSlot slot = YListValue(*item);
    YValueRelease(owner, &slot);
    YListSetValue(item, YTypedSlot{});
}

YListItem newItem() {
    YListItem item;
    std::memset(&item, 0, sizeof item);
    item.flags = YLI_SENSITIVE;
    item.type = DT_void;
    return item;
}

namespace {
// The array resized to n items (n > 0); false after CantExtend, the array kept.
bool listitemsReserve(YListPart* p, unsigned n) {
    if (n > kMaxItems) return Y_RAISE(YE_CantExtend, 0);
    if (YMemResize(&p->items, n * sizeof(YListItem))) return true;
    return Y_RAISE(YE_CantExtend, 0);
}
} // namespace

bool grow(YListPart* p, unsigned n) {
    return insert(p, p->count, n - p->count);
}

unsigned shrink(PK_ID owner, YListPart* p, unsigned n) {
    remove(owner, p, n, p->count - n);
    unsigned moved = 0;
    if (p->active > n) {
        p->active = 0;
        moved |= 1;
    }
    const unsigned top = n ? n : 1;
    if (p->top > top) {
        p->top = static_cast<uint16_t>(top);
        moved |= 2;
    }
    return moved;
}

bool insert(YListPart* p, unsigned at, unsigned c) {
    if (!c) return true;
    if (!listitemsReserve(p, p->count + c)) return false;
    std::memmove(&p->items[at + c], &p->items[at], (p->count - at) * sizeof(YListItem));
    for (unsigned k = 0; k < c; ++k) p->items[at + k] = newItem();
    p->count = static_cast<uint16_t>(p->count + c);
    return true;
}

void remove(PK_ID owner, YListPart* p, unsigned at, unsigned c) {
    if (!c) return;
    for (unsigned k = at; k < at + c; ++k) clearItem(owner, &p->items[k]);
    std::memmove(&p->items[at], &p->items[at + c], (p->count - at - c) * sizeof(YListItem));
    p->count = static_cast<uint16_t>(p->count - c);
    if (!p->count) {
        p->items = static_cast<YListItem*>(YMemFree(p->items));
        return;
    }
    // A smaller block is never refused; should it be, the larger one serves.
    YMemResize(&p->items, p->count * sizeof(YListItem));
}

} // namespace ylist
