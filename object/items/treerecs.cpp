// The tree view's record store: records resized beside the list's items, new records as
// copies of the default record, the parents computed from the levels, and record 0's values
// passed on to the records that inherit them.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/tree_int.h"

namespace ytree {
namespace {} // namespace

void queue(YMessage* msg, PK_Attribute attribute, int i) {
    if (!(msg->mode & YMODE_NOUPDATE)) YWsiQueueUpdate(msg->object, attribute, i, 0);
}

void setPicture(PK_ID owner, YTreeItem* r, PK_ID picture) {
    PK_ID slot = r->picture;
    if (slot == picture) return;
    if (!YRefSetTile(&slot, picture, owner)) slot = 0;
    r->picture = slot;
}

void newRecord(PK_ID owner, const YTreePart* p, YTreeItem* r) {
    *r = p->items[0];
    r->flags |= YTI_INHERITED;
    r->picture = 0;
    r->parent = 0;
    setPicture(owner, r, p->items[0].picture);
}

void staleLines(YTreePart* p) {
    p->lines = static_cast<uint32_t*>(YMemFree(p->lines));
    p->lineCount = p->lineCapacity = 0;
}

bool reserve(YTreePart* p, uint32_t n) {
    if (n <= p->capacity) return true;
    const uint32_t capacity = (n + 32) & ~31u;
    YTreeItem* grown = p->items;
    if (!YMemResize(&grown, capacity * sizeof(YTreeItem))) return Y_RAISE(YE_AllocFail, 1);
    p->items = grown;
    p->capacity = capacity;
    return true;
}

bool resize(PK_ID owner, YTreePart* p, uint32_t n) {
    if (n == p->count) return true;
    staleLines(p);
    if (n == 0) {
        for (uint32_t k = 0; k < p->count; ++k) setPicture(owner, &p->items[k], 0);
        p->items = static_cast<YTreeItem*>(YMemFree(p->items));
        p->count = p->capacity = 0;
        return true;
    }
    if (!reserve(p, n)) return false;
    if (p->count == 0) {
        p->items[0] = YTreeDefaultItem;
        p->count = 1;
    }
    for (uint32_t k = n; k < p->count; ++k) setPicture(owner, &p->items[k], 0);
    for (uint32_t k = p->count; k < n; ++k) newRecord(owner, p, &p->items[k]);
    p->count = n;
    return true;
}

bool follow(YMessage* msg) {
    return resize(msg->id, part(msg->object), items(msg->object) + 1);
}

void freeAll(PK_ID owner, YTreePart* p) {
    if (!p->items) p->count = 0;
    resize(owner, p, 0);
    staleLines(p);
    YTreeItemText(nullptr, 0, nullptr);
}

// The nearest earlier item with a smaller level: from the item before, each step goes to
// the parent, as every item between an item and its parent lies at least as deep as it.
// The pass needs no memory, so it cannot fail halfway.
bool reparent(YTreePart* p) {
    staleLines(p);
    for (uint32_t i = 1; i < p->count; ++i) {
        int32_t k = static_cast<int32_t>(i) - 1;
        while (k > 0 && p->items[k].level >= p->items[i].level) k = p->items[k].parent;
        p->items[i].parent = k;
    }
    return true;
}

void passOn(YMessage* msg, uint32_t bit) {
    YTreePart* p = part(msg->object);
    const YTreeItem& def = p->items[0];
    const PK_Attribute attribute = bit == YTI_OPEN_INH    ? YA_open
                                   : bit == YTI_LEVEL_INH ? YA_level
                                                          : YA_picture;
    for (uint32_t i = 1; i < p->count; ++i) {
        YTreeItem& r = p->items[i];
        if (!(r.flags & bit)) continue;
        bool changed = false;
        if (bit == YTI_OPEN_INH) {
            changed = (r.flags & YTI_OPEN) != (def.flags & YTI_OPEN);
            r.flags = (r.flags & ~uint32_t{YTI_OPEN}) | (def.flags & YTI_OPEN);
        } else if (bit == YTI_LEVEL_INH) {
            changed = r.level != def.level;
            r.level = def.level;
        } else {
            changed = r.picture != def.picture;
            setPicture(msg->id, &r, def.picture);
        }
        if (changed) queue(msg, attribute, static_cast<int>(i));
    }
    if (bit == YTI_LEVEL_INH) reparent(p);
    if (bit == YTI_OPEN_INH) staleLines(p);
}

} // namespace ytree
