// The class `treeview`: the style bits and the records' attributes (`.picture`, `.open`,
// `.level` with record 0 the default the items inherit), the attributes the tree takes from
// the list and follows with its records, the refused ones, and the messages over the pictures
// the records hold. Everything else is the list's.
#include "object/items/tree.h"

#include <cstring>
#include <iterator>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/class.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/list.h"
#include "object/items/tree_int.h"

using namespace ytree;

// All three styles follow the model and are off; no records, no line cache.
const YTreePart YTreeDefaults = {YTV_INHERITED, nullptr, 0, 0, nullptr, 0, 0};
// The record that record 0 falls back to when `resetRecord` resets it. Its flags are YTI_INHERITED
// and its other fields are 0.
const YTreeItem YTreeDefaultItem = {YTI_INHERITED, 0, 0, 0};

// `.level` is an integer: scripts and files carry levels above 1.
const YTypedAttr YTreeAttrs[] = {
    {YA_open, DT_boolean, YTA_ACCESS | YTA_INDEX_INTEGER},
    {YA_level, DT_integer, YTA_ACCESS | YTA_INDEX_INTEGER},
    {YA_style, DT_boolean, YTA_ACCESS},
    {YA_picture, DT_tile, YTA_ACCESS | YTA_INDEX_INTEGER},
};

YTreePart* YTreePartOf(void* object) {
    return &static_cast<YTreeRecord*>(object)->tree;
}
const YTreePart* YTreePartOf(const void* object) {
    return &static_cast<const YTreeRecord*>(object)->tree;
}

// Gives null when the part has no records or `i` is outside 0..count-1.
const YTreeItem* YTreeItemOf(const void* object, int i) {
    const YTreePart* p = YTreePartOf(object);
    if (!p->items || i < 0 || static_cast<uint32_t>(i) >= p->count) return nullptr;
    return &p->items[i];
}

// Checks that no style bit above the low six is set. It also checks that the record count is the
// list's item count plus one (for record 0) and that the capacity covers the count.
bool YTreeImageSound(const void* record) {
    const YTreePart& p = static_cast<const YTreeRecord*>(record)->tree;
    return !(p.style & ~uint32_t{0x3F}) && p.count == YListPartOf(record)->count + 1u &&
           p.capacity >= p.count;
}

