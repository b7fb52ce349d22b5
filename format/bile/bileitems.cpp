// The item lists of pop-up texts and spin boxes in binary dialog files: the items as one '.I'
// array of 13-byte entries (flags, text identifier, userdata datatype and payload word), then
// per item with string userdata its string ('.i'). An array that does not hold the image's
// item count, or an entry no item could hold, is corrupt.
#include <vector>

#include "file/alloc.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/visual/popitems.h"

namespace {
constexpr uint16_t kBileitemsItems = YTag('.', 'I');
constexpr uint16_t kBileitemsString = YTag('.', 'i');
constexpr uint32_t kItemImage = 13;

// The payload word of a value: a presence mark for a string, nothing for what cannot live in
// a file, the word otherwise.
uint32_t bileitemsPayloadWord(const YTypedSlot& v) {
    if (v.type == DT_string) return v.v.s != nullptr;
    if (v.type == DT_pointer || v.type == DT_deferred || v.type == DT_pending) return 0;
    return v.v.u;
}

void bileitemsEncode(const YPoptextItem& item, uint8_t* out) {
    YStore32(out, item.flags);
    YStore32(out + 4, item.text);
    out[8] = item.value.type;
    YStore32(out + 9, bileitemsPayloadWord(item.value));
}

bool bileitemsStorable(PK_Type type) {
    return (type >= DT_void && type <= 15) || YTypeIsObject(type);
}

// An entry into an item without its string (read next); false for what no item holds.
bool bileitemsDecode(const uint8_t* in, YPoptextItem* item, bool* string) {
    *item = YPoptextNewItem();
    item->flags = YLoad32(in) & (YPI_TEXT | YPI_USERDATA);
    item->text = YBileRebase(YLoad32(in + 4));
    if (item->text) YBileNoteHeld(item->text);
    const PK_Type type = in[8];
    const uint32_t word = YLoad32(in + 9);
    *string = type == DT_string && word;
    if (!bileitemsStorable(type)) return false;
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

// The strings of the items whose entries mark one.
int bileitemsReadStrings(const YPoptextList& list, const std::vector<bool>& strings) {
    for (unsigned k = 0; k < strings.size(); ++k) {
        if (!strings[k]) continue;
        char* text = nullptr;
        if (!YBileReadString(kBileitemsString, &text)) return 0;
        if (!text) return YBileCorrupt(__LINE__);
        YTypedSlot& v = (*list.items)[k].value;
        v.type = DT_string;
        v.v.s = text;
    }
    return 1;
}
} // namespace

int YBileItemsWrite(const YPoptextList& list) {
    const unsigned count = *list.count;
    if (!count) return 1;
    auto* block = static_cast<uint8_t*>(YMemAlloc(count * kItemImage));
    if (!block) return 0;
    const YPoptextItem* items = *list.items;
    for (unsigned k = 0; k < count; ++k) bileitemsEncode(items[k], block + k * kItemImage);
    int ok = YBileWriteArray(kBileitemsItems, count, block, kItemImage);
    YMemFree(block);
    for (unsigned k = 0; ok && k < count; ++k) {
        const YTypedSlot& v = items[k].value;
        if (v.type == DT_string && v.v.s) ok = YBileWriteString(kBileitemsString, v.v.s, 1);
    }
    return ok;
}

int YBileItemsRead(const YClassRecord* cls, const YPoptextList& list, bool sound) {
    const unsigned count = *list.count;
    *list.count = *list.capacity = 0; // nothing is owned until the array is read
    *list.items = nullptr;            // the image's pointer is only a presence mark
    const bool marked = YBileImageValue(cls, YBileCurrentImage(), "items") != 0;
    if (!sound || marked != (count != 0)) return YBileCorrupt(__LINE__);
    if (!count) return 1;
    uint32_t n = 0;
    auto* block = static_cast<uint8_t*>(YBileReadArray(kBileitemsItems, kItemImage, &n));
    if (!block) return 0;
    auto* items =
        n == count ? static_cast<YPoptextItem*>(YMemCalloc(n * sizeof(YPoptextItem))) : nullptr;
    if (!items) {
        YMemFree(block);
        return n == count ? 0 : YBileCorrupt(__LINE__);
    }
    std::vector<bool> strings(n);
    bool decoded = true;
    for (unsigned k = 0; k < n; ++k) {
        bool string = false;
        decoded = bileitemsDecode(block + k * kItemImage, &items[k], &string) && decoded;
        strings[k] = string;
    }
    YMemFree(block);
    *list.items = items;
    *list.count = *list.capacity = static_cast<uint16_t>(n);
    if (!decoded) return YBileCorrupt(__LINE__);
    return bileitemsReadStrings(list, strings);
}

void YBileItemsDrop(const YPoptextList& list) {
    if (!*list.items) *list.count = 0; // the image's count, before its items were read
    for (unsigned k = 0; k < *list.count; ++k) {
        YPoptextItem& item = (*list.items)[k];
        item.text = 0;
        if (YTypeIsObject(item.value.type)) item.value = YTypedSlot{};
    }
}
