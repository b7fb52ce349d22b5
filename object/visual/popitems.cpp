// The item list of the pop-up text and the spin box: its count, its items' texts and
// userdata, the active item, and how the list follows its model.
#include "object/visual/popitems.h"

#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/link.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/popitems_int.h"

namespace ypop {

void queue(YMessage* msg, PK_Attribute attribute, int i) {
    if (!(msg->mode & YMODE_NOUPDATE)) YWsiQueueUpdate(msg->object, attribute, i, 0);
}

void setRef(PK_ID* slot, PK_ID id, PK_ID owner) {
    if (*slot == id) return;
    // The new id is referenced before the old one is released, so moving a slot to another object
    // never releases an object it is about to take; a slot already holding the id returns early
    // and its count stays the same.
    if (id) YObjectRef(id, owner);
    const PK_ID old = *slot;
    *slot = id;
    if (old) YObjectUnref(old, owner);
}

void releaseItem(PK_ID owner, YPoptextItem* item) {
    setRef(&item->text, 0, owner);
    // Only a non-void userdata is released; the slot is then reset to void, and both follow bits
    // are cleared so that later inherits of texts or userdata skip this emptied item.
    if (item->value.type != DT_void) YValueRelease(owner, &item->value);
    item->value = YTypedSlot{};
    item->flags &= ~(YPI_TEXT | YPI_USERDATA);
}

bool reserve(const YPoptextList& l, unsigned n) {
    // Storage only grows here. A failed resize returns false with the items and capacity as they
    // were.
    if (*l.capacity >= n) return true;
    if (!YMemResize(l.items, n * sizeof(YPoptextItem))) return false;
    *l.capacity = static_cast<uint16_t>(n);
    return true;
}

void fitStorage(const YPoptextList& l, unsigned n) {
    // At 0 the storage is freed and the capacity is zeroed; a failed resize to a smaller n keeps
    // the larger block and its capacity.
    if (n == 0) {
        *l.items = static_cast<YPoptextItem*>(YMemFree(*l.items));
        *l.capacity = 0;
    } else if (YMemResize(l.items, n * sizeof(YPoptextItem))) {
        *l.capacity = static_cast<uint16_t>(n);
    }
}

YValue userdataOut(const YTypedSlot& slot) {
    YValue v{0, slot.type, slot.v};
    // Non-object types and a null id are returned as stored; only a link whose target differs from
    // itself is replaced by the object behind it, with that object's datatype.
    if (!YTypeIsObject(slot.type) || !slot.v.id) return v;
    const PK_ID behind = YLinkTarget(slot.v.id); // the object itself when it is no link
    if (behind && behind != slot.v.id) v = YValueId(behind, YObjectDatatype(behind));
    return v;
}

void setActive(YMessage* msg, const YPoptextOps& ops, unsigned a, bool quiet) {
    const YPoptextList l = ops.listOf(msg->object);
    // An unchanged active item queues nothing; quiet stores the index without an update or
    // activeShown.
    if (*l.active == a) return;
    *l.active = static_cast<uint16_t>(a);
    if (quiet) return;
    queue(msg, YA_activeitem);
    if (ops.activeShown) ops.activeShown(msg);
}

} // namespace ypop

using namespace ypop;

