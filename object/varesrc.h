// Resources with variants, as far as typed assignment needs them: a `format` keeps its
// default variant (number 0), a format string and a counted reference to a format procedure.
#pragma once

#include <cstdint>

#include "object/resrc.h"
#include "object/thing.h"
#include "object/value.h"
#include "pk.h"

struct YVaresrcEntry {
    uint16_t length;      // bytes of the entry
    uint16_t variant;     // variant number, 0 = the default
    char* format;         // format string (owned), or null
    YTypedSlot procedure; // format procedure: a reference held for the format, or void
};

struct YFormatObject {
    YObjectHeader header;
    YResrcPart resrc;
    uint16_t variantCount;
    YVaresrcEntry entry;
};

// Class slots of `format`.
int YFormatClassFunc(YMessage* msg);
intptr_t YFormatQuery(void* object, PK_Attribute query, intptr_t arg);

// Stores the format string (copied) and the procedure (null: none) of a variant; `locked`
// is the format's record when the caller holds it locked. 0 after an error, nothing changed.
int YFormatSetVariant(PK_ID format, void* locked, unsigned variant, const char* string,
                      const YValue* procedure);

// The entry whose variant number is key1, else key2 (0xFFFF skips a key); null when none.
const YVaresrcEntry* YVaresrcFindEntry(PK_ID object, unsigned key1, unsigned key2);
