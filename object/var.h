// The `variable` class: a named, typed value of a dialog or module that rules read and
// write through `.value`. The declared datatype, fixed by the dialog script, decides which
// values a variable takes; `anyvalue` takes every value.
#pragma once

#include <cstdint>

#include "object/class.h"
#include "object/idvec.h"
#include "object/resrc.h"
#include "object/thing.h"
#include "object/value.h"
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

// Sets the declared datatype and the two declaration flags; 1.
int YVariableSetDecl(PK_ID variable, const YVariableDecl* decl);

// Class slots of `variable`.
int YVariableClassFunc(YMessage* msg);
intptr_t YVariableQuery(void* object, PK_Attribute query, intptr_t arg);
int YVariableAccept(void* object, PK_ID child, int* position, intptr_t arg);