namespace {

// The value of a stored userdata, for an assignment.
YValue popitemsValueOf(const YTypedSlot& slot) {
    // Unlike userdataOut, links are not resolved, so a copied userdata keeps the link itself.
    return YValue{0, slot.type, slot.v};
}

// A new item holding its own reference to the source item's text and a copy of its userdata.
void copyItem(PK_ID owner, YPoptextItem* item, const YPoptextItem& source, uint32_t flags) {
    *item = YPoptextNewItem();
    item->flags = flags;
    // The item was just emptied, so setRef only takes the item's own reference to the source text.
    setRef(&item->text, source.text, owner);
    YValue v = popitemsValueOf(source.value);
    YValueAssign(owner, &item->value, &v, 0);
}

// An integer without an index in min..max; false after the error.
bool popitemsPlainInt(YMessage* msg, const char* kModule, int32_t min, int32_t max) {
    // The checks run in order: index, type, then range; for example with 3 items `.activeitem` = 4
    // raises RangeErr.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    if (msg->value.v.i < min || msg->value.v.i > max) return Y_RAISE(YE_RangeErr, 0);
    return true;
}

int popitemsSetText(YMessage* msg, const YPoptextOps& ops) {
    const char* kModule = ops.module;
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    const YPoptextList l = ops.listOf(msg->object);
    PK_ID text = 0;
    // The reference taken into `text` is either moved into the item or released on each error path
    // below.
    if (!YAssignObject(&text, &msg->value, msg->id)) return 0;
    const int32_t i = msg->index.v.i;
    // Index count+1 appends: with 3 items index 4 adds a fourth item, index 5 raises IndexRange.
    const bool append = i == *l.count + 1;
    if (i < 1 || (i > *l.count && !append)) {
        setRef(&text, 0, msg->id);
        return Y_RAISE(YE_IndexRange, 0);
    }
    if (append && (*l.count >= YPOPTEXT_MAXCOUNT || !reserve(l, *l.count + 1u))) {
        setRef(&text, 0, msg->id);
        // At the item limit the error is IndexRange; after a storage failure 0 is returned without
        // a raise here.
        return *l.count >= YPOPTEXT_MAXCOUNT ? Y_RAISE(YE_IndexRange, 0) : 0;
    }
    if (append) {
        (*l.items)[(*l.count)++] = YPoptextNewItem();
        *l.flags &= ~ops.followBit;
        queue(msg, YA_itemcount);
    }
    YPoptextItem& item = (*l.items)[i - 1];
    // The old text is released, then the reference held in `text` is moved in without taking
    // another.
    setRef(&item.text, 0, msg->id);
    item.text = text;
    // The item's text stops following the model's.
    item.flags &= ~YPI_TEXT;
    msg->value.flags |= YV_CHANGED;
    queue(msg, YA_text, i);
    // A new text on the active item changes what the object shows.
    if (i == *l.active && ops.activeShown) ops.activeShown(msg);
    return 1;
}

// `.userdata`[i]: 1..count.
int popitemsSetUserdata(YMessage* msg, const YPoptextOps& ops) {
    const char* kModule = ops.module;
    const YPoptextList l = ops.listOf(msg->object);
    const int32_t i = msg->index.v.i;
    // No index type check is needed: YPoptextAttribute hands `.userdata` without an integer index
    // to the parent.
    if (i < 1 || i > *l.count) return Y_RAISE(YE_RangeErr, 0);
    YPoptextItem& item = (*l.items)[i - 1];
    item.flags &= ~YPI_USERDATA;
    return YValueAssign(msg->id, &item.value, &msg->value, 0);
}

int popitemsSetActiveItem(YMessage* msg, const YPoptextOps& ops) {
    const YPoptextList l = ops.listOf(msg->object);
    // With an empty list min 1 exceeds max 0, so every value raises RangeErr.
    if (!popitemsPlainInt(msg, ops.module, 1, *l.count)) return 0;
    *l.flags &= ~ops.activeBit;
    if (*l.active == msg->value.v.i) return 1;
    msg->value.flags |= YV_CHANGED;
    setActive(msg, ops, static_cast<unsigned>(msg->value.v.i), false);
    return 1;
}

int popitemsSet(YMessage* msg, const YPoptextOps& ops) {
    switch (msg->attribute) {
    case YA_itemcount: {
        if (!popitemsPlainInt(msg, ops.module, 0, YPOPTEXT_MAXCOUNT)) return 0;
        const unsigned old = *ops.listOf(msg->object).count;
        if (!YPoptextSetCount(msg, ops, msg->value.v.u, msg->mode & YMODE_NOUPDATE)) return 0;
        // The value was checked to lie in 0..YPOPTEXT_MAXCOUNT, so reading it unsigned is exact;
        // YV_CHANGED is set only when the count differs.
        if (old != msg->value.v.u) msg->value.flags |= YV_CHANGED;
        return 1;
    }
    case YA_activeitem: return popitemsSetActiveItem(msg, ops);
    case YA_text: return popitemsSetText(msg, ops);
    default: return popitemsSetUserdata(msg, ops);
    }
}

// The item an index names for a reset: 0 all (`zeroAll`), else 1..count.
int resetIndex(YMessage* msg, const YPoptextOps& ops, bool zeroAll) {
    const char* kModule = ops.module;
    // Errors come back as -1 so that 0 can mean every item.
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0) - 1;
    const int32_t i = msg->index.v.i;
    if ((i == 0 && zeroAll) || (i >= 1 && i <= *ops.listOf(msg->object).count)) return i;
    return Y_RAISE(YE_IndexRange, 0) - 1;
}

