// The lists of the data-exchange resources (`source`, `target`) in binary dialog files: after
// the image record, for each entry in key order, '!a' its actions (value = count, 4 bytes
// each), '!t' its data types (value = count, 9 bytes each {flags 0, datatype, payload}, a
// string's payload its presence mark), then one forced '!s' string record per clipboard-format
// name of '!t', in order. An empty list is not written; the entry's counts in the image say
// which records follow, and each record's count must be the image's. Actions must be action
// enumerations, types type enumerations or strings, as the class's setter takes them.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "format/bile/bileres_int.h"
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/resources/dataexch.h"

namespace {
using namespace ybileres;

constexpr const char* kModule = "object/oread";
constexpr uint16_t kActions = YTag('!', 'a'), kTypes = YTag('!', 't'), kName = YTag('!', 's');
constexpr uint32_t kType = 9; // flags u32, datatype, payload u32

YDataexchEntry* bileresdxDx(YVaresrcEntry* e) {
    return reinterpret_cast<YDataexchEntry*>(e);
}

bool isAction(uint32_t v) {
    return v >= YEN_action_paste && v <= YEN_action_copy;
}

bool isType(PK_Type type, uint32_t word) {
    return (type == DT_enum && word >= YEN_type_text && word <= YEN_type_tile) ||
           (type == DT_string && word <= 1);
}

uint32_t bileresdxPayloadWord(const YTypedSlot& slot) {
    return slot.type == DT_string ? slot.v.s != nullptr : slot.v.u;
}

// --- writing ---------------------------------------------------------------------------------

int writeActions(const YDataexchEntry* d) {
    if (!d->actionCount) return 1;
    auto* bytes = static_cast<uint8_t*>(YMemAlloc(4u * d->actionCount));
    if (!bytes) return 0;
    for (unsigned k = 0; k < d->actionCount; ++k) YStore32(bytes + 4 * k, d->actions[k]);
    int ok = YBileWriteArray(kActions, d->actionCount, bytes, 4, 0);
    YMemFree(bytes);
    return ok;
}

int writeTypes(const YDataexchEntry* d) {
    if (!d->typeCount) return 1;
    auto* bytes = static_cast<uint8_t*>(YMemCalloc(kType * d->typeCount));
    if (!bytes) return 0;
    for (unsigned k = 0; k < d->typeCount; ++k) {
        bytes[kType * k + 4] = d->types[k].type;
        YStore32(bytes + kType * k + 5, bileresdxPayloadWord(d->types[k]));
    }
    int ok = YBileWriteArray(kTypes, d->typeCount, bytes, kType, 0);
    YMemFree(bytes);
    for (unsigned k = 0; ok && k < d->typeCount; ++k)
        if (d->types[k].type == DT_string && d->types[k].v.s)
            ok = YBileWriteString(kName, d->types[k].v.s, 1);
    return ok;
}

// Whether the reader takes the entry's lists.
bool listsSound(const YDataexchEntry* d) {
    for (unsigned k = 0; k < d->actionCount; ++k)
        if (!isAction(d->actions[k])) return false;
    for (unsigned k = 0; k < d->typeCount; ++k)
        if (!isType(d->types[k].type, bileresdxPayloadWord(d->types[k]))) return false;
    return true;
}

// --- reading ---------------------------------------------------------------------------------

// The actions of an entry whose image counts n; the record's block becomes the list.
bool readActions(YDataexchEntry* d, unsigned n) {
    if (!n) return true;
    uint32_t count = 0;
    auto* block = static_cast<uint8_t*>(YBileReadArray(kActions, 4, &count));
    if (!block) return false;
    bool sound = count == n;
    for (unsigned k = 0; sound && k < n; ++k) {
        const uint32_t v = YLoad32(block + 4 * k);
        sound = isAction(v);
        std::memcpy(block + 4 * k, &v, sizeof v);
    }
    if (!sound) {
        YMemFree(block);
        return YBileCorrupt(__LINE__);
    }
    d->actions = reinterpret_cast<uint32_t*>(block);
    d->actionCount = d->actionCapacity = static_cast<uint16_t>(n);
    return true;
}

// One type of a '!t' record into the list, its name read when it has one.
bool readType(YDataexchEntry* d, const uint8_t* at) {
    const PK_Type type = at[4];
    const uint32_t word = YLoad32(at + 5);
    if (YLoad32(at) != 0 || !isType(type, word)) return YBileCorrupt(__LINE__);
    YTypedSlot& slot = d->types[d->typeCount];
    if (type == DT_string && word) {
        char* text = nullptr;
        if (!YBileReadString(kName, &text)) return false;
        if (!text) return YBileCorrupt(__LINE__);
        slot.v.s = text;
    } else if (type == DT_enum) {
        slot.v.u = word;
    }
    slot.type = type;
    ++d->typeCount;
    return true;
}

bool readTypes(YDataexchEntry* d, unsigned n) {
    if (!n) return true;
    uint32_t count = 0;
    auto* block = static_cast<uint8_t*>(YBileReadArray(kTypes, kType, &count));
    if (!block) return false;
    if (count != n) {
        YMemFree(block);
        return YBileCorrupt(__LINE__);
    }
    d->types = static_cast<YTypedSlot*>(YMemCalloc(sizeof(YTypedSlot) * n));
    bool ok = d->types != nullptr;
    if (ok) d->typeCapacity = static_cast<uint16_t>(n);
    for (unsigned k = 0; ok && k < n; ++k) ok = readType(d, block + kType * k);
    YMemFree(block);
    return ok;
}

} // namespace

int YBileDataexchWrite(void* object, PK_ID id, int pass) {
    for (YVaresrcEntry* e = YVaresrcFirstEntry(object); pass == 0 && e;
         e = YVaresrcNextEntry(object, e))
        if (!listsSound(bileresdxDx(e))) {
            Y_RAISE(YE_XXXX, 1);
            return 0;
        }
    if (!YDataexchClassRec.parent->writefunc(object, id, pass)) return 0;
    if (pass != 0) return 1;
    for (YVaresrcEntry* e = YVaresrcFirstEntry(object); e; e = YVaresrcNextEntry(object, e))
        if (!writeActions(bileresdxDx(e)) || !writeTypes(bileresdxDx(e))) return 0;
    return 1;
}

PK_ID YBileDataexchRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YDataexchClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    void* object = YObjectPeek(id);
    // The entries' counts, from their file form that the varesrc reader has checked.
    uint32_t extra = 0, at = 0;
    const uint8_t* in = YBileCurrentExtra(&extra);
    for (YVaresrcEntry* e = YVaresrcFirstEntry(object); e; e = YVaresrcNextEntry(object, e)) {
        if (!readActions(bileresdxDx(e), YLoad16(in + at + DX_ACTION_COUNT)) ||
            !readTypes(bileresdxDx(e), YLoad16(in + at + DX_TYPE_COUNT)))
            return 0;
        at += YLoad16(in + at);
    }
    return id;
}
