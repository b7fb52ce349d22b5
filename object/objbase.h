// The abstract class `object`, base of every visible object: the part after `inherit` with
// its flag word, colours, font, cursor, help texts and the parent in the tree. For now the
// class keeps the parent and its class defaults; the attributes come with the visible
// classes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/class.h"
#include "object/inherit.h"
#include "pk.h"

struct YObjectPart {
    uint32_t flags;
    PK_ID fgc, bgc, font, cursor;
    PK_ID help, statusHelp; // text objects
    PK_ID parent;           // 0: none
};

struct YObjectRecord {
    YObjectHeader header;
    YUserdataPart userdata;
    YInheritPart inherit;
    YObjectPart base;
};

// Every inherited bit set, `.sensitive` and `.navigable` true, `.visible` false.
constexpr uint32_t YOBJ_DEFAULT_FLAGS = 0xA0FFF;

#define YOB_OFF(f) static_cast<uint16_t>(offsetof(YObjectRecord, base.f))
constexpr uint16_t YOBJECT_FIELDS = 8;
inline constexpr YFieldDesc YObjectFields[YOBJECT_FIELDS] = {
    {"flags", YOB_OFF(flags), 0, 4, YFieldKind::Int},
    {"fgc", YOB_OFF(fgc), 4, 4, YFieldKind::Id},
    {"bgc", YOB_OFF(bgc), 8, 4, YFieldKind::Id},
    {"font", YOB_OFF(font), 12, 4, YFieldKind::Id},
    {"cursor", YOB_OFF(cursor), 16, 4, YFieldKind::Id},
    {"help", YOB_OFF(help), 20, 4, YFieldKind::Id},
    {"statushelp", YOB_OFF(statusHelp), 24, 4, YFieldKind::Id},
    {"parent", YOB_OFF(parent), 28, 4, YFieldKind::Id},
};
#undef YOB_OFF
static_assert(YFieldImageSize(YObjectFields, YOBJECT_FIELDS) == 32);

extern const YObjectPart YObjectDefaults;

// Class slots of `object`.
int YObjectBaseClassFunc(YMessage* msg);
intptr_t YObjectBaseQuery(void* object, PK_Attribute query, intptr_t arg);
int YObjectParent(void* object, PK_ID parent, int* position, intptr_t mode);
