// The part that every resource object (texts, formats, colours ...) has after the object
// header: where a named resource hangs in the tree, and its name. The abstract class `resrc`
// creates named resources under their parent and answers what its subclasses leave.
// Halves: object/core/resrc*.cpp, wsi/resources/istandin.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "object/core/thing.h"
#include "pk.h"

struct YResrcPart {
    PK_ID parent; // 0 for an unnamed resource
    PK_ID label;  // 0 for an unnamed resource
};

struct YResrcObject {
    YObjectHeader header;
    YResrcPart resrc;
};

// The part in the 32-bit image (8 bytes). Memory offsets are offsets in the object record;
// image offsets count from the start of the part.
constexpr uint16_t YRESRC_FIELDS = 2;
inline constexpr YFieldDesc YResrcFields[YRESRC_FIELDS] = {
    {"parent", offsetof(YResrcObject, resrc.parent), 0, 4, YFieldKind::Id},
    {"label", offsetof(YResrcObject, resrc.label), 4, 4, YFieldKind::Id},
};
static_assert(YFieldImageSize(YResrcFields, YRESRC_FIELDS) == 8);

// Class slots of `resrc`.
void* YResrcCreate(YCreateArgs* args);
int YResrcClassFunc(YMessage* msg);
intptr_t YResrcQuery(void* object, PK_Attribute query, intptr_t arg);
int YResrcPrintId(void* object, unsigned flags, YStream* s, PK_ID rule);
int YResrcSetParent(void* object, PK_ID parent, int* position, intptr_t arg);
