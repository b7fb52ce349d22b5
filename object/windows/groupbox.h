// The class `groupbox`: a container with a virtual canvas (origin and size) and optional
// scroll bars; `window` and `notepage` derive from it. Its part follows `aggreg`'s.
// Halves: object/windows/groupbox.cpp, wsi/windows/inodebox.*, wsimsw/windows/inodebox.*,
// format/print/oprintvis.cpp, map/c_grpbox.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"

#include "object/visual/aggreg.h"
#include "object/visual/partkit.h"
#include "pk.h"

// Flags word A: default bits 0-7, values 8-11.
enum : uint32_t {
    // Bits 0-7 each mark an attribute as following the model. Bits 8-11 hold the values of the
    // four scroll-bar booleans. For example, the default 0x0CFF is 0xFF plus 0x400 and 0x800, so
    // every attribute follows the model and both bars are optional but not visible.
    YGB_XORIGIN = 0x1,
    YGB_YORIGIN = 0x2,
    YGB_HSB_VISIBLE = 0x4,
    YGB_VSB_VISIBLE = 0x8,
    YGB_HSB_OPTIONAL = 0x10,
    YGB_VSB_OPTIONAL = 0x20,
    YGB_VWIDTH = 0x40,
    YGB_VHEIGHT = 0x80,
    YGB_HSB_VISIBLE_VALUE = 0x100,
    YGB_VSB_VISIBLE_VALUE = 0x200,
    YGB_HSB_OPTIONAL_VALUE = 0x400,
    YGB_VSB_OPTIONAL_VALUE = 0x800,
};
// Flags word B: default bits 0-5, values 6-7.
enum : uint32_t {
    // The default 0xFF sets all six follow bits (0x3F) plus 0x40 and 0x80, so both bars show their
    // arrows.
    YGB_HSB_ARROWS = 0x1,
    YGB_VSB_ARROWS = 0x2,
    YGB_HSB_LINEMOTION = 0x4,
    YGB_VSB_LINEMOTION = 0x8,
    YGB_HSB_PAGEMOTION = 0x10,
    YGB_VSB_PAGEMOTION = 0x20,
    YGB_HSB_ARROWS_VALUE = 0x40,
    YGB_VSB_ARROWS_VALUE = 0x80,
};

// The part is split at flagsB into two kit parts. The first runs from flagsA through vheight, and
// the second from flagsB to the end, so each part has its own flags word at its start.
struct YGroupboxPart {
    uint32_t flagsA;
    int16_t xorigin, yorigin;
    uint16_t vwidth, vheight;
    uint32_t flagsB;
    int16_t hsbLineMotion, vsbLineMotion, hsbPageMotion, vsbPageMotion;
};

struct YGroupboxRecord {
    YAggregObject aggreg;
    YGroupboxPart groupbox;
};

extern const YGroupboxPart YGroupboxDefaults;

