// The packed byte form of event records: byte 0 the type, byte 1 the length, fields
// little-endian at fixed offsets. Pointer fields are copied in their native width.
#include <cstring>

#include "file/lebytes.h"
#include "rule/event/evqueue.h"

namespace {
constexpr unsigned kPtr = sizeof(void*);

// memcpy stores the pointer at an unaligned offset such as 38, which a direct pointer store could
// not rely on.
void storePtr(uint8_t* p, const void* pointer) {
    std::memcpy(p, &pointer, kPtr);
}

void* loadPtr(const uint8_t* p) {
    void* pointer = nullptr;
    std::memcpy(&pointer, p, kPtr);
    return pointer;
}

void storeI16(uint8_t* p, int16_t v) {
    // The signed value is stored as its 16-bit pattern: -1 is stored as 0xFFFF and loadI16 reads
    // it back as -1.
    YStore16(p, static_cast<uint16_t>(v));
}

int16_t loadI16(const uint8_t* p) {
    return static_cast<int16_t>(YLoad16(p));
}

// A value: u32 flags, 8-bit datatype, payload in a pointer's width.
void evpackStoreValue(uint8_t* p, const YValue& v) {
    // The flags take bytes 0-3, the type byte 4 and the payload starts at byte 5, so on a 64-bit
    // build the payload fills bytes 5-12.
    YStore32(p, v.flags);
    p[4] = static_cast<uint8_t>(v.type);
    std::memcpy(p + 5, &v.v, kPtr);
}

void loadValue(const uint8_t* p, YValue* v) {
    v->flags = YLoad32(p);
    v->type = p[4];
    std::memcpy(&v->v, p + 5, kPtr);
}

void packObject(const YEventRecord* r, uint8_t* b) {
    YStore32(b + 2, r->bits);
    YStore32(b + 6, r->id);
    YStore32(b + 10, r->accel);
    YStore16(b + 14, r->word14);
    storeI16(b + 16, r->i);
    storeI16(b + 18, r->j);
    storeI16(b + 20, r->x);
    storeI16(b + 22, r->y);
    storeI16(b + 24, r->extra[0]);
    storeI16(b + 26, r->extra[1]);
    YStore32(b + 28, r->value);
    YStore16(b + 32, r->del);
    // Bytes 35-37 are not written and stay zero from the memset in YEventPack.
    b[34] = r->modifiers;
    storePtr(b + 38, r->block);
}

void unpackObject(const uint8_t* b, YEventRecord* r) {
    r->bits = YLoad32(b + 2);
    r->id = YLoad32(b + 6);
    r->accel = YLoad32(b + 10);
    r->word14 = YLoad16(b + 14);
    r->i = loadI16(b + 16);
    r->j = loadI16(b + 18);
    r->x = loadI16(b + 20);
    r->y = loadI16(b + 22);
    r->extra[0] = loadI16(b + 24);
    r->extra[1] = loadI16(b + 26);
    r->value = YLoad32(b + 28);
    r->del = YLoad16(b + 32);
    r->modifiers = b[34];
    r->block = loadPtr(b + 38);
}

void packExternal(const YEventRecord* r, uint8_t* b) {
    b[2] = r->argc;
    YStore32(b + 3, r->id);
    evpackStoreValue(b + 7, r->event);
    // Every argument slot is written whatever argc is: argument k starts at 7 +
    // (k+1)*YEV_VALUE_LEN, right after the event value at 7.
    for (int k = 0; k < YEXT_MAXARGS; ++k)
        evpackStoreValue(b + 7 + (k + 1) * YEV_VALUE_LEN, r->args[k]);
}

void unpackExternal(const uint8_t* b, YEventRecord* r) {
    r->argc = b[2];
    r->id = YLoad32(b + 3);
    loadValue(b + 7, &r->event);
    for (int k = 0; k < YEXT_MAXARGS; ++k) loadValue(b + 7 + (k + 1) * YEV_VALUE_LEN, &r->args[k]);
}
} // namespace

YEventRecord YEventTemplate() {
    YEventRecord r;
    // -1 marks the position and extra fields as unset; every other field keeps its default.
    r.x = r.y = r.extra[0] = r.extra[1] = -1;
    return r;
}

unsigned YEventLength(uint8_t type) {
    switch (type) {
    case YEV_OBJECT: return YEV_OBJECT_LEN;
    case YEV_CHANGED: return YEV_CHANGED_LEN;
    case YEV_EXTERNAL: return YEV_EXTERNAL_LEN;
    case YEV_DELETE: return YEV_DELETE_LEN;
    // 0 means the type has no packed form, and YEventPack then writes nothing.
    default: return 0;
    }
}

unsigned YEventPack(const YEventRecord* r, uint8_t* b) {
    unsigned length = YEventLength(r->type);
    if (!length) return 0;
    // Zeroing first means gaps and fields a type does not use read back as zero.
    std::memset(b, 0, length);
    b[0] = r->type;
    b[1] = static_cast<uint8_t>(length);
    switch (r->type) {
    case YEV_OBJECT: packObject(r, b); break;
    case YEV_CHANGED:
        YStore32(b + 2, r->id);
        YStore32(b + 6, r->attribute);
        break;
    case YEV_EXTERNAL: packExternal(r, b); break;
    // YEV_DELETE is the only remaining type with a length, and it carries just the id.
    default: YStore32(b + 2, r->id); break;
    }
    return length;
}

void YEventUnpack(const uint8_t* b, YEventRecord* r) {
    *r = YEventRecord{};
    r->type = b[0];
    // The length comes from byte 1 as stored, so a record whose byte 0 alone was set to cancelled
    // keeps its length and only its type and length.
    r->length = b[1];
    switch (r->type) {
    case YEV_OBJECT: unpackObject(b, r); break;
    case YEV_CHANGED:
        r->id = YLoad32(b + 2);
        r->attribute = YLoad32(b + 6);
        break;
    case YEV_EXTERNAL: unpackExternal(b, r); break;
    case YEV_DELETE: r->id = YLoad32(b + 2); break;
    default: break;
    }
}
