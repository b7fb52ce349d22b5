// The abstract class `operable`: an object that can be activated and carries a function and
// an accelerator. Its part follows `object`'s.
// Halves: object/visual/operable.cpp, wsi/visual/iplain.*, format/print/oprintvis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/types.h"
#include "object/visual/objbase.h"
#include "object/visual/partkit.h"
#include "pk.h"
#include "wsi/iwindata.h"

enum : uint32_t {
    YOP_FUNCTION = 0x1, // inherited bits
    YOP_ACTIVE = 0x2,
    YOP_ACCELERATOR = 0x4,
    YOP_ACTIVE_VALUE = 0x8,
};

struct YOperablePart {
    uint32_t flags;
    PK_ID function;    // function object (or a link to one), referenced
    PK_ID accelerator; // accelerator object, referenced
};

struct YOperableRecord {
    YObjectRecord object;
    YOperablePart operable;
};

extern const YOperablePart YOperableDefaults;

// The attributes of the part, in its image after the flags word.
#define YOP_AT(f) static_cast<uint16_t>(offsetof(YOperablePart, f))
inline constexpr YKitRow YOperableRows[] = {
    YKitField("flags", YOP_AT(flags), 0, 4),
    YKitRef(YA_function, YOP_AT(function), YOP_FUNCTION, DT_function, YAssignFunction, 0)
        .Image("function", 4)
        .Line(2),
    YKitBool(YA_active, YOP_ACTIVE, YOP_ACTIVE_VALUE).Line(1),
    YKitRef(YA_accelerator, YOP_AT(accelerator), YOP_ACCELERATOR, DT_accelerator,
            YAssignAccelerator, 0)
        .Image("accelerator", 8)
        .Line(3),
};
#undef YOP_AT
inline constexpr YKitPart YOperableKit = {
    "object/operable",     offsetof(YOperableRecord, operable),
    sizeof(YOperablePart), &YOperableDefaults,
    YOperableRows,         YCount(YOperableRows)};
inline constexpr auto YOperableFields =
    YKitFields<YKitFieldCount(YOperableRows)>(YOperableRows, offsetof(YOperableRecord, operable));
constexpr size_t YOPERABLE_IMAGE =
    YOBJECT_IMAGE + YFieldImageSize(YOperableFields.data(), YOperableFields.size());
static_assert(YOPERABLE_IMAGE == 142);

// The window-system part of an operable object (the layer's record).
using YOperableWsi = YiOperableData;

// The predefined attributes of `operable`: identifier, datatype, access flags.
constexpr uint16_t YOPERABLE_ATTRS = 3;
extern const YTypedAttr YOperableAttrs[YOPERABLE_ATTRS];

int YOperableClassFunc(YMessage* msg);
intptr_t YOperableQuery(void* object, PK_Attribute query, intptr_t arg);

// Tells of an object of an exclusive group (a radio menu item, a note page) that lost its
// active state: the user's change is a deactivate event on the dialog queue, a rule's an
// attribute-changed record of `.active` on the internal queue.
void YOperablePostOff(PK_ID id, bool fromUser);
