// The class `qx_softkeys`: a bar of nine soft keys, each with a text (`.text` [1..9]). It has
// no place of its own; the window system shows it (wsi/controls/iedittext.cpp). Its part
// follows `object`'s.
// Halves: object/controls/softkeys.cpp, wsi/controls/iedittext.cpp (its requests),
// format/print/softkeysprint.cpp, format/bile/bilevis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "object/visual/objbase.h"
#include "object/visual/partkit.h"
#include "pk.h"

constexpr int YSOFTKEYS_KEYS = 9;

struct YSoftkeysPart {
    uint8_t inherited[YSOFTKEYS_KEYS]; // 1: the key's text follows the model
    PK_ID texts[YSOFTKEYS_KEYS];       // key 1 first; 0: none
};

struct YSoftkeysRecord {
    YObjectRecord object;
    YSoftkeysPart keys;
};

extern const YSoftkeysPart YSoftkeysDefaults;

// The part's image: the nine flags, then the nine texts at the 32-bit layout's places. The
// fields of an array share its name; "text" marks each a counted reference.
#define YSK_FLAG(k) YKitField("inherited", offsetof(YSoftkeysPart, inherited) + k - 1, k - 1, 1)
#define YSK_TEXT(k)                                                                                \
    YKitField("text", offsetof(YSoftkeysPart, texts) + 4 * (k - 1), 12 + 4 * (k - 1), 4,           \
              YFieldKind::Id)
inline constexpr YKitRow YSoftkeysRows[] = {
    YSK_FLAG(1), YSK_FLAG(2), YSK_FLAG(3), YSK_FLAG(4), YSK_FLAG(5), YSK_FLAG(6),
    YSK_FLAG(7), YSK_FLAG(8), YSK_FLAG(9), YSK_TEXT(1), YSK_TEXT(2), YSK_TEXT(3),
    YSK_TEXT(4), YSK_TEXT(5), YSK_TEXT(6), YSK_TEXT(7), YSK_TEXT(8), YSK_TEXT(9),
};
#undef YSK_FLAG
#undef YSK_TEXT
inline constexpr auto YSoftkeysFields =
    YKitFields<YKitFieldCount(YSoftkeysRows)>(YSoftkeysRows, offsetof(YSoftkeysRecord, keys));
constexpr size_t YSOFTKEYS_IMAGE =
    YOBJECT_IMAGE + YFieldImageSize(YSoftkeysFields.data(), YSoftkeysFields.size());
static_assert(YSOFTKEYS_IMAGE == YOBJECT_IMAGE + 48);

int YSoftkeysClassFunc(YMessage* msg);
// Whether a loaded image holds what a set could have stored.
bool YSoftkeysImageSound(const void* record);
int YPrintSoftkeys(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
