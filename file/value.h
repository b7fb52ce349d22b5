// The engine's typed value: a datatype code and a payload. Error arguments, message values,
// rule constants and event arguments all travel in this form. Strings (DT_string) are owned
// by whoever holds the value.
#pragma once

#include <cstring>

#include "pk.h"

struct YIndex {
    int16_t first;
    int16_t second;
};

// The payload of a value: wide enough for a pointer on every build. The 4-byte payload of
// files and wire formats is written field by field.
// The pointer comes first: `YPayload{}` clears the first member only, and it must clear the
// whole payload.
union YPayload {
    void* p;
    int32_t i;
    uint32_t u;
    char* s;
    PK_ID id;
    YIndex idx;
};
static_assert(sizeof(YPayload) == sizeof(void*));

struct YValue {
    uint32_t flags = 0; // bit 0 inherited, bit 1 changed by the last set
    PK_Type type = DT_void;
    YPayload v{};
};

// The stored form of a value inside an object: datatype and payload, without flags.
struct YTypedSlot {
    PK_Type type = DT_void;
    YPayload v{};
};

// Datatypes that only occur inside the engine.
enum : PK_Type {
    DT_pending = 63,  // unresolved label reference: a pending label path handle
    DT_deferred = 64, // deferred reference, handled by the deferred-reference hooks
};

enum : uint32_t {
    YV_INHERITED = 0x1,
    YV_CHANGED = 0x2,
};

inline bool YTypeIsObject(unsigned type) {
    return type >= DT_instance && type <= DT_lastobject;
}

// Whether two payloads of one datatype are equal: strings by text (null as ""), pointers
// and deferred references by address, indexes by both words, the others by their word.
inline bool YPayloadEqual(PK_Type type, const YPayload& a, const YPayload& b) {
    switch (type) {
    case DT_void: return true;
    case DT_string: return std::strcmp(a.s ? a.s : "", b.s ? b.s : "") == 0;
    case DT_pointer:
    case DT_deferred: return a.p == b.p;
    case DT_index: return a.idx.first == b.idx.first && a.idx.second == b.idx.second;
    default: return a.i == b.i;
    }
}

inline YValue YValueInt(int32_t i, PK_Type type = DT_integer) {
    YValue val;
    val.type = type;
    val.v.i = i;
    return val;
}

inline YValue YValueId(PK_ID id, PK_Type type = DT_instance) {
    YValue val;
    val.type = type;
    val.v.id = id;
    return val;
}

// Sets the datatype and a 32-bit payload (the rest of the payload cleared); the flags stay.
// Answers 1, so that a lookup can return it.
inline int YValueSetWord(YValue* out, PK_Type type, uint32_t word) {
    out->type = type;
    out->v = YPayload{};
    out->v.u = word;
    return 1;
}

inline YValue YValueStr(const char* s) {
    YValue val;
    val.type = DT_string;
    val.v.s = const_cast<char*>(s);
    return val;
}
