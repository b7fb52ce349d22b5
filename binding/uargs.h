// Values as the programming interface passes them (PK_Value) and as the engine holds them
// (YValue): copies field by field (the packed 32-bit record has an unaligned payload).
#pragma once

#include <cstring>

#include "file/value.h"
#include "pk.h"

constexpr int YAPI_MAXARGS = 8;

inline YValue YApiValueIn(const PK_Value& from) {
    YValue to;
    to.flags = from.flags;
    to.type = from.type;
    std::memcpy(&to.v, &from.v, sizeof to.v);
    return to;
}

inline PK_Value YApiValueOut(const YValue& from) {
    PK_Value to{};
    to.flags = from.flags;
    to.type = from.type;
    std::memcpy(&to.v, &from.v, sizeof to.v);
    return to;
}
static_assert(sizeof(PK_Payload) == sizeof(YPayload));
