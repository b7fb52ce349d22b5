// Datatype and attribute identifiers: the names of value kinds and attributes, and the
// enumeration names.
#pragma once

#include <cstdint>

#include "pk.h"

constexpr unsigned YDATATYPE_ROWS = 62;
constexpr unsigned YATTRIBUTE_ROWS = 664;

// Predefined attributes: YA_<name> is the identifier of the attribute ".<name>".
enum YAttr : uint32_t {
#define YATTR(id, ident, name) YA_##ident = id,
#include "object/attrtab.inc"
#undef YATTR
};

constexpr bool YAttrIsUser(uint32_t attr) {
    return (attr & 0x0FFF0000) != 0;
}

// The name of datatype k (1..62), or null when it has none.
const char* YDatatypeName(unsigned type);
// The name of a predefined attribute (".visible"), or null.
const char* YAttributeName(uint32_t attr);
// Gives the formatter ($lA, $D, $N) and the value-to-text conversion the attribute,
// datatype and enumeration names of these tables.
void YTypesRegisterNames();
