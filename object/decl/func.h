// The `function` class: an application function that rules may call, declared in the
// dialog script (language, kind, result type, up to 8 parameters, callback events, alias).
// Binding to the application's entries: object/decl/funcbind.h.
// Halves: object/decl/func*.cpp, format/print/oprintdef.cpp, format/bile/bilefunc.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "object/core/idvec.h"
#include "object/core/resrc.h"
#include "object/core/thing.h"
#include "pk.h"

// A parameter descriptor.
struct YFuncParam {
    uint16_t size;     // string length (COBOL string parameters)
    uint8_t datatype;  // 47 record, 63 record name still to resolve, 32 object
    uint8_t direction; // bit 0 input, bit 1 output
    PK_ID name;        // the parameter's label
    PK_ID record;      // record object of a record parameter (referenced), the pending path
                       // of a record name still to resolve, else 0
};

constexpr unsigned YFUNC_PARAMS = 8;

// The declaration the parser fills.
struct YFuncDecl {
    const char* alias = nullptr;
    uint8_t language = 1; // 1 default, 2 c, 3 pascal, 4 fortran, 5 cobol, 6 cobol cancel
    uint8_t kind = 1;     // 1 function, 2 callback, 3 canvasfunc, 4 formatfunc,
                          // 5 contentfunc, 6 spinfunc
    uint8_t result = DT_void;
    uint8_t count = 0;
    uint32_t events = 0; // callbacks: bit i-1 for event i
    YFuncParam params[YFUNC_PARAMS] = {};
};

// Flag word: language bits 0-3, record parameters 0x10, kind bits 5-8.
enum : uint32_t {
    YFF_LANGUAGE = 0xF,
    YFF_RECORDS = 0x10,
    YFF_KINDSHIFT = 5,
    YFF_KIND = 0x1E0,
};

struct YFuncPart {
    PK_EntryFunc entry; // bound application entry, null while unbound; all ones: a COBOL
                        // function counted as bound, never called
    uint32_t flags;
    YIdVector rules; // unnamed rules attached to the function
    char* alias;     // owned, or null
    PK_ID simrule;   // the simulation rule (referenced), or 0
    uint8_t result;  // kind 1
    uint8_t count;   // kind 1
    uint32_t events; // kind 2
    YFuncParam params[YFUNC_PARAMS];
};

struct YFuncObject {
    YObjectHeader header;
    YResrcPart resrc;
    YFuncPart func;
};

// The part in the 32-bit image (126 bytes): the bound entry is a presence mark, each
// parameter 12 bytes {size, datatype, direction, name label, record}.
#define YFU_OFF(f) static_cast<uint16_t>(offsetof(YFuncObject, func.f))
// clang-format off
#define YFU_PARAM(k, tag, at)                                                                      \
    {tag ".size", YFU_OFF(params[k].size), at, 2, YFieldKind::Int},                               \
    {tag ".type", YFU_OFF(params[k].datatype), at + 2, 1, YFieldKind::Int},                       \
    {tag ".dir", YFU_OFF(params[k].direction), at + 3, 1, YFieldKind::Int},                       \
    {"plabel", YFU_OFF(params[k].name), at + 4, 4, YFieldKind::Id},                                \
    {"record", YFU_OFF(params[k].record), at + 8, 4, YFieldKind::Id}
// clang-format on
constexpr uint16_t YFUNC_FIELDS = 10 + 5 * YFUNC_PARAMS;
inline constexpr YFieldDesc YFuncFields[YFUNC_FIELDS] = {
    {"entry", YFU_OFF(entry), 0, 4, YFieldKind::Pointer},
    {"flags", YFU_OFF(flags), 4, 4, YFieldKind::Int},
    {"rules", YFU_OFF(rules.data), 8, 4, YFieldKind::Pointer},
    {"rules.cap", YFU_OFF(rules.capacity), 12, 2, YFieldKind::Int},
    {"rules.count", YFU_OFF(rules.count), 14, 2, YFieldKind::Int},
    {"alias", YFU_OFF(alias), 16, 4, YFieldKind::Pointer},
    {"simrule", YFU_OFF(simrule), 20, 4, YFieldKind::Id},
    {"result", YFU_OFF(result), 24, 1, YFieldKind::Int},
    {"argcount", YFU_OFF(count), 25, 1, YFieldKind::Int},
    {"events", YFU_OFF(events), 26, 4, YFieldKind::Int},
    YFU_PARAM(0, "param0", 30),
    YFU_PARAM(1, "param1", 42),
    YFU_PARAM(2, "param2", 54),
    YFU_PARAM(3, "param3", 66),
    YFU_PARAM(4, "param4", 78),
    YFU_PARAM(5, "param5", 90),
    YFU_PARAM(6, "param6", 102),
    YFU_PARAM(7, "param7", 114),
};
#undef YFU_PARAM
#undef YFU_OFF
static_assert(YFieldImageSize(YFuncFields, YFUNC_FIELDS) == 126);

// Stores a declaration; 0 when it is refused (BadType, or a COBOL string parameter without
// a size), the function then keeps what was stored before the refusal was found.
int YFuncSetDecl(PK_ID function, const YFuncDecl* decl);
// The stored declaration (alias not copied); 0 for an object that is no function.
int YFuncGetDecl(PK_ID function, YFuncDecl* decl);

// Class slots of `function`.
int YFuncClassFunc(YMessage* msg);
intptr_t YFuncQuery(void* object, PK_Attribute query, intptr_t arg);
int YFuncAccept(void* object, PK_ID child, int* position, intptr_t arg);
