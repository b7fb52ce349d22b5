// Spin boxes in binary dialog files: the items as one '.I' array of 13-byte entries (flags,
// text identifier, userdata datatype and payload word), then per item with string userdata
// its string ('.i'). An image of a style, direction or active item the class does not allow,
// or whose array does not hold its item count, is corrupt.
#include <cstring>
#include <vector>

#include "file/alloc.h"
#include "file/bile/bile.h"
#include "file/bile/bileclass.h"
#include "file/bile/bileobj.h"
#include "file/lebytes.h"
#include "object/controls/spinbox.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
constexpr uint16_t kItems = YTag('.', 'I');
constexpr uint16_t kString = YTag('.', 'i');
constexpr uint32_t kItemImage = 13;

YSpinboxPart* part(void* object) {
    return &static_cast<YSpinboxRecord*>(object)->spinbox;
}

// The payload word of a value: a presence mark for a string, nothing for what cannot live in
// a file, the word otherwise.
uint32_t payloadWord(const YTypedSlot& v) {
    if (v.type == DT_string) return v.v.s != nullptr;
    if (v.type == DT_pointer || v.type == DT_deferred || v.type == DT_pending) return 0;
    return v.v.u;
}

void encode(const YPoptextItem& item, uint8_t* out) {
    YStore32(out, item.flags);
    YStore32(out + 4, item.text);
    out[8] = item.value.type;
    YStore32(out + 9, payloadWord(item.value));
}

bool storable(PK_Type type) {
    return (type >= DT_void && type <= 15) || YTypeIsObject(type);
}

// An entry into an item without its string (read next); false for what no item holds.
bool decode(const uint8_t* in, YPoptextItem* item, bool* string) {
    *item = YPoptextNewItem();
    item->flags = YLoad32(in) & (YPI_TEXT | YPI_USERDATA);
    item->text = YBileRebase(YLoad32(in + 4));
    if (item->text) YBileNoteHeld(item->text);
    const PK_Type type = in[8];
    const uint32_t word = YLoad32(in + 9);
    *string = type == DT_string && word;
    if (!storable(type)) return false;
    YTypedSlot& v = item->value;
    v.type = type == DT_pointer || type == DT_string ? PK_Type{DT_void} : type;
    if (YTypeIsObject(type)) {
        v.v.id = YBileRebase(word);
        if (v.v.id) YBileNoteHeld(v.v.id);
    } else if (v.type != DT_void) {
        v.v.u = type == DT_attribute ? YBileRebase(word) : word;
    }
    return true;
}

int readItems(const YClassRecord* cls, void* object) {
    YSpinboxPart* p = part(object);
    const unsigned count = p->count;
    const bool sane = YSpinboxImageSound(object);
    p->count = p->capacity = 0; // nothing is owned until the array is read
    p->items = nullptr;         // the image's pointer is only a presence mark
    const bool marked = YBileImageValue(cls, YBileCurrentImage(), "items") != 0;
    if (!sane || marked != (count != 0)) return YBileCorrupt(__LINE__);
    if (!count) return 1;
    uint32_t n = 0;
    auto* block = static_cast<uint8_t*>(YBileReadArray(kItems, kItemImage, &n));
    if (!block) return 0;
    p->items =
        n == count ? static_cast<YPoptextItem*>(YMemCalloc(n * sizeof(YPoptextItem))) : nullptr;
    if (!p->items) {
        YMemFree(block);
        return n == count ? 0 : YBileCorrupt(__LINE__);
    }
    std::vector<bool> strings(n);
    bool sound = true;
    for (unsigned k = 0; k < n; ++k) {
        bool string = false;
        sound = decode(block + k * kItemImage, &p->items[k], &string) && sound;
        strings[k] = string;
    }
    YMemFree(block);
    p->count = p->capacity = static_cast<uint16_t>(n);
    if (!sound) return YBileCorrupt(__LINE__);
    for (unsigned k = 0; k < n; ++k) {
        if (!strings[k]) continue;
        char* text = nullptr;
        if (!YBileReadString(kString, &text)) return 0;
        if (!text) return YBileCorrupt(__LINE__);
        p->items[k].value.type = DT_string;
        p->items[k].value.v.s = text;
    }
    return 1;
}
} // namespace

int YBileSpinboxWrite(void* object, PK_ID id, int pass) {
    if (!YSpinboxClassRec.parent->writefunc(object, id, pass)) return 0;
    if (pass == 1) return 1;
    const YSpinboxPart* p = part(object);
    if (!p->count) return 1;
    auto* block = static_cast<uint8_t*>(YMemAlloc(p->count * kItemImage));
    if (!block) return 0;
    for (unsigned k = 0; k < p->count; ++k) encode(p->items[k], block + k * kItemImage);
    int ok = YBileWriteArray(kItems, p->count, block, kItemImage);
    YMemFree(block);
    for (unsigned k = 0; ok && k < p->count; ++k) {
        const YTypedSlot& v = p->items[k].value;
        if (v.type == DT_string && v.v.s) ok = YBileWriteString(kString, v.v.s, 1);
    }
    return ok;
}

PK_ID YBileSpinboxRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YSpinboxClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    return readItems(cls, YObjectPeek(id)) ? id : 0;
}

void YBileSpinboxDrop(void* object) {
    YSpinboxPart* p = part(object);
    if (!p->items) p->count = 0; // the image's count, before its items were read
    for (unsigned k = 0; k < p->count; ++k) {
        p->items[k].text = 0;
        if (YTypeIsObject(p->items[k].value.type)) p->items[k].value = YTypedSlot{};
    }
}
