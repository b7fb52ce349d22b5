// The data-exchange resources `source` and `target` (under the abstract `dataexch`): per
// variant key, the data types and actions that a drag source offers or a drop target
// accepts. Each entry keeps two growable lists in engine memory.
// Halves: object/resources/dataexch*.cpp, wsi/resources/idataexch.*, wsimsw/resources/idata*,
// wsimsw/resources/idrop*, format/print/resprintdx.cpp, format/bile/bileresdx.cpp.
#pragma once

#include <cstdint>

#include "object/resources/varesrc.h"

struct YDataexchEntry {
    YVaresrcEntry head;
    uint16_t typeCount, typeCapacity;
    uint16_t actionCount, actionCapacity;
    uint8_t pad[4];
    YTypedSlot* types; // type enumerations 300..304 or owned strings (clipboard formats)
    uint32_t* actions; // action enumerations 400..402
};

// Appends one value of `.type` or `.action` to the entry of a variant key, making the entry
// when it is missing. 1 when the value was stored; 0 when it was not: memory ran out, or the
// list does not take the value (an internal error of "object/dataexch" on the stack); the
// object is then as it was.
int YDataexchAddValue(PK_ID object, unsigned variant, PK_Attribute attr, const YValue* value);
int YSourceAddValue(PK_ID source, unsigned variant, PK_Attribute attr, const YValue* value);
int YTargetAddValue(PK_ID target, unsigned variant, PK_Attribute attr, const YValue* value);
// The entry of the object's current key (else key 0), or null.
const YDataexchEntry* YDataexchCurrentEntry(PK_ID object);

int YDataexchClassFunc(YMessage* msg);
intptr_t YDataexchQuery(void* object, PK_Attribute query, intptr_t arg);
