// Resources with variants in binary dialog files. The entries of a colour, font, cursor, tile,
// accelerator, format or data-exchange resource follow its image inside the image record, each
// in its file form (bileresent.cpp), in rising keys; the image's total size counts the image
// and those bytes. A message keeps no variants; its parameters follow the image instead, 8
// bytes each {datatype, label}. The reader takes the entries only when they fill exactly the
// bytes the total gives them, their number is the image's, their keys rise and each is sound
// for its class; it then stores them in the class's own form. The writer refuses a resource
// whose entries its reader would refuse (a format procedure still pending, a message with
// variants), so that a file is never written that cannot be read back.
#include "file/alloc.h"
#include "file/error.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "format/bile/bileres_int.h"
#include "object/core/slot.h"
#include "object/resources/message.h"

namespace {
using namespace ybileres;

constexpr const char* kModule = "object/oread";
constexpr uint32_t kBileresMaxTotal = 0xFFFF;

YVaresrcPart* varesrcOf(void* object) {
    return &static_cast<YVaresrcObject*>(object)->varesrc;
}
YMessagePart* messageOf(void* object) {
    return &static_cast<YMessageObject*>(object)->message;
}
bool isMessage(const YClassRecord* cls) {
    return YClassDerives(cls, &YMessageClassRec);
}

// Walks `count` file entries that must fill `bytes` exactly: each at least a header and within
// the bytes, keys rising below YVARIANT_NONE, each sound for the kind. *stored: the bytes they
// take in the class's own form.
bool bileresWalk(const uint8_t* in, uint32_t bytes, unsigned count, const EntryKind* kind,
                 uint32_t* stored) {
    uint32_t at = 0;
    long key = -1;
    *stored = 0;
    for (unsigned k = 0; k < count; ++k) {
        if (bytes - at < YENTRY_HEADER) return false;
        const unsigned size = YLoad16(in + at), entryKey = YLoad16(in + at + 2);
        if (size < YENTRY_HEADER || size > bytes - at || static_cast<long>(entryKey) <= key ||
            entryKey >= YVARIANT_NONE)
            return false;
        const unsigned host = kind->check(in + at, size);
        if (!host || *stored + host > kBileresMaxTotal) return false;
        *stored += host;
        at += size;
        key = entryKey;
    }
    return at == bytes;
}

// --- writing ---------------------------------------------------------------------------------

// The entries in their file form (into out unless null); their length. *ok false when one
// cannot be carried or they do not fit a 16-bit total.
uint32_t entriesOut(void* object, const EntryKind* kind, uint8_t* out, bool* ok) {
    uint32_t at = 0;
    for (YVaresrcEntry* e = YVaresrcFirstEntry(object); e; e = YVaresrcNextEntry(object, e)) {
        const unsigned size = kind ? kind->fileSize(e) : 0;
        if (!size || at + size > kBileresMaxTotal) {
            *ok = false;
            return 0;
        }
        if (out) {
            YStore16(out + at, size);
            YStore16(out + at + 2, YEntryKey(e));
            kind->encode(e, out + at);
        }
        at += size;
    }
    return at;
}

// A message's parameters (into out unless null); their length.
uint32_t paramsOut(void* object, uint8_t* out) {
    if (!isMessage(YHeader(object)->cls)) return 0;
    const YMessagePart* m = messageOf(object);
    for (unsigned k = 0; out && k < m->count; ++k) {
        YStore32(out + YMESSAGE_PARAM_IMAGE * k, m->params[k].datatype);
        YStore32(out + YMESSAGE_PARAM_IMAGE * k + 4, m->params[k].label);
    }
    return YMESSAGE_PARAM_IMAGE * m->count;
}

bool paramsSound(void* object) {
    if (!isMessage(YHeader(object)->cls)) return true;
    const YMessagePart* m = messageOf(object);
    if (m->count > YMESSAGE_PARAMS_MAX || (m->count && !m->params)) return false;
    for (unsigned k = 0; k < m->count; ++k)
        if (m->params[k].datatype <= DT_void || m->params[k].datatype > 0xFF) return false;
    return true;
}

// Whether the reader will take what the writer makes of the object.
bool writable(void* object) {
    const YClassRecord* cls = YHeader(object)->cls;
    const EntryKind* kind = kindOf(cls);
    bool ok = kind != nullptr;
    const uint32_t bytes = entriesOut(object, kind, nullptr, &ok);
    if (!ok || YBileImageSize(cls) + bytes > kBileresMaxTotal || !paramsSound(object)) return false;
    auto* out = static_cast<uint8_t*>(YMemAlloc(bytes + 1));
    if (!out) return false;
    entriesOut(object, kind, out, &ok);
    uint32_t stored = 0;
    ok = bileresWalk(out, bytes, varesrcOf(object)->entryCount, kind, &stored);
    YMemFree(out);
    return ok;
}

// --- reading ---------------------------------------------------------------------------------

// Stores checked file entries in a new buffer of `stored` bytes; null without memory.
uint8_t* bileresBuild(const uint8_t* in, unsigned count, const EntryKind* kind, uint32_t stored) {
    auto* buffer = static_cast<uint8_t*>(YMemAlloc(stored));
    if (!buffer) return nullptr;
    for (uint32_t k = 0, at = 0, to = 0; k < count; ++k) {
        const unsigned size = YLoad16(in + at), host = kind->check(in + at, size);
        auto* e = reinterpret_cast<YVaresrcEntry*>(buffer + to);
        YEntryPut16(e, 0, host);
        YEntryPut16(e, 2, YLoad16(in + at + 2));
        kind->decode(in + at, size, e);
        at += size;
        to += host;
    }
    return buffer;
}

} // namespace

