// The abstract class `operable`: an object that can be activated and carries a function and
// an accelerator. Its part follows `object`'s.
// Halves: object/visual/operable.cpp, wsi/visual/iplain.*, object/print/oprintvis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/visual/objbase.h"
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

#define YOP_OFF(f) static_cast<uint16_t>(offsetof(YOperableRecord, operable.f))
constexpr uint16_t YOPERABLE_FIELDS = 3;
inline constexpr YFieldDesc YOperableFields[YOPERABLE_FIELDS] = {
    {"flags", YOP_OFF(flags), 0, 4, YFieldKind::Int},
    {"function", YOP_OFF(function), 4, 4, YFieldKind::Id},
    {"accelerator", YOP_OFF(accelerator), 8, 4, YFieldKind::Id},
};
#undef YOP_OFF
constexpr size_t YOPERABLE_IMAGE =
    YOBJECT_IMAGE + YFieldImageSize(YOperableFields, YOPERABLE_FIELDS);
static_assert(YOPERABLE_IMAGE == 142);

// The window-system part of an operable object (the layer's record).
using YOperableWsi = YiOperableData;

extern const YOperablePart YOperableDefaults;

// The predefined attributes of `operable`: identifier, datatype, access flags.
constexpr uint16_t YOPERABLE_ATTRS = 3;
extern const YTypedAttr YOperableAttrs[YOPERABLE_ATTRS];

int YOperableClassFunc(YMessage* msg);
intptr_t YOperableQuery(void* object, PK_Attribute query, intptr_t arg);