namespace {

void treeChanged(YMessage* msg) {
    msg->value.flags |= YV_CHANGED;
}

// --- style bits ------------------------------------------------------------------------------

// The inherited bit of a style enum (0: another enum); the value bit is three above it.
uint32_t styleBit(const YValue& index) {
    if (index.type != DT_enum) return 0;
    switch (index.v.u) {
    case YEN_style_lines: return YTV_LINES_INH;
    case YEN_style_buttons: return YTV_BUTTONS_INH;
    case YEN_style_root: return YTV_ROOT_INH;
    default: return 0;
    }
}

// Inverse of `styleBit`. Any bit other than the lines or buttons one answers the root enum.
uint32_t styleEnum(uint32_t bit) {
    return bit == YTV_LINES_INH     ? YEN_style_lines
           : bit == YTV_BUTTONS_INH ? YEN_style_buttons
                                    : YEN_style_root;
}

// The model's tree part when the message names a model, otherwise the class defaults.
const YTreePart* treeSource(const YMessage* msg) {
    return msg->modelObject ? YTreePartOf(static_cast<const void*>(msg->modelObject))
                            : &YTreeDefaults;
}

// Stores only the value bit (the inherited bit shifted left by three) and leaves the inherited bit
// to the caller. An unchanged value neither marks the message changed nor queues an update.
void storeStyle(YMessage* msg, uint32_t bit, bool on, bool queued) {
    uint32_t& style = part(msg->object)->style;
    const uint32_t value = bit << 3;
    if (((style & value) != 0) == on) return;
    style = on ? style | value : style & ~value;
    treeChanged(msg);
    if (queued) YWsiQueueUpdate(msg->object, YA_style, static_cast<int>(styleEnum(bit)), 0);
}

// `.style`: -1 sends another enum to the list.
int style(YMessage* msg) {
    // `.style` always needs its enum index.
    if (msg->index.type == DT_void) return Y_RAISE(YE_IndexType, 0);
    const uint32_t bit = styleBit(msg->index);
    if (!bit) return -1;
    YTreePart* p = part(msg->object);
    switch (msg->number) {
    case YM_SETVAL:
        if (msg->value.type != DT_boolean && msg->value.type != DT_integer)
            return Y_RAISE(YE_TypeClash, 0);
        // A set stops inheriting. Only the low bit of the value counts: integer 2 stores off, 3
        // stores on.
        p->style &= ~bit;
        storeStyle(msg, bit, msg->value.v.i & 1, !(msg->mode & YMODE_NOUPDATE));
        return 1;
    case YM_SETVOID:
        // Already inheriting: the value already follows the model, so nothing is stored or queued.
        if (p->style & bit) return 1;
        p->style |= bit;
        // Takes the model's (or the class default's) value bit and always queues the update, even
        // under YMODE_NOUPDATE.
        storeStyle(msg, bit, treeSource(msg)->style & (bit << 3), true);
        return 1;
    default:
        msg->value = YValueInt((p->style & (bit << 3)) != 0, DT_boolean);
        if (p->style & bit) msg->value.flags |= YV_INHERITED;
        return 1;
    }
}

// Up to state 1 nothing is done. Above it, each style that still inherits takes the model's value
// again. The changed flag is then cleared, so propagation itself does not report the object
// changed.
void treePropagate(YMessage* msg) {
    if (msg->state <= 1) return;
    YTreePart* p = part(msg->object);
    const uint32_t from = treeSource(msg)->style;
    for (uint32_t bit : {YTV_LINES_INH, YTV_BUTTONS_INH, YTV_ROOT_INH})
        if (p->style & bit) storeStyle(msg, bit, from & (bit << 3), true);
    msg->value.flags &= ~YV_CHANGED;
}

// --- record attributes -----------------------------------------------------------------------

uint32_t inheritBit(PK_Attribute attribute) {
    // Any attribute other than `.open` and `.level` maps to the picture bit.
    return attribute == YA_open    ? YTI_OPEN_INH
           : attribute == YA_level ? YTI_LEVEL_INH
                                   : YTI_PICTURE_INH;
}

// The record of an indexed attribute, 0..item count; null after the error.
YTreeItem* record(YMessage* msg) {
    // Valid indexes run 0..count-1, where record 0 is the default and items start at 1.
    if (msg->index.type != DT_integer) {
        Y_RAISE(YE_IndexType, 0);
        return nullptr;
    }
    YTreePart* p = part(msg->object);
    const int32_t i = msg->index.v.i;
    if (i < 0 || static_cast<uint32_t>(i) >= p->count) {
        Y_RAISE(YE_IndexRange, 0);
        return nullptr;
    }
    return &p->items[i];
}

// Sets one record's `.open`, `.level` or `.picture`. Level and picture sets clear the record's
// inherit bit even when the value is unchanged.
int treeSetRecord(YMessage* msg) {
    YTreeItem* r = record(msg);
    if (!r) return 0;
    const auto i = static_cast<uint32_t>(msg->index.v.i);
    const uint32_t bit = inheritBit(msg->attribute);
    if (msg->attribute == YA_open) {
        if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
        if (((r->flags & YTI_OPEN) != 0) != (msg->value.v.i != 0)) treeChanged(msg);
        // `setOpen` is called even when the state is unchanged, with the message's notify flag.
        setOpen(msg, i, msg->value.v.i != 0, msg->notify != 0);
        return 1;
    }
    if (msg->attribute == YA_level) {
        if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
        r->flags &= ~bit;
        if (r->level != msg->value.v.i) {
            r->level = msg->value.v.i;
            treeChanged(msg);
            queue(msg, YA_level, static_cast<int>(i));
        }
    } else {
        // The tile is assigned into a local copy of the slot, so a failed assignment leaves the
        // record untouched.
        PK_ID slot = r->picture;
        if (!YAssignTile(&slot, &msg->value, msg->id)) return 0;
        // The record is looked up again through the part after `YAssignTile` before it is written.
        r = &part(msg->object)->items[i];
        r->flags &= ~bit;
        if (r->picture != slot) treeChanged(msg);
        r->picture = slot;
        queue(msg, YA_picture, static_cast<int>(i));
    }
    // Record 0 is the default the items inherit, so its change goes to `passOn` with the
    // attribute's inherit bit.
    if (i == 0) passOn(msg, bit);
    // Every level change ends with `reparent` over the whole part.
    if (msg->attribute == YA_level) reparent(part(msg->object));
    return 1;
}

// A record's value back to record 0's (index 0: to the class default record's).
int resetRecord(YMessage* msg) {
    // A record that already inherits is left alone. Otherwise its value is copied from record 0,
    // or from YTreeDefaultItem for record 0 itself, and its inherit bit is set last.
    YTreeItem* r = record(msg);
    if (!r) return 0;
    const auto i = static_cast<uint32_t>(msg->index.v.i);
    const uint32_t bit = inheritBit(msg->attribute);
    if (r->flags & bit) return 1;
    YTreePart* p = part(msg->object);
    const YTreeItem& from = i ? p->items[0] : YTreeDefaultItem;
    if (msg->attribute == YA_open) {
        const bool open = from.flags & YTI_OPEN;
        if (((r->flags & YTI_OPEN) != 0) != open) treeChanged(msg);
        setOpen(msg, i, open, msg->notify != 0);
    } else if (msg->attribute == YA_level) {
        if (r->level != from.level) treeChanged(msg);
        r->level = from.level;
        queue(msg, YA_level, static_cast<int>(i));
    } else {
        if (r->picture != from.picture) treeChanged(msg);
        setPicture(msg->id, r, from.picture);
        queue(msg, YA_picture, static_cast<int>(i));
    }
    p->items[i].flags |= bit;
    if (i == 0) passOn(msg, bit);
    if (msg->attribute == YA_level) reparent(p);
    return 1;
}

int treeGetRecord(YMessage* msg) {
    const YTreeItem* r = record(msg);
    if (!r) return 0;
    switch (msg->attribute) {
    case YA_open: msg->value = YValueInt((r->flags & YTI_OPEN) != 0, DT_boolean); break;
    case YA_level: msg->value = YValueInt(r->level); break;
    // A record without a picture answers a void value, not a tile id of 0.
    default: msg->value = r->picture ? YValueId(r->picture, DT_tile) : YValue{}; break;
    }
    if (r->flags & inheritBit(msg->attribute)) msg->value.flags |= YV_INHERITED;
    return 1;
}

// --- attributes the list keeps ---------------------------------------------------------------

int treeSetActiveItem(YMessage* msg) {
    // Only under single selection; other selection styles leave `.activeitem` to the list. The
    // value may be 0..item count, and `YTreeRevealItem` does the selecting, queuing an update
    // unless YMODE_NOUPDATE is set.
    if (list(msg->object)->selstyle != YEN_single) return -1;
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    const int32_t a = msg->value.v.i;
    if (a < 0 || static_cast<uint32_t>(a) > items(msg->object)) return Y_RAISE(YE_RangeErr, 0);
    const uint16_t before = list(msg->object)->active;
    const uint32_t flags = (msg->mode & YMODE_NOUPDATE) ? 0u : uint32_t{YTR_UPDATE};
    if (!YTreeRevealItem(msg->object, a, flags)) return 0;
    if (list(msg->object)->active != before) treeChanged(msg);
    return 1;
}

int getParent(YMessage* msg) {
    const int32_t i = msg->index.v.i;
    const YTreePart* p = part(msg->object);
    // Record 0 is not an item, so it has no parent to answer.
    if (i < 1 || static_cast<uint32_t>(i) >= p->count) return Y_RAISE(YE_IndexRange, 0);
    msg->value = YValueInt(p->items[i].parent);
    return 1;
}

// The item count a set of `.itemcount` or `.content` may leave (0: none it can grow to).
uint32_t grownCount(const YMessage* msg) {
    // `.itemcount` may grow to any integer 1..65535. `.content` may grow only when its index is
    // one past the last item: with 5 items, index 6 gives 6.
    if (msg->attribute == YA_itemcount)
        return msg->value.type == DT_integer && msg->value.v.i > 0 && msg->value.v.i <= 0xFFFF
                   ? msg->value.v.u
                   : 0;
    const uint32_t count = items(msg->object);
    return msg->index.type == DT_integer && msg->index.v.i == static_cast<int32_t>(count + 1)
               ? count + 1
               : 0;
}

// `.itemcount` and `.content`: the list first, then the records follow.
int listThenFollow(YMessage* msg) {
    // Room for the grown count plus record 0 is reserved before the list changes, so a failed
    // reserve leaves both untouched. A `grownCount` of 0 still reserves one record.
    if (!reserve(part(msg->object), grownCount(msg) + 1)) return 0;
    const int result = passToList(msg);
    // Only a result of 0 stops here; any other result, including -1, goes on to `follow`.
    if (!result) return result;
    const uint32_t before = part(msg->object)->count;
    if (!follow(msg)) return 0;
    if (part(msg->object)->count != before) reparent(part(msg->object));
    return result;
}

// These attributes raise UnkAttr for every message.
bool treeRefused(PK_Attribute attribute) {
    return attribute == YA_multisel || attribute == YA_nextactive;
}

// Set, setvoid and get: -1 sends the message on to the list.
int treeAttribute(YMessage* msg) {
    const PK_Attribute a = msg->attribute;
    if (treeRefused(a)) return Y_RAISE(YE_UnkAttr, 0);
    if (a == YA_style) return style(msg);
    // `.sensitive` on a tree takes no index.
    if (a == YA_sensitive && msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (a == YA_open || a == YA_level || a == YA_picture) {
        switch (msg->number) {
        case YM_SETVAL: return treeSetRecord(msg);
        case YM_SETVOID: return resetRecord(msg);
        default: return treeGetRecord(msg);
        }
    }
    if (msg->number == YM_SETVAL && a == YA_activeitem) return treeSetActiveItem(msg);
    if (msg->number == YM_GETVAL && a == YA_parent && msg->index.type == DT_integer)
        return getParent(msg);
    if (msg->number == YM_SETVAL && (a == YA_itemcount || a == YA_content))
        return listThenFollow(msg);
    return -1;
}

// --- messages over the records' pictures -----------------------------------------------------

// A tree whose read failed before its records has the image's count and no records.
template <typename F>
void eachPicture(void* object, F f) {
    // Records with no picture are skipped, and a part without records calls nothing.
    YTreePart* p = part(object);
    if (!p->items) return;
    for (uint32_t i = 0; i < p->count; ++i)
        if (p->items[i].picture) f(i, &p->items[i]);
}

void treeCreate(YMessage* msg) {
    YTreePart* p = part(msg->object);
    *p = YTreeDefaults;
    // A binary create returns before `follow` and `reparent`.
    if (msg->createFlag & YCREATE_BINARY) return; // the image and its records follow
    if (!follow(msg)) return;
    reparent(p);
}

// A copy's records are its own: the source's copied, a reference taken on each picture.
int treeCopy(YMessage* msg) {
    // The list copies first. Then the destination's own records are freed, and the source's are
    // copied only if the source can still be reached.
    const int result = passToList(msg);
    YTreePart* p = part(msg->object);
    freeAll(msg->id, p);
    void* from = YObjectPeek(msg->source);
    if (!from) return result;
    const YTreePart* q = part(from);
    p->style = q->style;
    // When the source has no records or `resize` fails, the copy keeps no records but still
    // answers the list's result.
    if (!q->count || !resize(msg->id, p, q->count)) return result;
    for (uint32_t i = 0; i < q->count; ++i) {
        YTreeItem r = q->items[i];
        // The destination's slot value is kept in the copied record, so `setPicture` moves from
        // that value to the source's picture and takes a reference.
        r.picture = p->items[i].picture;
        p->items[i] = r;
        setPicture(msg->id, &p->items[i], q->items[i].picture);
    }
    return result;
}

void treeRemap(YMessage* msg) {
    if (msg->oldId == msg->newId) return;
    eachPicture(msg->object, [&](uint32_t i, YTreeItem* r) {
        const PK_ID old = r->picture;
        // The remapped id moves to the new one. When `mode` is set, pictures whose objects are
        // dying become 0, and all others stay. Each changed record adds 1 to `resultWord` and
        // queues a picture update.
        const PK_ID now = old == msg->oldId                    ? msg->newId
                          : (msg->mode && YObjectIsDying(old)) ? 0
                                                               : old;
        if (now == old) return;
        setPicture(msg->id, r, now);
        ++msg->resultWord;
        queue(msg, YA_picture, static_cast<int>(i));
    });
}

void treeReleaseRefs(YMessage* msg) {
    eachPicture(msg->object, [&](uint32_t, YTreeItem* r) { setPicture(msg->id, r, 0); });
}

void treeRebase(YMessage* msg) {
    eachPicture(msg->object, [&](uint32_t, YTreeItem* r) {
        // Only pictures with module bits take the message's module bits, keeping their object
        // part; the others are left unchanged.
        if (YIdModuleBits(r->picture))
            r->picture = YIdModuleBits(msg->moduleBits) | YIdObject(r->picture);
    });
}

void treeRebind(YMessage* msg) {
    eachPicture(msg->object, [&](uint32_t, YTreeItem* r) {
        PK_ID slot = r->picture;
        YLinkRebind(&slot, msg->id, msg);
        r->picture = slot;
    });
}

void treeMarkImports(YMessage* msg) {
    eachPicture(msg->object, [](uint32_t, YTreeItem* r) { YLinkMarkImport(r->picture); });
}

void treeDropForeign(YMessage* msg) {
    eachPicture(msg->object, [&](uint32_t, YTreeItem* r) {
        // Drops every picture whose module bits differ from the tree's own id's.
        if (YIdModuleBits(r->picture) != YIdModuleBits(msg->id)) setPicture(msg->id, r, 0);
    });
}

void resource(YMessage* msg) {
    // Only a picture resource change concerns the records, and it queues an update for each record
    // that holds a picture.
    if (msg->attribute != YA_picture) return;
    eachPicture(msg->object,
                [&](uint32_t i, YTreeItem*) { queue(msg, YA_picture, static_cast<int>(i)); });
}

bool treeVector(PK_Attribute a) {
    return a == YA_picture || a == YA_open || a == YA_level;
}

// The item count a vector or content set may grow the list to.
uint32_t rangeEnd(const YMessage* msg) {
    // An integer `index2` is the end. Otherwise the end is the first index (1 when it is not an
    // integer) plus the argument count minus one: index 4 with 3 arguments ends at 6.
    if (msg->index2.type == DT_integer) return static_cast<uint32_t>(msg->index2.v.i);
    const int64_t first = msg->index.type == DT_integer ? msg->index.v.i : 1;
    return static_cast<uint32_t>(first + (msg->argc > 0 ? msg->argc : 0) - 1);
}

// A vector or content set through the list: the records follow its item count.
int listRange(YMessage* msg) {
    const uint32_t end = rangeEnd(msg);
    // Records are reserved only for an end that grows the list and stays within 65535. A larger
    // end goes to the list without a reserve.
    if (end <= 0xFFFF && end > items(msg->object) && !reserve(part(msg->object), end + 1)) return 0;
    const int result = passToList(msg);
    // The list's result is answered even when `follow` fails; `reparent` runs only after both
    // succeed.
    if (result && follow(msg)) reparent(part(msg->object));
    return result;
}

int messages(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE:
        // A create from a source skips the tree defaults.
        if (!msg->source) treeCreate(msg);
        return passToList(msg);
    case YM_DESTROY: freeAll(msg->id, part(msg->object)); return passToList(msg);
    case YM_COPY: return treeCopy(msg);
    case YM_PROPAGATE: treePropagate(msg); return passToList(msg);
    case YM_REMAP: treeRemap(msg); return passToList(msg);
    case YM_RELEASEREFS: treeReleaseRefs(msg); return passToList(msg);
    case YM_REBASE: treeRebase(msg); return passToList(msg);
    case YM_REBIND: treeRebind(msg); return passToList(msg);
    case YM_MARKIMPORTS: treeMarkImports(msg); return passToList(msg);
    case YM_DROPFOREIGN: treeDropForeign(msg); return passToList(msg);
    case YM_RESOURCE: resource(msg); return passToList(msg);
    case YM_SETVECTOR: return treeVector(msg->attribute) ? setVector(msg) : listRange(msg);
    case YM_GETVECTOR: return treeVector(msg->attribute) ? getVector(msg) : passToList(msg);
    case YM_SETCONTENT: return listRange(msg);
    case YM_CALLMETHOD:
        // A negative answer from `callMethod` leaves the method to the list.
        if (const int done = callMethod(msg); done >= 0) return done;
        return passToList(msg);
    default: return -1;
    }
}
} // namespace

// Attribute messages go through `treeAttribute`, the rest through `messages`. An answer of -1 from
// either sends the message on to the list.
int YTreeviewClassFunc(YMessage* msg) {
    if (msg->number == YM_SETVAL || msg->number == YM_SETVOID || msg->number == YM_GETVAL) {
        const int done = treeAttribute(msg);
        return done >= 0 ? done : passToList(msg);
    }
    const int done = messages(msg);
    return done >= 0 ? done : passToList(msg);
}

YClassRecord YTreeviewClassRec = {
    .parent = &YListClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YTreeRecord),
    .code = YCode('T', 'V'),
    .name = "treeview",
    .keyword = "TREEVIEW",
    .eventMask = YEB_CLOSE | YEB_OPEN, // of an item
    .attrs = YTreeAttrs,
    .attrCount = std::size(YTreeAttrs),
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YTreeFields,
    .fieldCount = YTREE_FIELDS,
    .classfunc = YTreeviewClassFunc,
    .queryfunc = YTreeviewQuery,
    .classdefaults = &YTreeDefaults,
};
