// The abstract class `object`, base of every visible object: the part after `inherit` with
// its flag word, colours, font, cursor, help texts and the parent in the tree.
// Halves: object/visual/objbase*.cpp, wsi/visual/iobject.*, wsimsw/visual/iobject*,
// object/print/oprintvis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "object/core/inherit.h"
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

// Bits of the flags word: inherited bits (set: the value follows the model), the values of
// the boolean attributes, and what the window-system layer keeps.
enum : uint32_t {
    YOB_VISIBLE = 0x1, // inherited bits
    YOB_SENSITIVE = 0x2,
    YOB_FGC = 0x4,
    YOB_BGC = 0x8,
    YOB_FONT = 0x10,
    YOB_CURSOR = 0x20,
    YOB_HELP = 0x40,
    YOB_STATUSHELP = 0x80,
    YOB_NAVIGABLE = 0x100,
    YOB_SHOWN = 0x1000,           // effectively visible: what the window system was last told
    YOB_EDVISIBLE_VALUE = 0x2000, // `.ed_visible`
    YOB_EDVISIBLE_SET = 0x4000,
    YOB_VISIBLE_VALUE = 0x8000,
    YOB_REAL_VISIBLE = 0x10000, // kept by the window-system layer
    YOB_SENSITIVE_VALUE = 0x20000,
    YOB_REAL_SENSITIVE = 0x40000, // kept by the window-system layer
    YOB_NAVIGABLE_VALUE = 0x80000,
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

// The 32-bit image of an `object` record: thing, userdata, inherit and object parts.
constexpr size_t YOBJECT_IMAGE = YFieldImageSize(YThingFields, YTHING_FIELDS) +
                                 YFieldImageSize(YUserdataFields, YUSERDATA_FIELDS) +
                                 YFieldImageSize(YInheritFields, YINHERIT_FIELDS) +
                                 YFieldImageSize(YObjectFields, YOBJECT_FIELDS);
static_assert(YOBJECT_IMAGE == 130);

extern const YObjectPart YObjectDefaults;

// The predefined attributes of `object`: identifier, datatype, access flags.
constexpr uint16_t YOBJECT_ATTRS = 18;
extern const YTypedAttr YObjectAttrs[YOBJECT_ATTRS];

// Class slots of `object`.
int YObjectBaseClassFunc(YMessage* msg);
intptr_t YObjectBaseQuery(void* object, PK_Attribute query, intptr_t arg);
// Moves a locked object under a new parent: its peer is destroyed first and made again
// when the object stays shown under a parent that is really visible.
int YObjectParent(void* object, PK_ID parent, int* position, intptr_t mode);

// Recomputes the effective visibility of a locked object (`.ed_visible` while it is set,
// else `.visible`): 0 when it did not change. A change of a realized instance reaches the
// window system at once; an instance that became visible under a realized parent gets its
// peer (then the answer is the peer creation's). `noUpdate`: the window system is not told.
int YObjectRecalcVisible(void* object, int noUpdate);
