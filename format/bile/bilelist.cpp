// Lists in binary dialog files: the items as one '$F' array of 13-byte entries (text mark,
// flags, userdata datatype and payload word), then per item its text ('.s') when it has one
// and its string userdata ('.f'). A list image whose selection style, active or top item the
// class does not allow, or whose array does not hold its item count, is corrupt.
#include <cstring>
#include <vector>

#include "file/alloc.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/assign.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/items/list.h"

namespace {
constexpr uint16_t kBilelistItems = YTag('$', 'F');
constexpr uint16_t kBilelistText = YTag('.', 's');
constexpr uint16_t kBilelistString = YTag('.', 'f');

// The payload word of a value in an entry: a presence mark for a string, nothing for what
// cannot live in a file, the word otherwise.
uint32_t bilelistPayloadWord(const YTypedSlot& v) {
    if (v.type == DT_string) return v.v.s != nullptr;
    if (v.type == DT_pointer || v.type == DT_deferred || v.type == DT_pending) return 0;
    return v.v.u;
}

void bilelistEncode(const YListItem& item, uint8_t* out) {
    const YTypedSlot value = YListValue(item);
    YStore32(out, item.string != nullptr);
    YStore32(out + 4, item.flags);
    out[8] = value.type;
    YStore32(out + 9, bilelistPayloadWord(value));
}

bool bilelistStorable(PK_Type type) {
    return (type >= DT_void && type <= 15) || YTypeIsObject(type);
}

// An entry into an item without its strings (read next); false for a datatype no item holds.
bool bilelistDecode(const uint8_t* in, YListItem* item, bool* text, bool* string) {
    std::memset(item, 0, sizeof *item);
    item->flags = YLoad32(in + 4) & (YLI_SELECTED | YLI_SENSITIVE);
    YTypedSlot value;
    value.type = in[8];
    const uint32_t word = YLoad32(in + 9);
    *text = YLoad32(in) != 0;
    *string = value.type == DT_string && word;
    if (!bilelistStorable(value.type)) return false;
    if (value.type == DT_pointer || value.type == DT_string) {
        value.type = DT_void; // a string comes from its record
    } else if (YTypeIsObject(value.type)) {
        value.v.id = YBileRebase(word);
        if (value.v.id) YBileNoteHeld(value.v.id);
    } else {
        value.v.u = value.type == DT_attribute ? YBileRebase(word) : word;
    }
    YListSetValue(item, value);
    return true;
}

// A string record that must be there.
bool bilelistReadString(uint16_t tag, char** to) {
    return YBileReadString(tag, to) && (*to ? true : YBileCorrupt(__LINE__));
}

int readItems(const YClassRecord* cls, void* object) {
    YListPart* p = YListPartOf(object);
    const unsigned count = p->count;
    const bool sane = YListImageSound(object);
    p->count = 0; // nothing is owned until the array is read
    const bool marked = YBileImageValue(cls, YBileCurrentImage(), "items") != 0;
    if (!sane || marked != (count != 0)) return YBileCorrupt(__LINE__);
    if (!count) return 1;
    uint32_t n = 0;
    auto* block = static_cast<uint8_t*>(YBileReadArray(kBilelistItems, YLIST_ITEM_IMAGE, &n));
    if (!block) return 0;
    p->items = n == count ? static_cast<YListItem*>(YMemCalloc(n * sizeof(YListItem))) : nullptr;
    if (!p->items) {
        YMemFree(block);
        return n == count ? 0 : YBileCorrupt(__LINE__);
    }
    std::vector<bool> texts(n), strings(n);
    bool sound = true;
    for (unsigned k = 0; k < n; ++k) {
        bool text = false, string = false;
        sound = bilelistDecode(block + k * YLIST_ITEM_IMAGE, &p->items[k], &text, &string) && sound;
        texts[k] = text;
        strings[k] = string;
    }
    YMemFree(block);
    p->count = static_cast<uint16_t>(n);
    if (!sound) return YBileCorrupt(__LINE__);
    for (unsigned k = 0; k < n; ++k) {
        char* text = nullptr;
        if (texts[k] && !bilelistReadString(kBilelistText, &text)) return 0;
        p->items[k].string = text;
        if (!strings[k]) continue;
        YTypedSlot value;
        value.type = DT_string;
        if (!bilelistReadString(kBilelistString, &value.v.s)) return 0;
        YListSetValue(&p->items[k], value);
    }
    return 1;
}
} // namespace

int YBileListWrite(void* object, PK_ID id, int pass) {
    if (!YListClassRec.parent->writefunc(object, id, pass)) return 0;
    if (pass == 1) return 1;
    const YListPart* p = YListPartOf(object);
    if (!p->count) return 1;
    auto* block = static_cast<uint8_t*>(YMemAlloc(p->count * YLIST_ITEM_IMAGE));
    if (!block) return 0;
    for (unsigned k = 0; k < p->count; ++k)
        bilelistEncode(p->items[k], block + k * YLIST_ITEM_IMAGE);
    int ok = YBileWriteArray(kBilelistItems, p->count, block, YLIST_ITEM_IMAGE);
    YMemFree(block);
    for (unsigned k = 0; ok && k < p->count; ++k) {
        const YTypedSlot value = YListValue(p->items[k]);
        if (p->items[k].string) ok = YBileWriteString(kBilelistText, p->items[k].string, 1);
        if (ok && value.type == DT_string && value.v.s)
            ok = YBileWriteString(kBilelistString, value.v.s, 1);
    }
    return ok;
}

PK_ID YBileListRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YListClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    return readItems(cls, YObjectPeek(id)) ? id : 0;
}

void YBileListDrop(void* object) {
    YBileParentDrop(YListClassRec, object);
    YListPart* p = YListPartOf(object);
    if (!p->items) p->count = 0; // the image's count, before its items were read
    for (unsigned k = 0; k < p->count; ++k)
        if (YTypeIsObject(p->items[k].type)) YListSetValue(&p->items[k], YTypedSlot{});
}