void markItems(const YPoptextList& l, unsigned i, uint32_t bit) {
    for (unsigned k = 1; k <= *l.count; ++k)
        if (i == 0 || k == i) (*l.items)[k - 1].flags |= bit;
}

int popitemsSetVoid(YMessage* msg, const YPoptextOps& ops) {
    const char* kModule = ops.module;
    const YPoptextList l = ops.listOf(msg->object);
    switch (msg->attribute) {
    case YA_itemcount:
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        *l.flags |= ops.followBit;
        YPoptextInheritCount(msg, ops);
        return 1;
    case YA_activeitem: {
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        if (*l.flags & ops.activeBit) return 1;
        *l.flags |= ops.activeBit;
        unsigned a = *ops.modelOf(msg).active;
        // The model's active item is clamped to this list: model active 5 with 3 items gives 3; an
        // empty list gives 1.
        if (a > *l.count) a = *l.count ? *l.count : 1;
        setActive(msg, ops, a, false);
        return 1;
    }
    case YA_text: {
        // A void index resets every text; index 0 raises IndexRange because zeroAll is false for
        // `.text`.
        const int i = msg->index.type == DT_void ? 0 : resetIndex(msg, ops, false);
        if (i < 0) return 0;
        markItems(l, static_cast<unsigned>(i), YPI_TEXT);
        return YPoptextInheritTexts(msg, ops, static_cast<unsigned>(i), true);
    }
    default: { // `.userdata`[i]
        // `.userdata` always has an integer index here; index 0 resets all items.
        const int i = resetIndex(msg, ops, true);
        if (i < 0) return 0;
        markItems(l, static_cast<unsigned>(i), YPI_USERDATA);
        return YPoptextInheritUserdata(msg, ops, static_cast<unsigned>(i));
    }
    }
}

// The item of a get (0 the active item): an empty list IndexRange, outside 0..count
// AttrGetProhib; 0 after the error.
unsigned popitemsGetIndex(YMessage* msg, const YPoptextOps& ops) {
    const char* kModule = ops.module;
    const YPoptextList l = ops.listOf(msg->object);
    if (msg->index.type != DT_void && msg->index.type != DT_integer)
        return Y_RAISE(YE_IndexType, 0);
    if (*l.count == 0) return Y_RAISE(YE_IndexRange, 0);
    const int32_t i = msg->index.type == DT_integer ? msg->index.v.i : 0;
    if (i < 0 || i > *l.count) return Y_RAISE(YE_AttrGetProhib, 0);
    // Index 0 asks for the active item, which must lie in 1..count.
    if (i == 0 && (*l.active < 1 || *l.active > *l.count)) return Y_RAISE(YE_AttrGetProhib, 0);
    return i ? static_cast<unsigned>(i) : *l.active;
}

int popitemsGet(YMessage* msg, const YPoptextOps& ops) {
    const char* kModule = ops.module;
    const YPoptextList l = ops.listOf(msg->object);
    if (msg->attribute == YA_itemcount || msg->attribute == YA_activeitem) {
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        const bool count = msg->attribute == YA_itemcount;
        msg->value = YValueInt(count ? *l.count : *l.active);
        // The count or active item reads as inherited while its follow bit is set.
        if (*l.flags & (count ? ops.followBit : ops.activeBit)) msg->value.flags |= YV_INHERITED;
        return 1;
    }
    const bool text = msg->attribute == YA_text;
    const bool activeAsked =
        msg->index.type == DT_void || (msg->index.type == DT_integer && msg->index.v.i == 0);
    // `.text` of the active item with active 0 in a non-empty list reads the class's string when
    // it gives one; otherwise popitemsGetIndex raises AttrGetProhib.
    if (text && activeAsked && *l.count && *l.active == 0 && ops.noActiveText) {
        msg->value = YValueStr(ops.noActiveText(msg->object));
        return 1;
    }
    const unsigned i = popitemsGetIndex(msg, ops);
    if (i == 0) return 0;
    const YPoptextItem& item = (*l.items)[i - 1];
    // Userdata is read through userdataOut, so a stored link reads as the object behind it.
    msg->value = text ? YValueId(item.text, DT_text) : userdataOut(item.value);
    if (item.flags & (text ? YPI_TEXT : YPI_USERDATA)) msg->value.flags |= YV_INHERITED;
    return 1;
}

} // namespace

