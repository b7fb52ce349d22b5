// The class `list`: the border, style, colours and content function through the kit's table;
// the items, the selection, the active, top and first-character positions, the selection
// style and option `opt_old_select` by its own rules; and the messages over the references
// the items' userdata hold. The class `listbox` adds only its window-system word.
#include "object/items/list.h"

#include <cstring>
#include <iterator>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/import.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/list_int.h"
#include "object/visual/partkit.h"

using namespace ylist;

// Every value follows the model; no colours, no items, style single.
const YListPart YListDefaults = {YLI_INHERITED, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, YEN_single, nullptr};
// The word a new listbox takes when it is created without a source record; a copy keeps the word
// it got from its source.
const uint32_t YListboxDefaults = 0;

// The typed attributes `list` answers, with their datatypes; YTA_INDEX_INTEGER marks those that
// take an item number as index (content, sensitiveitem, userdata, active and sensitive).
const YTypedAttr YListAttrs[] = {
    {YA_borderwidth, DT_integer, YTA_ACCESS},
    {YA_style, DT_integer, YTA_ACCESS},
    {YA_textfgc, DT_color, YTA_ACCESS},
    {YA_textbgc, DT_color, YTA_ACCESS},
    {YA_bordercolor, DT_color, YTA_ACCESS},
    {YA_itemcount, DT_integer, YTA_ACCESS},
    {YA_content, DT_string, YTA_ACCESS | YTA_INDEX_INTEGER},
    {YA_activeitem, DT_integer, YTA_ACCESS},
    {YA_topitem, DT_integer, YTA_ACCESS},
    {YA_firstchar, DT_integer, YTA_ACCESS},
    {YA_sensitiveitem, DT_integer, YTA_ACCESS | YTA_INDEX_INTEGER},
    {YA_focusitem, DT_integer, YTA_ACCESS},
    {YA_userdata, DT_anyvalue, YTA_ACCESS | YTA_INDEX_INTEGER},
    {YA_active, DT_boolean, YTA_ACCESS | YTA_INDEX_INTEGER},
    {YA_sensitive, DT_boolean, YTA_ACCESS | YTA_INDEX_INTEGER},
    {YA_contentfunc, DT_function, YTA_ACCESS},
    {YA_selstyle, DT_enum, YTA_ACCESS},
};
// Derived from the table, so an added entry also counts in the class record's attrCount.
const uint16_t YLIST_ATTRS = std::size(YListAttrs);

// Both overloads read the `list` member, so the object must have the YListRecord layout; `listbox`
// objects are passed here as well.
YListPart* YListPartOf(void* object) {
    return &static_cast<YListRecord*>(object)->list;
}
const YListPart* YListPartOf(const void* object) {
    return &static_cast<const YListRecord*>(object)->list;
}

// An item keeps its value as a type byte plus raw userdata bytes; they are copied bytewise into a
// typed slot so the value services can work on them, and YListSetValue writes a slot back the same
// way.
YTypedSlot YListValue(const YListItem& item) {
    YTypedSlot slot;
    slot.type = item.type;
    std::memcpy(&slot.v, &item.userdata, sizeof item.userdata);
    return slot;
}

void YListSetValue(YListItem* item, const YTypedSlot& slot) {
    item->type = slot.type;
    std::memcpy(&item->userdata, &slot.v, sizeof item->userdata);
}

// In single style the selection is the active position alone and item flags are ignored: with
// active 3, only item 3 is selected, and active 0 selects none. Other styles read the item's
// YLI_SELECTED flag, and a number outside 1..count is never selected.
bool YListSelected(const YListPart& p, unsigned i) {
    if (p.selstyle == YEN_single) return i != 0 && p.active == i;
    return i >= 1 && i <= p.count && (p.items[i - 1].flags & YLI_SELECTED);
}