uint32_t YBileVaresrcExtra(const void* object, uint8_t* image) {
    void* o = const_cast<void*>(object);
    const YClassRecord* cls = YHeader(o)->cls;
    const uint32_t base = YBileImageSize(cls);
    bool ok = true;
    const uint32_t bytes = entriesOut(o, kindOf(cls), image ? image + base : nullptr, &ok);
    if (image) {
        const uint32_t part = YBileImageSize(&YResrcClassRec);
        YStore16(image + part + YVaresrcFields[0].fileOffset, base + bytes);
        if (isMessage(cls))
            YStore32(image + YBileImageSize(&YVaresrcClassRec) + YMessageFields[0].fileOffset,
                     messageOf(o)->count != 0);
    }
    return bytes + paramsOut(o, image ? image + base + bytes : nullptr);
}

int YBileVaresrcWrite(void* object, PK_ID id, int pass) {
    if (pass == 0 && !writable(object)) {
        Y_RAISE(YE_XXXX, 1);
        return 0;
    }
    return YVaresrcClassRec.parent->writefunc(object, id, pass);
}

PK_ID YBileVaresrcRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YVaresrcClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YVaresrcPart* p = varesrcOf(YObjectPeek(id));
    const uint8_t* image = YBileCurrentImage();
    const uint32_t total = YBileImageValue(cls, image, "entries.total");
    const uint32_t count = YBileImageValue(cls, image, "entries.count");
    const uint32_t mark = YBileImageValue(cls, image, "entries");
    *p = YVaresrcPart{static_cast<uint16_t>(cls->instanceSize), 0, nullptr};
    const uint32_t base = YBileImageSize(cls);
    uint32_t extra = 0, stored = 0;
    const uint8_t* in = YBileCurrentExtra(&extra);
    const EntryKind* kind = kindOf(cls);
    // A message's parameters follow its entries; nothing else may.
    if (!kind || total < base || total - base > extra ||
        (!isMessage(cls) && total - base != extra) || mark != (count != 0) ||
        !bileresWalk(in, total - base, count, kind, &stored) ||
        cls->instanceSize + stored > kBileresMaxTotal)
        return YBileCorrupt(__LINE__);
    if (!count) return id;
    uint8_t* buffer = bileresBuild(in, count, kind, stored);
    if (!buffer) return 0;
    *p = YVaresrcPart{static_cast<uint16_t>(cls->instanceSize + stored),
                      static_cast<uint16_t>(count), buffer};
    if (kind->note)
        for (YVaresrcEntry* e = YVaresrcFirstEntry(YObjectPeek(id)); e;
             e = YVaresrcNextEntry(YObjectPeek(id), e))
            kind->note(e);
    return id;
}

PK_ID YBileMessageRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YMessageClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    const uint8_t* image = YBileCurrentImage();
    const uint32_t count = YBileImageValue(cls, image, "params.count");
    const uint32_t mark = YBileImageValue(cls, image, "params");
    // Behind the entries, which the varesrc reader has checked.
    const uint32_t at = YBileImageValue(cls, image, "entries.total") - YBileImageSize(cls);
    uint32_t extra = 0;
    const uint8_t* in = YBileCurrentExtra(&extra) + at;
    if (count > YMESSAGE_PARAMS_MAX || mark != (count != 0) ||
        extra - at != YMESSAGE_PARAM_IMAGE * count)
        return YBileCorrupt(__LINE__);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t datatype = YLoad32(in + YMESSAGE_PARAM_IMAGE * k);
        const PK_ID label = YBileRebase(YLoad32(in + YMESSAGE_PARAM_IMAGE * k + 4));
        if (datatype <= DT_void || datatype > 0xFF ||
            (label && YIdModuleBits(label) != YIdModuleBits(id)))
            return YBileCorrupt(__LINE__);
    }
    if (!count) return id;
    auto* list = static_cast<YMessageParam*>(YMemAlloc(sizeof(YMessageParam) * count));
    if (!list) return 0;
    for (uint32_t k = 0; k < count; ++k) {
        list[k].datatype = YLoad32(in + YMESSAGE_PARAM_IMAGE * k);
        list[k].label = YBileRebase(YLoad32(in + YMESSAGE_PARAM_IMAGE * k + 4));
        if (list[k].label) YBileNoteLabel(list[k].label, true);
    }
    YMessagePart* m = messageOf(YObjectPeek(id));
    *m = YMessagePart{list, static_cast<uint16_t>(count), static_cast<uint16_t>(count)};
    return id;
}

void YBileMessageDrop(void* object) {
    YBileParentDrop(YMessageClassRec, object);
    YMessagePart* m = messageOf(object);
    for (unsigned k = 0; k < m->count; ++k) m->params[k].label = 0;
}
