// The class `groupbox`: a container with a virtual canvas (origin and size) and optional
// scroll bars; `window` and `notepage` derive from it. Its part follows `aggreg`'s.
// Halves: object/windows/groupbox.cpp, wsi/windows/inodebox.*, wsimsw/windows/inodebox.*,
// object/print/oprintvis.cpp, map/c_grpbox.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/visual/aggreg.h"
#include "pk.h"

// Flags word A: default bits 0-7, values 8-11.
enum : uint32_t {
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
    YGB_HSB_ARROWS = 0x1,
    YGB_VSB_ARROWS = 0x2,
    YGB_HSB_LINEMOTION = 0x4,
    YGB_VSB_LINEMOTION = 0x8,
    YGB_HSB_PAGEMOTION = 0x10,
    YGB_VSB_PAGEMOTION = 0x20,
    YGB_HSB_ARROWS_VALUE = 0x40,
    YGB_VSB_ARROWS_VALUE = 0x80,
};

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

#define YGB_OFF(f) static_cast<uint16_t>(offsetof(YGroupboxRecord, groupbox.f))
constexpr uint16_t YGROUPBOX_FIELDS = 10;
inline constexpr YFieldDesc YGroupboxFields[YGROUPBOX_FIELDS] = {
    {"flagsA", YGB_OFF(flagsA), 0, 4, YFieldKind::Int},
    {"xorigin", YGB_OFF(xorigin), 4, 2, YFieldKind::Int},
    {"yorigin", YGB_OFF(yorigin), 6, 2, YFieldKind::Int},
    {"vwidth", YGB_OFF(vwidth), 8, 2, YFieldKind::Int},
    {"vheight", YGB_OFF(vheight), 10, 2, YFieldKind::Int},
    {"flagsB", YGB_OFF(flagsB), 12, 4, YFieldKind::Int},
    {"hsb_linemotion", YGB_OFF(hsbLineMotion), 16, 2, YFieldKind::Int},
    {"vsb_linemotion", YGB_OFF(vsbLineMotion), 18, 2, YFieldKind::Int},
    {"hsb_pagemotion", YGB_OFF(hsbPageMotion), 20, 2, YFieldKind::Int},
    {"vsb_pagemotion", YGB_OFF(vsbPageMotion), 22, 2, YFieldKind::Int},
};
#undef YGB_OFF
constexpr size_t YGROUPBOX_IMAGE =
    YAGGREG_IMAGE + YFieldImageSize(YGroupboxFields, YGROUPBOX_FIELDS);
static_assert(YGROUPBOX_IMAGE == 227);

extern const YGroupboxPart YGroupboxDefaults;

int YGroupboxClassFunc(YMessage* msg);
