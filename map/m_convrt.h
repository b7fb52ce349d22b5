// Values inside the mapping layer: the request's map_value (none, string or integer), the
// engine's PK_Value built from parts, and the conversions between the two.
#pragma once

#include <cstdint>

#include "pk.h"

enum map_kind : int32_t { MAP_NONE = 0, MAP_STRING = 1, MAP_INT = 2 };

struct map_value {
    int32_t kind = MAP_NONE;
    int32_t integer = 0;
    const char* string = nullptr; // a MAP_STRING's text (never null then)
};

inline map_value map_int(int32_t i) {
    return {MAP_INT, i, nullptr};
}
inline map_value map_string(const char* s) {
    return {MAP_STRING, 0, s};
}

inline PK_Value pk_void() {
    PK_Value v{};
    v.type = DT_void;
    return v;
}
inline PK_Value pk_int(int32_t i, PK_Type type = DT_integer) {
    PK_Value v{};
    v.type = type;
    v.v.i = i;
    return v;
}
inline PK_Value pk_bool(bool b) {
    return pk_int(b ? 1 : 0, DT_boolean);
}
inline PK_Value pk_string(const char* s) {
    PK_Value v{};
    v.type = DT_string;
    v.v.s = const_cast<char*>(s);
    return v;
}
inline PK_Value pk_object(PK_ID id, PK_Type type = 33) {
    PK_Value v{};
    v.type = type;
    v.v.id = id;
    return v;
}

// The engine value as the host sees it: integers (datatypes 3, 4, 6, 9 to 13), strings, and
// objects (32 to 42) as their paths; anything else is no value.
int value_to_wire(const PK_Value& value, map_value* out);
// The host's value converted to the engine datatype type.
int value_from_wire(PK_Type type, const map_value& value, PK_Value* out);
// An argument of RULE or FUNC: a string, an integer, anything else void.
PK_Value value_argument(const map_value& value);
// The count arguments of a RULE or FUNC converted into values (room for 8); false when the
// count is outside 0..8.
bool value_arguments(int count, const map_value* args, PK_Value* values);
