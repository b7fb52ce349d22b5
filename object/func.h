// The `function` class: an application function that rules may call, declared in the
// dialog script (language, kind, result type, up to 8 parameters, callback events, alias).
// This is the declaration side; binding to the application's entries comes with the
// function-binding layer.
#pragma once

#include <cstdint>

#include "object/class.h"
#include "object/idvec.h"
#include "object/resrc.h"
#include "object/thing.h"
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
    void* entry; // bound application entry, null while unbound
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

// Stores a declaration; 0 when it is refused (BadType, or a COBOL string parameter without
// a size), the function then keeps what was stored before the refusal was found.
int YFuncSetDecl(PK_ID function, const YFuncDecl* decl);
// The stored declaration (alias not copied); 0 for an object that is no function.
int YFuncGetDecl(PK_ID function, YFuncDecl* decl);

// Class slots of `function`.
int YFuncClassFunc(YMessage* msg);
intptr_t YFuncQuery(void* object, PK_Attribute query, intptr_t arg);
int YFuncAccept(void* object, PK_ID child, int* position, intptr_t arg);
