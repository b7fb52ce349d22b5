// The abstract class `object`, base of every visible object: the part after `inherit` with
// its flag word, colours, font, cursor, help texts and the parent in the tree.
// Halves: object/visual/objbase*.cpp, wsi/visual/iobject.*, wsimsw/visual/iobject*,
// format/print/oprintvis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/class.h"
#include "object/core/inherit.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"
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

extern const YObjectPart YObjectDefaults;

// The attributes of the part and the rest of its image. `.visible` comes first: it is kept
// by rules of its own (object/visual/objbasevis.cpp), the kit's rules take the rows after
// it; the parent after the attributes is the place in the tree.
#define YOB_AT(f) static_cast<uint16_t>(offsetof(YObjectPart, f))
inline constexpr YKitRow YObjectRows[] = {
    YKitBool(YA_visible, YOB_VISIBLE, YOB_VISIBLE_VALUE).Line(1),
    YKitField("flags", YOB_AT(flags), 0, 4),
    YKitBool(YA_sensitive, YOB_SENSITIVE, YOB_SENSITIVE_VALUE).Line(2),
    YKitBool(YA_navigable, YOB_NAVIGABLE, YOB_NAVIGABLE_VALUE).Line(3),
    YKitRef(YA_fgc, YOB_AT(fgc), YOB_FGC, DT_color, YAssignColor, YA_color).Image("fgc", 4).Line(4),
    YKitRef(YA_bgc, YOB_AT(bgc), YOB_BGC, DT_color, YAssignColor, YA_color).Image("bgc", 8).Line(5),
    YKitRef(YA_font, YOB_AT(font), YOB_FONT, DT_font, YAssignFont, YA_font)
        .Image("font", 12)
        .Line(6),
    YKitRef(YA_cursor, YOB_AT(cursor), YOB_CURSOR, DT_cursor, YAssignCursor, YA_cursor)
        .Image("cursor", 16)
        .Line(7),
    YKitRef(YA_help, YOB_AT(help), YOB_HELP, DT_text, YAssignObject, YA_text)
        .Image("help", 20)
        .Line(8),
    YKitRef(YA_statushelp, YOB_AT(statusHelp), YOB_STATUSHELP, DT_text, YAssignObject, YA_text)
        .Image("statushelp", 24)
        .Line(9),
    YKitField("parent", YOB_AT(parent), 28, 4, YFieldKind::Id),
};
#undef YOB_AT
inline constexpr YKitPart YObjectKit = {"object/object",     offsetof(YObjectRecord, base),
                                        sizeof(YObjectPart), &YObjectDefaults,
                                        YObjectRows,         YCount(YObjectRows)};
inline constexpr auto YObjectFields =
    YKitFields<YKitFieldCount(YObjectRows)>(YObjectRows, offsetof(YObjectRecord, base));
static_assert(YFieldImageSize(YObjectFields.data(), YObjectFields.size()) == 32);

// The 32-bit image of an `object` record: thing, userdata, inherit and object parts.
constexpr size_t YOBJECT_IMAGE = YFieldImageSize(YThingFields, YTHING_FIELDS) +
                                 YFieldImageSize(YUserdataFields, YUSERDATA_FIELDS) +
                                 YFieldImageSize(YInheritFields, YINHERIT_FIELDS) +
                                 YFieldImageSize(YObjectFields.data(), YObjectFields.size());
static_assert(YOBJECT_IMAGE == 130);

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