// Flags word A with the origin, the canvas size and the scroll bars' visibility; flags word
// B with the arrows and the motions, its rows placed from the word.
#define YGB_AT(f) static_cast<uint16_t>(offsetof(YGroupboxPart, f))
// Offsets in the second table are measured from flagsB. For example, hsbLineMotion sits at byte 16
// of the part and flagsB at byte 12, so its row offset is 4, while its image offset stays 16.
#define YGB_ATB(f) static_cast<uint16_t>(offsetof(YGroupboxPart, f) - YGB_AT(flagsB))
inline constexpr YKitRow YGroupboxRowsA[] = {
    YKitField("flagsA", YGB_AT(flagsA), 0, 4),
    YKitInt(YA_xorigin, YKitKind::Int16, YGB_AT(xorigin), YGB_XORIGIN, -32767, 32767)
        .Image("xorigin", 4)
        .Line(1),
    YKitInt(YA_yorigin, YKitKind::Int16, YGB_AT(yorigin), YGB_YORIGIN, -32767, 32767)
        .Image("yorigin", 6)
        .Line(2),
    YKitInt(YA_vwidth, YKitKind::UInt16, YGB_AT(vwidth), YGB_VWIDTH, 0, 65535)
        .Image("vwidth", 8)
        .Line(3),
    YKitInt(YA_vheight, YKitKind::UInt16, YGB_AT(vheight), YGB_VHEIGHT, 0, 65535)
        .Image("vheight", 10)
        .Line(4),
    YKitBool(YA_hsb_visible, YGB_HSB_VISIBLE, YGB_HSB_VISIBLE_VALUE).Line(5),
    YKitBool(YA_vsb_visible, YGB_VSB_VISIBLE, YGB_VSB_VISIBLE_VALUE).Line(10),
    YKitBool(YA_hsb_optional, YGB_HSB_OPTIONAL, YGB_HSB_OPTIONAL_VALUE).Line(6),
    YKitBool(YA_vsb_optional, YGB_VSB_OPTIONAL, YGB_VSB_OPTIONAL_VALUE).Line(11),
};
inline constexpr YKitRow YGroupboxRowsB[] = {
    YKitField("flagsB", 0, 12, 4),
    YKitBool(YA_hsb_arrows, YGB_HSB_ARROWS, YGB_HSB_ARROWS_VALUE).Line(7),
    YKitBool(YA_vsb_arrows, YGB_VSB_ARROWS, YGB_VSB_ARROWS_VALUE).Line(12),
    YKitInt(YA_hsb_linemotion, YKitKind::Int16, YGB_ATB(hsbLineMotion), YGB_HSB_LINEMOTION, 0,
            32767)
        .Image("hsb_linemotion", 16)
        .Line(8),
    YKitInt(YA_vsb_linemotion, YKitKind::Int16, YGB_ATB(vsbLineMotion), YGB_VSB_LINEMOTION, 0,
            32767)
        .Image("vsb_linemotion", 18)
        .Line(13),
    YKitInt(YA_hsb_pagemotion, YKitKind::Int16, YGB_ATB(hsbPageMotion), YGB_HSB_PAGEMOTION, 0,
            32767)
        .Image("hsb_pagemotion", 20)
        .Line(9),
    YKitInt(YA_vsb_pagemotion, YKitKind::Int16, YGB_ATB(vsbPageMotion), YGB_VSB_PAGEMOTION, 0,
            32767)
        .Image("vsb_pagemotion", 22)
        .Line(14),
};
// The first part spans the 12 bytes before flagsB and takes the whole defaults struct. The second
// starts at flagsB, spans the rest of the part, and its defaults pointer is the defaults' own
// flagsB, so it sees its flags word at offset 0.
inline constexpr YKitPart YGroupboxKit[2] = {
    {"object/nodebox", offsetof(YGroupboxRecord, groupbox), YGB_AT(flagsB), &YGroupboxDefaults,
     YGroupboxRowsA, YCount(YGroupboxRowsA)},
    {"object/nodebox", offsetof(YGroupboxRecord, groupbox.flagsB),
     sizeof(YGroupboxPart) - YGB_AT(flagsB), &YGroupboxDefaults.flagsB, YGroupboxRowsB,
     YCount(YGroupboxRowsB)},
};
#undef YGB_ATB
#undef YGB_AT
// The field list joins both tables, each placed at its own offset within the record.
inline constexpr auto YGroupboxFields =
    YKitFields<YKitFieldCount(YGroupboxRowsA) + YKitFieldCount(YGroupboxRowsB)>(
        YGroupboxRowsA, offsetof(YGroupboxRecord, groupbox), YGroupboxRowsB,
        offsetof(YGroupboxRecord, groupbox.flagsB));
constexpr size_t YGROUPBOX_IMAGE =
    YAGGREG_IMAGE + YFieldImageSize(YGroupboxFields.data(), YGroupboxFields.size());
// This pins the size of the saved image. Changing a row's image width or adding a row changes the
// sum and stops the build until the expected size is updated.
static_assert(YGROUPBOX_IMAGE == 227);

int YGroupboxClassFunc(YMessage* msg);
