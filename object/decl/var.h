// The `variable` class: a named, typed value of a dialog or module that rules read and
// write through `.value`. The declared datatype, fixed by the dialog script, decides which
// values a variable takes; `anyvalue` takes every value.
// Halves: object/decl/var*.cpp, format/print/oprintdef.cpp, format/bile/bilevar.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/value.h"
#include "object/core/class.h"
#include "object/core/idvec.h"
#include "object/core/resrc.h"
#include "object/core/thing.h"
#include "pk.h"

// Declaration flags.
enum : uint32_t {
    YVF_CONFIG = 0x1,   // `.configurable`
    YVF_CONSTANT = 0x2, // not set while its module runs
};

// The declaration the parser hands over.
struct YVariableDecl {
    PK_Type datatype;
    uint32_t flags; // YVF_CONFIG, YVF_CONSTANT
};

struct YVariablePart {
    uint32_t flags;
    PK_Type declared; // DT_anyvalue takes every value
    YTypedSlot value; // DT_void: not set; a string is owned, a reference counted
    YIdVector rules;  // the rules that use the variable
    PK_ID held;       // an object held as child (referenced), or 0
};

struct YVariableObject {
    YObjectHeader header;
    YResrcPart resrc;
    YVariablePart var;
};

// The part in the 32-bit image (22 bytes): a string value is a presence mark there.
#define YVA_OFF(f) static_cast<uint16_t>(offsetof(YVariableObject, var.f))
constexpr uint16_t YVARIABLE_FIELDS = 8;
inline constexpr YFieldDesc YVariableFields[YVARIABLE_FIELDS] = {
    {"flags", YVA_OFF(flags), 0, 4, YFieldKind::Int},
    {"declared", YVA_OFF(declared), 4, 1, YFieldKind::Int},
    {"value.type", YVA_OFF(value.type), 5, 1, YFieldKind::Int},
    {"value", YVA_OFF(value.v), 6, 4, YFieldKind::Int},
    {"rules", YVA_OFF(rules.data), 10, 4, YFieldKind::Pointer},
    {"rules.cap", YVA_OFF(rules.capacity), 14, 2, YFieldKind::Int},
    {"rules.count", YVA_OFF(rules.count), 16, 2, YFieldKind::Int},
    {"held", YVA_OFF(held), 18, 4, YFieldKind::Id},
};
#undef YVA_OFF
static_assert(YFieldImageSize(YVariableFields, YVARIABLE_FIELDS) == 22);

// Sets the declared datatype and the two declaration flags; 1.
int YVariableSetDecl(PK_ID variable, const YVariableDecl* decl);

// Class slots of `variable`.
int YVariableClassFunc(YMessage* msg);
intptr_t YVariableQuery(void* object, PK_Attribute query, intptr_t arg);
int YVariableAccept(void* object, PK_ID child, int* position, intptr_t arg);
void* YVariableRules(void* object);
