// Datatype and attribute identifiers: the names of value kinds and attributes, and the
// enumeration names.
#pragma once

#include <cstdint>

#include "pk.h"

constexpr unsigned YDATATYPE_ROWS = 62;

// The object-reference datatypes, each named DT_<its name in the datatype table>. 32 (the
// generic reference, DT_instance) and 40 (DT_text) are named in pk.h. 32 and 33 share the
// name "object"; DT_object is 33, the datatype of the class `object` and of the classes
// below it that give none of their own.
enum : PK_Type {
    DT_object = 33,
    DT_color = 34,
    DT_cursor = 35,
    DT_font = 36,
    DT_tile = 37,
    DT_variable = 38,
    DT_function = 39,
    DT_rule = 41,
    DT_accelerator = 42,
    DT_timer = 43,
    DT_thisevent = 44,
    DT_setup = 45,
    DT_application = 46,
    DT_record = 47,
    DT_format = 48,
    DT_external = 49,
    DT_link = 50,
    DT_import = 51,
    DT_module = 52,
    DT_defmodule = 53,
    DT_database = 54,
    DT_dbcursor = 55,
    DT_source = 56,
    DT_target = 57,
    DT_clipboard = 58,
    DT_form = 59,
    DT_message = 60,
    DT_control = 61,
};
constexpr unsigned YATTRIBUTE_ROWS = 664;

// Predefined attributes: YA_<name> is the identifier of the attribute ".<name>".
enum YAttr : uint32_t {
#define YATTR(id, ident, name) YA_##ident = id,
#include "object/core/attrtab.inc"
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
// datatype and enumeration names of these tables, and the text-to-value conversion the
// lookup of a name among them and the class names.
void YTypesRegisterNames();
