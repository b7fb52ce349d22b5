// Values as the programming interface's callers build them.
#pragma once

#include <cstdint>

#include "pk.h"

inline PK_Value PkInt(int32_t i) {
    PK_Value v{};
    v.type = DT_integer;
    v.v.i = i;
    return v;
}
inline PK_Value PkStr(const char* s) {
    PK_Value v{};
    v.type = DT_string;
    v.v.s = const_cast<char*>(s);
    return v;
}
