// The class `image`: a picture (a tile, or a text naming one) above an optional text, with
// colours of its own for the picture; its part after `plain`'s and the field table of its
// image.
// Halves: object/controls/image.cpp, wsi/controls/iimage.*, wsimsw/controls/iimage.cpp,
// format/bile/bilevis.cpp, format/print/staticprint.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"
#include "object/visual/plain.h"
#include "pk.h"

struct YStream;

// Image flags: the inherited bits of its four references.
enum : uint32_t {
    YIM_TEXT = 0x1,
    YIM_PICTURE = 0x2,
    YIM_IMAGEFGC = 0x4,
    YIM_IMAGEBGC = 0x8,
};

struct YImagePart {
    uint32_t flags;
    PK_ID text;     // counted
    PK_ID picture;  // counted: a tile, or a text naming a picture
    PK_ID imagefgc; // counted colours
    PK_ID imagebgc;
};

struct YImageRecord {
    YPlainRecord plain;
    YImagePart image;
};

extern const YImagePart YImageDefaults;

// `.picture` takes a tile, or a text (or string) naming a picture.
int YImageAssignPicture(PK_ID* slot, const YValue* value, PK_ID owner);

#define YIM_AT(f) static_cast<uint16_t>(offsetof(YImagePart, f))
inline constexpr YKitRow YImageRows[] = {
    YKitField("flags", YIM_AT(flags), 0, 4),
    YKitRef(YA_text, YIM_AT(text), YIM_TEXT, DT_text, YAssignObject, YA_text)
        .Image("text", 4)
        .Line(1),
    YKitRef(YA_picture, YIM_AT(picture), YIM_PICTURE, DT_tile, YImageAssignPicture, YA_tile)
        .Image("picture", 8)
        .Line(4),
    YKitRef(YA_imagefgc, YIM_AT(imagefgc), YIM_IMAGEFGC, DT_color, YAssignColor, YA_color)
        .Image("imagefgc", 12)
        .Line(2),
    YKitRef(YA_imagebgc, YIM_AT(imagebgc), YIM_IMAGEBGC, DT_color, YAssignColor, YA_color)
        .Image("imagebgc", 16)
        .Line(3),
};
#undef YIM_AT
inline constexpr YKitPart YImageKit = {"object/image",     offsetof(YImageRecord, image),
                                       sizeof(YImagePart), &YImageDefaults,
                                       YImageRows,         YCount(YImageRows)};
inline constexpr auto YImageFields =
    YKitFields<YKitFieldCount(YImageRows)>(YImageRows, offsetof(YImageRecord, image));
constexpr size_t YIMAGE_IMAGE =
    YPLAIN_IMAGE + YFieldImageSize(YImageFields.data(), YImageFields.size());
static_assert(YIMAGE_IMAGE == 200);

int YImageClassFunc(YMessage* msg);
int YPrintImage(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// Images whose flags carry unknown bits are corrupt.
bool YImageImageSound(const void* record);