// Checks a record read from an image: the style must lie between single and extended, active may
// not pass count, and top must lie in 1..count, or be exactly 1 for an empty list (count 0 takes
// top 1 and active 0).
bool YListImageSound(const void* record) {
    const YListPart& p = *YListPartOf(record);
    if (p.selstyle < YEN_single || p.selstyle > YEN_extended) return false;
    if (p.active > p.count) return false;
    return p.top >= 1 && p.top <= (p.count ? p.count : 1);
}

namespace {

constexpr const YKitPart& kListPart = YListKit;

// Sends the message on to the parent class record of `list`, skipping the kit.
int listPassOn(YMessage* msg) {
    return YListClassRec.parent->classfunc(msg);
}

// Messages with YMODE_NOUPDATE change values without queuing window-system updates.
bool noUpdate(const YMessage* msg) {
    return msg->mode & YMODE_NOUPDATE;
}

// Marks the message's value so the sender sees that the stored state changed.
void listChanged(YMessage* msg) {
    msg->value.flags |= YV_CHANGED;
}

// The item number of an indexed attribute: 1..count, else the error raised (IndexType for no
// integer index, `range` otherwise); 0 after an error.
unsigned itemIndex(YMessage* msg, YErrorIndex range = YE_IndexRange) {
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    const int32_t i = msg->index.v.i;
    // The index is checked against the current count: with 5 items, index 6 raises `range`, which
    // is IndexRange unless the caller passes another error (userdata passes RangeErr).
    if (i < 1 || i > part(msg->object)->count) return Y_RAISE(range, 0);
    return static_cast<unsigned>(i);
}

// listAttribute sends these to the parent class when they come without an index.
bool isItemAttribute(PK_Attribute attribute) {
    return attribute == YA_sensitive || attribute == YA_active || attribute == YA_userdata;
}

// An integer without an index in min..max; false after the error.
bool listPlainInt(YMessage* msg, int32_t min, int32_t max) {
    // The checks run in this order, so a wrong index is reported before a wrong type, and a wrong
    // type before a bad range.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    if (msg->value.v.i < min || msg->value.v.i > max) return Y_RAISE(YE_RangeErr, 0);
    return true;
}

// Stores a 16-bit position; a change is marked and queued.
int storePosition(YMessage* msg, uint16_t* field, PK_Attribute attribute) {
    // Callers have checked the range already, so narrowing to 16 bits keeps the value. An
    // unchanged value is neither marked nor queued.
    const auto value = static_cast<uint16_t>(msg->value.v.i);
    if (*field == value) return 1;
    *field = value;
    listChanged(msg);
    queue(msg, attribute);
    return 1;
}

// Index count+1 appends: with 3 items, content[4] grows the list to 4 and queues both itemcount
// and content[4], while content[5] raises IndexRange.
int setItemText(YMessage* msg) {
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    YListPart* p = part(msg->object);
    const int32_t i = msg->index.v.i;
    const bool append = i == p->count + 1;
    if (i < 1 || (i > p->count && !append)) return Y_RAISE(YE_IndexRange, 0);
    if (append && !grow(p, p->count + 1u)) return 0;
    YListItem& item = p->items[i - 1];
    // The item's own text given back to it needs no copy.
    if (msg->value.type == DT_string && msg->value.v.s == item.string) return 1;
    char* text = nullptr;
    // When the text cannot be made, an appended item is removed again, so the count returns to
    // what it was before the call.
    if (!YAssignString(&text, &msg->value, msg->id)) {
        if (append) shrink(msg->id, p, p->count - 1u);
        return 0;
    }
    // The old text is freed only after the new one exists, so a failed assignment leaves the item
    // as it was.
    YMemFree(item.string);
    item.string = text;
    listChanged(msg);
    if (append) queue(msg, YA_itemcount);
    queue(msg, YA_content, i);
    return 1;
}

// The active item can only be set in single style; 0 clears it, and any value up to count selects
// that item.
int listSetActiveItem(YMessage* msg) {
    YListPart* p = part(msg->object);
    if (p->selstyle != YEN_single) return Y_RAISE(YE_AttrGetProhib, 0);
    if (!listPlainInt(msg, 0, p->count)) return 0;
    return storePosition(msg, &p->active, YA_activeitem);
}

// Not stored: the window system moves its focus there when it shows the list.
int setFocusItem(YMessage* msg) {
    if (!listPlainInt(msg, 1, part(msg->object)->count)) return 0;
    YWsiFlushUpdates();
    YValue visible, sensitive;
    const bool shown =
        (YWsiFlags(msg->object) & YWSI_REALIZED) &&
        YObjectGetValue(msg->id, YA_real_visible, nullptr, nullptr, &visible, 0) && visible.v.i &&
        YObjectGetValue(msg->id, YA_real_sensitive, nullptr, nullptr, &sensitive, 0) &&
        sensitive.v.i;
    if (!shown) return 0;
    queue(msg, YA_focusitem, msg->value.v.i);
    return 1;
}

// `.active`[i] and `.sensitive`[i]: a flag of an item.
int setItemFlag(YMessage* msg, uint32_t bit) {
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    YListPart* p = part(msg->object);
    if (bit == YLI_SELECTED && p->selstyle == YEN_single) return Y_RAISE(YE_AttrGetProhib, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    const unsigned i = itemIndex(msg);
    if (!i) return 0;
    YListItem& item = p->items[i - 1];
    if (((item.flags & bit) != 0) == (msg->value.v.i != 0)) return 1;
    YListSetFlags(&item, bit, msg->value.v.i != 0);
    listChanged(msg);
    queue(msg, msg->attribute, static_cast<int>(i));
    return 1;
}

// An index out of range raises RangeErr here. The value goes through a slot into YValueAssign and
// is written back even when the assignment fails, so the item keeps whatever the slot then holds.
int listSetUserdata(YMessage* msg) {
    const unsigned i = itemIndex(msg, YE_RangeErr);
    if (!i) return 0;
    YListItem& item = part(msg->object)->items[i - 1];
    YTypedSlot slot = YListValue(item);
    const int ok = YValueAssign(msg->id, &slot, &msg->value, 0);
    YListSetValue(&item, slot);
    return ok;
}

// Stores a selection style: the twin attribute's change is posted when the message asks for
// events.
void storeSelstyle(YMessage* msg, uint16_t style, bool queued) {
    YListPart* p = part(msg->object);
    if (p->selstyle == style) return;
    p->selstyle = style;
    listChanged(msg);
    if (queued) YWsiQueueUpdate(msg->object, YA_selstyle, 0, 0);
    if (!msg->notify || msg->number != YM_SETVAL) return;
    const bool multi = msg->attribute == YA_selstyle;
    const YValue twin =
        multi ? YValueInt(style != YEN_single, DT_boolean) : YValueInt(style, DT_enum);
    const YValue none{};
    YEvQueueChanged(msg->id, multi ? YA_multisel : YA_selstyle, &none, &twin);
}

// `.multisel` true maps to multiple and false to single; `.selstyle` takes single through
// extended. Clearing YLI_SELSTYLE makes the style the object's own value rather than an inherited
// one.
int setSelstyle(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    int32_t style = 0;
    if (msg->attribute == YA_multisel) {
        if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
        style = msg->value.v.i ? YEN_multiple : YEN_single;
    } else {
        if (msg->value.type != DT_enum) return Y_RAISE(YE_TypeClash, 0);
        style = msg->value.v.i;
        if (style < int32_t{YEN_single} || style > int32_t{YEN_extended})
            return Y_RAISE(YE_RangeErr, 0);
    }
    part(msg->object)->flags &= ~YLI_SELSTYLE;
    storeSelstyle(msg, static_cast<uint16_t>(style), !noUpdate(msg));
    return 1;
}

// YLI_OLD_SELECT_VALUE holds the option itself; YLI_OLD_SELECT, handled by the callers, marks it
// as inherited.
void storeOldSelect(YMessage* msg, bool on, bool queued) {
    uint32_t& flags = part(msg->object)->flags;
    if (((flags & YLI_OLD_SELECT_VALUE) != 0) == on) return;
    flags = on ? flags | YLI_OLD_SELECT_VALUE : flags & ~YLI_OLD_SELECT_VALUE;
    listChanged(msg);
    if (queued) YWsiQueueUpdate(msg->object, YA_options, YEN_opt_old_select, 0);
}

// `.options`[opt_old_select]; -1 for another option (the parent's).
int listOptions(YMessage* msg) {
    if (msg->index.type != DT_enum) return Y_RAISE(YE_IndexType, 0);
    if (msg->index.v.u != YEN_opt_old_select) return -1;
    YListPart* p = part(msg->object);
    switch (msg->number) {
    case YM_SETVAL:
        if (msg->value.type != DT_boolean && msg->value.type != DT_integer)
            return Y_RAISE(YE_TypeClash, 0);
        p->flags &= ~YLI_OLD_SELECT;
        storeOldSelect(msg, msg->value.v.i & 1, !noUpdate(msg));
        return 1;
    case YM_SETVOID: {
        if (p->flags & YLI_OLD_SELECT) return 1;
        p->flags |= YLI_OLD_SELECT;
        const auto* from = static_cast<const YListPart*>(YKitSource(kListPart, msg));
        storeOldSelect(msg, from->flags & YLI_OLD_SELECT_VALUE, true);
        return 1;
    }
    default:
        msg->value = YValueInt((p->flags & YLI_OLD_SELECT_VALUE) != 0, DT_boolean);
        if (p->flags & YLI_OLD_SELECT) msg->value.flags |= YV_INHERITED;
        return 1;
    }
}

// Ranges: itemcount 0..kMaxItems, topitem 1..count (1 for an empty list), firstchar 0..kMaxItems.
// `.sensitiveitem` is read only, so setting it raises UnsuppAttr.
int listSet(YMessage* msg) {
    YListPart* p = part(msg->object);
    switch (msg->attribute) {
    case YA_itemcount: return listPlainInt(msg, 0, kMaxItems) ? resize(msg, msg->value.v.u) : 0;
    case YA_content: return setItemText(msg);
    case YA_activeitem: return listSetActiveItem(msg);
    case YA_topitem:
        if (!listPlainInt(msg, 1, p->count ? p->count : 1)) return 0;
        return storePosition(msg, &p->top, YA_topitem);
    case YA_firstchar:
        if (!listPlainInt(msg, 0, kMaxItems)) return 0;
        return storePosition(msg, &p->firstchar, YA_firstchar);
    case YA_sensitiveitem: return Y_RAISE(YE_UnsuppAttr, 0);
    case YA_focusitem: return setFocusItem(msg);
    case YA_userdata: return listSetUserdata(msg);
    case YA_active: return setItemFlag(msg, YLI_SELECTED);
    case YA_sensitive: return setItemFlag(msg, YLI_SENSITIVE);
    case YA_selstyle:
    case YA_multisel: return setSelstyle(msg);
    default: return YKitSet(kListPart, msg);
    }
}

// Only the selection style is voided here, making it inherited again from the kit's source record;
// other attributes go to the kit.
int listSetVoid(YMessage* msg) {
    if (msg->attribute != YA_selstyle && msg->attribute != YA_multisel)
        return YKitSetVoid(kListPart, msg);
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    YListPart* p = part(msg->object);
    if (p->flags & YLI_SELSTYLE) return 1;
    p->flags |= YLI_SELSTYLE;
    storeSelstyle(msg, static_cast<const YListPart*>(YKitSource(kListPart, msg))->selstyle, true);
    return 1;
}

// `.nextactive`: the first selected item after k (no index: k = 0).
int nextActive(YMessage* msg) {
    const YListPart* p = part(msg->object);
    if (msg->index.type != DT_void && msg->index.type != DT_integer)
        return Y_RAISE(YE_IndexType, 0);
    const int32_t k = msg->index.type == DT_integer ? msg->index.v.i : 0;
    int32_t found = 0;
    if (p->selstyle == YEN_single)
        found = k == 0 ? p->active : 0;
    else
        for (int32_t i = k < 0 ? 1 : k + 1; i <= p->count && !found; ++i)
            if (p->items[i - 1].flags & YLI_SELECTED) found = i;
    msg->value = YValueInt(found);
    return 1;
}

// Any message that is neither a set nor a setvoid reaches here and is answered as a get.
int listGet(YMessage* msg) {
    const YListPart* p = part(msg->object);
    unsigned i = 0;
    switch (msg->attribute) {
    case YA_itemcount:
    case YA_activeitem:
    case YA_topitem:
    case YA_firstchar:
    case YA_focusitem: {
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        if (msg->attribute == YA_activeitem && p->selstyle != YEN_single)
            return Y_RAISE(YE_AttrGetProhib, 0);
        // The values and order arrays run in parallel; `.focusitem` is not stored, so it always
        // reads 0.
        const int32_t values[] = {p->count, p->active, p->top, p->firstchar, 0};
        const PK_Attribute order[] = {YA_itemcount, YA_activeitem, YA_topitem, YA_firstchar,
                                      YA_focusitem};
        for (size_t k = 0; k < std::size(order); ++k)
            if (order[k] == msg->attribute) msg->value = YValueInt(values[k]);
        return 1;
    }
    case YA_content:
        if (!(i = itemIndex(msg))) return 0;
        // An item without text reads as the empty string.
        msg->value = YValueStr(p->items[i - 1].string ? p->items[i - 1].string : "");
        return 1;
    case YA_sensitiveitem:
        if (!(i = itemIndex(msg))) return 0;
        msg->value = YValueInt((p->items[i - 1].flags & YLI_SENSITIVE) != 0);
        return 1;
    case YA_userdata: {
        if (!(i = itemIndex(msg, YE_RangeErr))) return 0;
        const YTypedSlot slot = YListValue(p->items[i - 1]);
        msg->value = YValue{0, slot.type, slot.v};
        return 1;
    }
    case YA_active:
        if (!(i = itemIndex(msg))) return 0;
        msg->value = YValueInt(YListSelected(*p, i), DT_boolean);
        return 1;
    case YA_sensitive:
        if (!(i = itemIndex(msg))) return 0;
        msg->value = YValueInt((p->items[i - 1].flags & YLI_SENSITIVE) != 0, DT_boolean);
        return 1;
    case YA_selstyle:
    case YA_multisel:
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        msg->value = msg->attribute == YA_selstyle
                         ? YValueInt(p->selstyle, DT_enum)
                         : YValueInt(p->selstyle != YEN_single, DT_boolean);
        // The flag tells the reader that the style follows the model rather than the object.
        if (p->flags & YLI_SELSTYLE) msg->value.flags |= YV_INHERITED;
        return 1;
    case YA_nextactive: return nextActive(msg);
    default: return YKitGet(kListPart, msg);
    }
}

// Set, setvoid and get: -1 sends the message on to the parent class.
int listAttribute(YMessage* msg) {
    if (msg->attribute == YA_options) return listOptions(msg);
    if (isItemAttribute(msg->attribute) && msg->index.type == DT_void) return -1;
    switch (msg->number) {
    case YM_SETVAL: return listSet(msg);
    case YM_SETVOID: return listSetVoid(msg);
    default: return listGet(msg);
    }
}

// After the kit's own propagation, and only for a state above 1, the selection style and the
// option that are still marked inherited are refreshed from the source record. The changed mark is
// then cleared from the message's value.
void listPropagate(YMessage* msg) {
    YKitPropagate(kListPart, msg);
    if (msg->state <= 1) return;
    YListPart* p = part(msg->object);
    const auto* from = static_cast<const YListPart*>(YKitSource(kListPart, msg));
    if (p->flags & YLI_SELSTYLE) storeSelstyle(msg, from->selstyle, true);
    if (p->flags & YLI_OLD_SELECT) storeOldSelect(msg, from->flags & YLI_OLD_SELECT_VALUE, true);
    msg->value.flags &= ~YV_CHANGED;
}

// Each item's value goes out into a slot and is written back, so the callback may change both the
// type and the value.
template <typename F>
void listEachValue(YListPart* p, F f) {
    for (unsigned k = 0; k < p->count; ++k) {
        YTypedSlot slot = YListValue(p->items[k]);
        f(&slot);
        YListSetValue(&p->items[k], slot);
    }
}

// A list read from a file that failed before its items were read has a count and no array.
void listDestroy(YMessage* msg) {
    // Setting count to 0 when there is no array keeps the loop from reading items that do not
    // exist; each item's text and value are released before the array is freed.
    YListPart* p = part(msg->object);
    if (!p->items) p->count = 0;
    for (unsigned k = 0; k < p->count; ++k) clearItem(msg->id, &p->items[k]);
    p->items = static_cast<YListItem*>(YMemFree(p->items));
    p->count = 0;
}

// A copy's items are its own: texts and values copied, references counted.
void copyItems(YMessage* msg) {
    YListPart* p = part(msg->object);
    const YListItem* from = p->items;
    const unsigned n = p->count;
    p->items = nullptr;
    p->count = 0;
    if (!n || !grow(p, n)) return;
    for (unsigned k = 0; k < n; ++k) {
        YListItem& to = p->items[k];
        to.flags = from[k].flags;
        if (from[k].string) to.string = YMemStrdup(from[k].string);
        const YTypedSlot value = YListValue(from[k]);
        YValue v{0, value.type, value.v};
        YTypedSlot slot;
        // Assigning through YValueAssign, with the source as the last argument, gives the copy its
        // own counted reference.
        YValueAssign(msg->id, &slot, &v, msg->source);
        YListSetValue(&to, slot);
    }
}

// The items' values; the kit then remaps the four references.
void listRemap(YMessage* msg) {
    // A remap onto the same identifier has nothing to change.
    if (msg->oldId == msg->newId) return;
    listEachValue(part(msg->object), [&](YTypedSlot* s) {
        // The results of YValueRemapRef are added up in resultWord across all items.
        msg->resultWord += static_cast<uint32_t>(
            YValueRemapRef(msg->id, &s->type, &s->v, 0, msg->oldId, msg->newId, msg->mode != 0));
    });
}

// Userdata left as pending names by the loader become the objects they name.
int listFinish(YMessage* msg) {
    int ok = 1;
    listEachValue(part(msg->object), [&](YTypedSlot* s) {
        if (s->type != DT_pending) return;
        const uint32_t handle = s->v.u;
        const PK_ID found = YPendingResolve(msg->id, handle, 0, 0);
        YPendingDrop(msg->id, handle);
        *s = YTypedSlot{};
        if (!found) {
            ok = 0;
            return;
        }
        YValue v = YValueId(found, YObjectDatatype(found));
        YValueAssign(msg->id, s, &v, 0);
    });
    // The parent always runs and every item is resolved; one failed name still makes the answer 0.
    return listPassOn(msg) && ok;
}

// Object values and user-defined attributes or methods move into the object's module.
void listRebase(YMessage* msg) {
    listEachValue(part(msg->object), [&](YTypedSlot* s) {
        const bool user = (s->type == DT_attribute || s->type == DT_method) && YAttrIsUser(s->v.u);
        if (!user && !YTypeIsObject(s->type)) return;
        // Only identifiers that carry module bits are rewritten: the message's module bits replace
        // theirs and the object part stays the same.
        if (YIdModuleBits(s->v.id)) s->v.id = YIdModuleBits(msg->moduleBits) | YIdObject(s->v.id);
    });
}

// The parent runs first, then the kit drops its references, then each item value's reference is
// dropped; the answer is the parent's.
int listReleaseRefs(YMessage* msg) {
    const int result = listPassOn(msg);
    YKitReleaseRefs(kListPart, msg);
    listEachValue(part(msg->object),
                  [&](YTypedSlot* s) { YValueDropRef(msg->id, &s->type, &s->v); });
    return result;
}

int listCopy(YMessage* msg) {
    const int result = listPassOn(msg);
    YKitCopy(kListPart, msg);
    // The source's array is borrowed into this part only long enough for copyItems to replace it
    // with copies of its own.
    if (void* from = YObjectPeek(msg->source)) {
        part(msg->object)->items = part(from)->items;
        copyItems(msg);
    }
    return result;
}
} // namespace

namespace ylist {
// Item `i` names the indexed entry whose change is queued.
void queue(YMessage* msg, PK_Attribute attribute, int i) {
    if (!noUpdate(msg)) YWsiQueueUpdate(msg->object, attribute, i, 0);
}

// Growing adds empty items. From shrink's result, bit 0 requeues the active item (single style
// only) and bit 1 requeues the top item; either way the count is marked and queued.
int resize(YMessage* msg, unsigned n) {
    YListPart* p = part(msg->object);
    if (n == p->count) return 1;
    if (n > p->count) {
        if (!grow(p, n)) return 0;
    } else {
        const unsigned moved = shrink(msg->id, p, n);
        if ((moved & 1) && p->selstyle == YEN_single) queue(msg, YA_activeitem);
        if (moved & 2) queue(msg, YA_topitem);
    }
    listChanged(msg);
    queue(msg, YA_itemcount);
    return 1;
}
} // namespace ylist

// Destroy, remap and rebase do the list's own work and then fall through to the kit. Vector
// messages are handled here only for the five attributes tested; any other attribute goes to the
// kit. A method that callMethod does not take (answer -1) goes straight to the parent class.
int YListClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_DESTROY: listDestroy(msg); break;
    case YM_COPY: return listCopy(msg);
    case YM_REMAP: listRemap(msg); break;
    case YM_RELEASEREFS: return listReleaseRefs(msg);
    case YM_FINISH: return listFinish(msg);
    case YM_REBASE: listRebase(msg); break;
    case YM_SETVECTOR:
    case YM_GETVECTOR: {
        const PK_Attribute a = msg->attribute;
        if (a != YA_sensitive && a != YA_active && a != YA_contentvec && a != YA_content &&
            a != YA_userdata)
            break;
        return msg->number == YM_SETVECTOR ? setVector(msg) : getVector(msg);
    }
    case YM_SETCONTENT: return setContent(msg);
    case YM_GETCONTENT: return getContent(msg);
    case YM_CALLMETHOD:
        if (const int done = callMethod(msg); done >= 0) return done;
        return listPassOn(msg);
    default: break;
    }
    // The kit serves all remaining messages, calling back listAttribute and listPropagate for the
    // list's own attributes.
    return YKitClassFunc(kListPart, listPassOn, msg, {listAttribute, listPropagate});
}

