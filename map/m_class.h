// The emulated control classes: per engine class a descriptor with the host's attribute
// names and four hooks, the common attributes every class has, and the class-name table.
#pragma once

#include <cstdint>
#include <span>

#include "pk.h"

// One row of an attribute table: the name (matched without regard to case), the engine
// attribute (0 when the server emulates it), the case number the hooks act on (0 for rows
// with an engine attribute), the datatype a written value is converted to (2: any value, or
// none for actions).
struct native_attr {
    const char* name;
    PK_Attribute attr;
    int own;
    PK_Type type;
};

// Hooks: create gets a new object; get and set get the row's engine attribute and case
// number, the request's index (0 when none) and the value (a set's already converted to
// the row's type, which the hook may change before the engine write); update gets 0.
using native_create_fn = int (*)(PK_ID object);
using native_access_fn = int (*)(PK_ID object, PK_Attribute attr, int own, int index,
                                 PK_Value* value);
using native_update_fn = void (*)(int arg);

struct native_class {
    const char* name; // "ListBox": what the emulated attribute class answers
    uint16_t code;    // engine class code (map_code)
    std::span<const native_attr> attrs;
    native_create_fn create;
    native_access_fn get;
    native_access_fn set;
    native_update_fn update;
};

// The ten descriptors, each defined by its class's module.
extern const native_class native_dialog, native_grpbox, native_stext, native_chkbox, native_radiob,
    native_pushbn, native_imagebn, native_editxt, native_lstbox, native_poptext;

// The common attributes, looked up after the class's own.
std::span<const native_attr> common_attr_table();
// The row named name (name_compare), or null.
const native_attr* native_attr_find(std::span<const native_attr> table, const char* name);
// The descriptor of a class name of the class-name table ("PushButton", "helptext"), or null.
const native_class* native_class_find(const char* name);
// The descriptor of an engine class code; 11 when the class is not emulated.
int native_class_by_code(uint16_t code, const native_class** out);
// The get and set hook of a class whose rows are all engine attributes: 0 for an engine
// attribute, 11 for an own index.
int native_engine_rows(PK_ID object, PK_Attribute attr, int own, int index, PK_Value* value);
// Every class-name table entry's update hook with arg, in table order.
void native_class_hooks(int arg);
