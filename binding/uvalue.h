// Shared parts of the value calls: the run-state rule of the calls that may run inside the
// window system's message loop, the interface string arena that returned strings live in,
// and the conversion of values between the interface's and the engine's form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/value.h"
#include "pk.h"

enum : unsigned {
    YAPI_TEXTLANG0 = 0x1,   // get: a text comes out as its string in language 0
    YAPI_TEXTCUR = 0x2,     // get: ... in the current language; set: queue the change event
    YAPI_TRANSLATE = 0x4,   // set: a module text's string is replaced by its translation
    YAPI_KEEPSTRINGS = 0x8, // get: strings handed out before stay valid; "+w": admitted
};

// The interface string arena: a string handed out stays valid until the next hand-out
// after YApiStringsPending.
void YApiStringsPending(unsigned options); // sets the release-pending flag unless 0x8
// A copy of the string in the arena, converted to the interface code page; a null string
// answers "". Null when memory runs out or the conversion fails.
char* YApiHandOut(const char* string);
// A copy in an arena of its own (created on first use), converted to the interface code
// page. Null on failure.
char* YApiCopyTo(struct YArena** arena, const char* string);
// The input string converted from the interface code page into the scratch arena (the
// caller marks and releases it); the string itself when no code page is set. Null when the
// conversion fails.
const char* YApiTakeString(const char* string);

inline YValue YApiFromPK(const PK_Value& in) {
    YValue out;
    out.flags = in.flags;
    out.type = in.type;
    out.v.p = in.v.p;
    return out;
}
inline void YApiToPK(const YValue& in, PK_Value* out) {
    out->flags = in.flags;
    out->type = in.type;
    out->v.p = in.v.p;
}

// A set through the object store with the caller's value (strings through the interface code
// page; option 0x2 queues the attribute-changed event), its changed bit given back; and a get
// whose value goes to the caller (void after a failure; strings handed out). 1 or 0.
int YApiSetValueFrom(PK_ID object, PK_Attribute attr, const YValue& index, PK_Value* value,
                     unsigned options);
int YApiGetValueInto(PK_ID object, PK_Attribute attr, const YValue& index, PK_Value* value,
                     unsigned options);

// The value behind a text (option 0x1 or 0x2) as a string.
void YApiTextToString(YValue* value, unsigned options);

// The bytes of `count` items of `itemSize` bytes; false for a negative count, a count above
// 65535 (no index range is longer) or a product that does not fit.
bool YApiItemBytes(int64_t count, size_t itemSize, size_t* bytes);
// A predefined attribute number or a user attribute (label of a module).
bool YApiAttrKnown(PK_Attribute attr);