int YPoptextSetCount(YMessage* msg, const YPoptextOps& ops, unsigned n, bool quiet) {
    const YPoptextList l = ops.listOf(msg->object);
    const unsigned m = *l.count;
    if (n < m) {
        for (unsigned k = n; k < m; ++k) releaseItem(msg->id, &(*l.items)[k]);
        *l.count = static_cast<uint16_t>(n);
        *l.flags &= ~ops.followBit;
        // Storage is cut when the list empties or when n is more than 4 below the capacity:
        // capacity 10 and n 5 cuts (9 < 10), n 6 keeps it.
        if (n == 0 || n + 4 < *l.capacity) fitStorage(l, n);
        // An active item past the new end moves to n (1 for an empty list) and stops following the
        // model.
        if (*l.active > n) {
            *l.flags &= ~ops.activeBit;
            setActive(msg, ops, n ? n : 1, quiet);
        }
        if (quiet) return 1;
    } else if (n == m) {
        *l.flags &= ~ops.followBit;
        return 1;
    } else {
        // A storage failure returns 0 before any item, count or flag has changed.
        if (!reserve(l, n)) return 0;
        for (unsigned k = m; k < n; ++k) (*l.items)[k] = YPoptextNewItem();
        *l.flags &= ~ops.followBit;
        *l.count = static_cast<uint16_t>(n);
    }
    if (!quiet) queue(msg, YA_itemcount);
    return 1;
}

void YPoptextInheritCount(YMessage* msg, const YPoptextOps& ops) {
    const YPoptextList l = ops.listOf(msg->object);
    // Nothing happens unless the list still follows the model's count.
    if (!(*l.flags & ops.followBit)) return;
    const YPoptextList from = ops.modelOf(msg);
    const unsigned b = *from.count, m = *l.count;
    if (b == m) return;
    for (unsigned k = b; k < m; ++k) releaseItem(msg->id, &(*l.items)[k]);
    if (b == 0)
        fitStorage(l, 0);
    else if (!reserve(l, b))
        return;
    // New items copy the model's items with both follow bits set, so later inherits keep them in
    // step.
    for (unsigned k = m; k < b; ++k)
        copyItem(msg->id, &(*l.items)[k], (*from.items)[k], YPI_TEXT | YPI_USERDATA);
    *l.count = static_cast<uint16_t>(b);
    if (*l.active > b) setActive(msg, ops, b ? b : 1, false);
    queue(msg, YA_itemcount);
}

bool YPoptextCopyItems(YMessage* msg, const YPoptextOps& ops, const YPoptextList& from) {
    const YPoptextList l = ops.listOf(msg->object);
    const unsigned n = *from.count;
    // Every item and its flags are copied from the source; on a storage failure only the active
    // item is set, to 1.
    if (!reserve(l, n)) {
        *l.active = 1;
        return false;
    }
    for (unsigned k = 0; k < n; ++k)
        copyItem(msg->id, &(*l.items)[k], (*from.items)[k], (*from.items)[k].flags);
    *l.count = static_cast<uint16_t>(n);
    return true;
}

