// Tree views in binary dialog files: after the list's records, the tree records (record 0
// the default, then one per item) as one '.T' array of 16-byte entries (flags, level,
// picture, parent). A tree image whose style or counts the class does not allow, an array
// that does not hold one record per item plus the default, or a parent that is not an
// earlier item, is corrupt.
#include "file/alloc.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/items/tree.h"

namespace {
constexpr uint16_t kRecords = YTag('.', 'T');

void biletreeEncode(const YTreeItem& r, uint8_t* out) {
    YStore32(out, r.flags);
    YStore32(out + 4, static_cast<uint32_t>(r.level));
    YStore32(out + 8, r.picture);
    YStore32(out + 12, static_cast<uint32_t>(r.parent));
}

// A record, its picture not yet noted; false when its parent is not an earlier item.
bool biletreeDecode(const uint8_t* in, uint32_t i, YTreeItem* r) {
    r->flags = YLoad32(in) & 0xF;
    r->level = static_cast<int32_t>(YLoad32(in + 4));
    r->picture = YLoad32(in + 8);
    r->parent = static_cast<int32_t>(YLoad32(in + 12));
    return r->parent >= 0 && (i == 0 ? r->parent == 0 : static_cast<uint32_t>(r->parent) < i);
}

int readRecords(const YClassRecord* cls, void* object) {
    YTreePart* p = YTreePartOf(object);
    const bool sane = YTreeImageSound(object);
    const uint32_t count = p->count;
    const bool marked = YBileImageValue(cls, YBileCurrentImage(), "treerecs") != 0;
    *p = YTreePart{p->style, nullptr, 0, 0, nullptr, 0, 0}; // nothing is owned yet
    if (!sane || !marked) return YBileCorrupt(__LINE__);
    uint32_t n = 0;
    auto* block = static_cast<uint8_t*>(YBileReadArray(kRecords, YTREE_ITEM_IMAGE, &n));
    if (!block) return 0;
    const uint32_t capacity = (n + 32) & ~31u;
    p->items =
        n == count ? static_cast<YTreeItem*>(YMemCalloc(capacity * sizeof(YTreeItem))) : nullptr;
    if (!p->items) {
        YMemFree(block);
        return n == count ? 0 : YBileCorrupt(__LINE__);
    }
    p->capacity = capacity;
    bool sound = true;
    for (uint32_t i = 0; i < n; ++i)
        sound = biletreeDecode(block + i * YTREE_ITEM_IMAGE, i, &p->items[i]) && sound;
    YMemFree(block);
    if (!sound) {
        for (uint32_t i = 0; i < n; ++i) p->items[i].picture = 0;
        p->items = static_cast<YTreeItem*>(YMemFree(p->items));
        p->capacity = 0;
        return YBileCorrupt(__LINE__);
    }
    p->count = n;
    for (uint32_t i = 0; i < n; ++i) YBileNoteId(&p->items[i].picture, true, &YTileClassRec);
    return 1;
}
} // namespace

int YBileTreeviewWrite(void* object, PK_ID id, int pass) {
    if (!YTreeviewClassRec.parent->writefunc(object, id, pass)) return 0;
    if (pass == 1) return 1;
    const YTreePart* p = YTreePartOf(object);
    if (!p->count) return 1;
    auto* block = static_cast<uint8_t*>(YMemAlloc(p->count * YTREE_ITEM_IMAGE));
    if (!block) return 0;
    for (uint32_t i = 0; i < p->count; ++i)
        biletreeEncode(p->items[i], block + i * YTREE_ITEM_IMAGE);
    const int ok = YBileWriteArray(kRecords, p->count, block, YTREE_ITEM_IMAGE);
    YMemFree(block);
    return ok;
}

PK_ID YBileTreeviewRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YTreeviewClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    return readRecords(cls, YObjectPeek(id)) ? id : 0;
}