// Only a fresh create, one with no source to copy from, sets the listbox word; every message then
// goes on to `list`.
int YListboxClassFunc(YMessage* msg) {
    if (msg->number == YM_CREATE && !msg->source)
        static_cast<YListboxRecord*>(msg->object)->word = YListboxDefaults;
    return YListboxClassRec.parent->classfunc(msg);
}

// The class records; the format side puts the read, write and print slots of `list` at
// start (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YListClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YListRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('l', 'i'),
    .name = "list",
    .eventMask = YEB_ACTIVATE | YEB_DEACTIVATE | YEB_SELECT | YEB_DBSELECT,
    .attrs = YListAttrs,
    .attrCount = YLIST_ATTRS,
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YListFields.data(),
    .fieldCount = YListFields.size(),
    .classfunc = YListClassFunc,
    .queryfunc = YListQuery,
    .exchangefunc = YListExchange,
    .classdefaults = &YListDefaults,
};
// `listbox` declares no attributes of its own and answers through `list` for all of them; it adds
// only its word and a keyword.
YClassRecord YListboxClassRec = {
    .parent = &YListClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YListboxRecord),
    .wsiSize = sizeof(YiListboxData),
    .code = YCode('L', 'B'),
    .name = "listbox",
    .keyword = "LISTBOX",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YListboxFields,
    .fieldCount = YLISTBOX_FIELDS,
    .classfunc = YListboxClassFunc,
    .classdefaults = &YListboxDefaults,
};
