// The `defmodule` class: the definition of a module inside a dialog or module. It carries the
// module's label and file names and owns at most one child, the `module` object that
// implements it; the imports of one name share it and find the module through it.
// Halves: object/core/defmod.cpp, format/bile/bileimport.cpp (its record),
// format/print/oprintimp.cpp.
#pragma once

#include <cstdint>

#include "object/core/idvec.h"
#include "object/core/thing.h"
#include "pk.h"

enum : uint32_t {
    YDMF_STATIC = 0x1,
};

struct YDefmodPart {
    PK_ID label;              // in the own module
    PK_ID parent;             // the object under which the definition hangs
    PK_ID child;              // the implementing `module` object (referenced), 0 when none
    PK_ID masterImport;       // the import that created the definition
    PK_ID connection;         // `.application`, referenced
    YIdVector imports;        // the imports sharing the definition; `.ResetLink` goes to each
    uint32_t count;           // imports connected (states 4, 5) that loaded without force
    uint32_t flags;           // YDMF_*
    char* interfaceName;      // owned copy, or null
    char* implementationName; // owned copy, or null
};

struct YDefmodObject {
    YObjectHeader header;
    YDefmodPart defmod;
};

inline YDefmodPart* YDefmodPartOf(void* object) {
    return &static_cast<YDefmodObject*>(object)->defmod;
}

struct YCreateArgs;
struct YMessage;
struct YStream;
// The class slots. With PK_GLOBAL_MODULES set, a definition asked for inside a nested object
// is made at dialog level.
void* YDefmodCreate(YCreateArgs* args);
int YDefmodClassFunc(YMessage* msg);
int YDefmodPrintId(void* object, unsigned flags, YStream* s, PK_ID rule);
intptr_t YDefmodQuery(void* object, PK_Attribute query, intptr_t arg);
int YDefmodAccept(void* parent, PK_ID child, int* position, intptr_t arg);
// Gives the definition its own copies of the two file names (null for none), freeing those it
// had; 0 when a copy cannot be made (nothing changed).
int YDefmodSetNames(PK_ID definition, const char* interfaceName, const char* implementationName);

// The definition part in the 32-bit image of binary dialog files (44 bytes; with the header
// a definition's image is 68 bytes).
#define YDM_OFF(f) static_cast<uint16_t>(offsetof(YDefmodObject, defmod.f))
constexpr uint16_t YDEFMOD_FIELDS = 12;
inline constexpr YFieldDesc YDefmodFields[YDEFMOD_FIELDS] = {
    {"label", YDM_OFF(label), 0, 4, YFieldKind::Id},
    {"parent", YDM_OFF(parent), 4, 4, YFieldKind::Id},
    {"implementation", YDM_OFF(child), 8, 4, YFieldKind::Id},
    {"masterimport", YDM_OFF(masterImport), 12, 4, YFieldKind::Id},
    {"connection", YDM_OFF(connection), 16, 4, YFieldKind::Id},
    {"imports", YDM_OFF(imports.data), 20, 4, YFieldKind::Pointer},
    {"imports.cap", YDM_OFF(imports.capacity), 24, 2, YFieldKind::Int},
    {"imports.count", YDM_OFF(imports.count), 26, 2, YFieldKind::Int},
    {"count", YDM_OFF(count), 28, 4, YFieldKind::Int},
    {"flags", YDM_OFF(flags), 32, 4, YFieldKind::Int},
    {"interfacename", YDM_OFF(interfaceName), 36, 4, YFieldKind::Pointer},
    {"implementationname", YDM_OFF(implementationName), 40, 4, YFieldKind::Pointer},
};
#undef YDM_OFF
static_assert(YFieldImageSize(YThingFields, YTHING_FIELDS) +
                  YFieldImageSize(YDefmodFields, YDEFMOD_FIELDS) ==
              68);