int YPoptextInheritTexts(YMessage* msg, const YPoptextOps& ops, unsigned i, bool updates) {
    const YPoptextList l = ops.listOf(msg->object);
    const YPoptextList from = ops.modelOf(msg);
    if (i > *from.count) return 0;
    // i = 0 covers the items both lists have: 5 own items and 3 in the model give items 1..3.
    const unsigned last = i ? i : (*l.count < *from.count ? *l.count : *from.count);
    bool any = false;
    for (unsigned k = i ? i : 1; k <= last; ++k) {
        YPoptextItem& item = (*l.items)[k - 1];
        const PK_ID text = (*from.items)[k - 1].text;
        // Items with their own text, or already holding the model's text, are skipped; the update
        // is queued once, only when an item changed and updates is true.
        if (!(item.flags & YPI_TEXT) || item.text == text) continue;
        setRef(&item.text, text, msg->id);
        any = true;
    }
    if (any && updates) queue(msg, YA_text);
    return 1;
}

int YPoptextInheritUserdata(YMessage* msg, const YPoptextOps& ops, unsigned i) {
    const YPoptextList l = ops.listOf(msg->object);
    const YPoptextList from = ops.modelOf(msg);
    if (i > *from.count) return 0;
    const unsigned last = i ? i : (*l.count < *from.count ? *l.count : *from.count);
    for (unsigned k = i ? i : 1; k <= last; ++k) {
        YPoptextItem& item = (*l.items)[k - 1];
        // Every following item is assigned again without a comparison, and no update is queued.
        if (!(item.flags & YPI_USERDATA)) continue;
        YValue v = popitemsValueOf((*from.items)[k - 1].value);
        YValueAssign(msg->id, &item.value, &v, 0);
    }
    return 1;
}

int YPoptextAttribute(YMessage* msg, const YPoptextOps& ops) {
    const PK_Attribute a = msg->attribute;
    if (a != YA_text && a != YA_userdata && a != YA_itemcount && a != YA_activeitem) return -1;
    // -1 leaves the message to the parent class.
    if (a == YA_userdata && msg->index.type != DT_integer) return -1;
    switch (msg->number) {
    case YM_SETVAL: return popitemsSet(msg, ops);
    case YM_SETVOID: return popitemsSetVoid(msg, ops);
    // Every message number other than set and setvoid is handled as a get.
    default: return popitemsGet(msg, ops);
    }
}

void YPoptextPropagate(YMessage* msg, const YPoptextOps& ops) {
    // The count is inherited before the texts and userdata, so their loops see the new count.
    if (msg->state <= 1) return;
    YPoptextInheritCount(msg, ops);
    YPoptextInheritTexts(msg, ops, 0, true);
    YPoptextInheritUserdata(msg, ops, 0);
    const YPoptextList l = ops.listOf(msg->object);
    bool moved = false;
    if (*l.flags & ops.activeBit) {
        unsigned a = *ops.modelOf(msg).active;
        // The class may adjust the model's active item before the clamp to this list's count.
        if (ops.inheritedActive) a = ops.inheritedActive(msg->object, a);
        if (a > *l.count) a = *l.count ? *l.count : 1;
        if (a != *l.active) {
            *l.active = static_cast<uint16_t>(a);
            queue(msg, YA_activeitem);
            moved = true;
        }
    }
    const unsigned a = *l.active;
    // The active item is shown again when it moved, or when its text follows the model and may
    // just have changed.
    if (a >= 1 && a <= *l.count && (moved || ((*l.items)[a - 1].flags & YPI_TEXT)) &&
        ops.activeShown)
        ops.activeShown(msg);
}

const char* YPoptextItemString(const YPoptextList& list, unsigned i) {
    // An index out of range, an item without text or a null string all give "".
    if (i < 1 || i > *list.count) return "";
    const PK_ID text = (*list.items)[i - 1].text;
    const char* s = text ? YTextGetString(text, -1) : nullptr;
    return s ? s : "";
}

size_t YPoptextMemory(const YPoptextList& list) {
    // Each item counts 13 bytes, plus each string userdata with its terminator: 2 items, one
    // holding "abc", give 26 + 4 = 30.
    size_t n = 13u * *list.count;
    for (unsigned k = 0; k < *list.count; ++k) {
        const YTypedSlot& v = (*list.items)[k].value;
        if (v.type == DT_string && v.v.s) n += std::strlen(v.v.s) + 1;
    }
    return n;
}
