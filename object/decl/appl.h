// The `application` class: the program part that serves a dialog's functions, either the
// dialog's own process (a local application) or a partner reached through a network or CICS
// binding (a remote one). Functions hang under applications; activating an application
// delivers its start event and checks that its functions are bound, deactivating it unbinds
// them. Its transport, connection and call results are passed attributes (passattr.h).
// Halves: object/decl/appl*.cpp, format/bile/bileappl.cpp (its records),
// format/print/applprint.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/userdata.h"
#include "pk.h"

// Flags of the application part.
enum : uint32_t {
    YAPF_ACTIVE = 0x1,
    YAPF_LOCAL = 0x2,
    YAPF_BINDLOADER = 0x4, // a loader binds the COBOL functions (`.BindLoader`)
    YAPF_EXTEVENT = 0x8,
};

// The values of the twelve passed attributes, in table order.
struct YApplPassed {
    char* transport;
    char* connect;
    char* exec;
    char* username;
    char* password;
    char* transaction;
    int32_t extended;
    char* abendcode;
    int32_t returncode;
    int32_t luwtoken;
    char* systemname;
    int32_t storagemode;
};

// The block a new application takes from the class defaults.
struct YApplPart {
    uint32_t flags; // YAPF_*
    YApplPassed passed;
    PK_ID label;
    PK_ID parent;
    uint32_t spare[2]; // the last 8 bytes of the block in files, always 0
};

struct YApplObject {
    YObjectHeader header;
    YUserdataPart userdata;
    YApplPart appl;
};

inline YApplPart* YApplPartOf(void* object) {
    return &static_cast<YApplObject*>(object)->appl;
}

// The window-system part: the flag word, a word of the class defaults and the handle of the
// remote connection (0: none; only a network binding sets it).
struct YApplWsi {
    uint32_t flags;
    uint32_t word;
    uintptr_t connection;
};

// What a network or CICS binding would install; none is in this build, so every slot stays
// null: remote applications never become active and method calls fail.
struct YApplHooks {
    int (*activate)(PK_ID application, int on);
    int (*extEvent)(PK_ID application, int on);
    int (*method)(PK_ID application, uint32_t method, int argc, YValue* args, YValue* result);
};
extern YApplHooks YApplHook;

// Switches an application on or off: a local one delivers its start or finish event at
// once; switching off unbinds its functions; an application that ends up active reports
// the functions still unbound (MissingFuncs).
void YApplActivate(PK_ID application, int on);

struct YCreateArgs;
struct YMessage;
struct YStream;
// The class slots.
void* YApplCreate(YCreateArgs* args);
int YApplClassFunc(YMessage* msg);
int YApplPrintId(void* object, unsigned flags, YStream* s, PK_ID rule);
intptr_t YApplQuery(void* object, PK_Attribute query, intptr_t arg);
int YApplAccept(void* object, PK_ID child, int* position, intptr_t arg);
int YApplSetParent(void* object, PK_ID parent, int* position, intptr_t arg);

// The block in the 32-bit image of binary dialog files: the part lists 60 bytes (the strings
// as presence marks), and 8 zero bytes close the 68-byte block.
#define YAP_OFF(f) static_cast<uint16_t>(offsetof(YApplObject, appl.f))
constexpr uint16_t YAPPL_FIELDS = 17;
inline constexpr YFieldDesc YApplFields[YAPPL_FIELDS] = {
    {"flags", YAP_OFF(flags), 0, 4, YFieldKind::Int},
    {"transport", YAP_OFF(passed.transport), 4, 4, YFieldKind::Pointer},
    {"connect", YAP_OFF(passed.connect), 8, 4, YFieldKind::Pointer},
    {"exec", YAP_OFF(passed.exec), 12, 4, YFieldKind::Pointer},
    {"username", YAP_OFF(passed.username), 16, 4, YFieldKind::Pointer},
    {"password", YAP_OFF(passed.password), 20, 4, YFieldKind::Pointer},
    {"transaction", YAP_OFF(passed.transaction), 24, 4, YFieldKind::Pointer},
    {"extended", YAP_OFF(passed.extended), 28, 4, YFieldKind::Int},
    {"abendcode", YAP_OFF(passed.abendcode), 32, 4, YFieldKind::Pointer},
    {"returncode", YAP_OFF(passed.returncode), 36, 4, YFieldKind::Int},
    {"luwtoken", YAP_OFF(passed.luwtoken), 40, 4, YFieldKind::Int},
    {"systemname", YAP_OFF(passed.systemname), 44, 4, YFieldKind::Pointer},
    {"storagemode", YAP_OFF(passed.storagemode), 48, 4, YFieldKind::Int},
    {"label", YAP_OFF(label), 52, 4, YFieldKind::Id},
    {"parent", YAP_OFF(parent), 56, 4, YFieldKind::Id},
    {"spare0", YAP_OFF(spare[0]), 60, 4, YFieldKind::Int},
    {"spare1", YAP_OFF(spare[1]), 64, 4, YFieldKind::Int},
};
#undef YAP_OFF
static_assert(YFieldImageSize(YApplFields, YAPPL_FIELDS) == 68);
