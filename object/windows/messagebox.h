// The class `messagebox`: a modal question with a title, a text, an icon and up to three
// buttons, shown by the window system while a rule waits for the button pressed (`querybox`).
// It has no place and no look of its own: its visibility and sensitivity attributes are
// refused. Its part follows `object`'s.
// Halves: object/windows/messagebox.cpp, wsi/windows/imsgbox.*, wsimsw/windows/imsgbox.cpp,
// format/print/msgboxprint.cpp, format/bile/bilevis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/visual/objbase.h"
#include "object/visual/partkit.h"
#include "pk.h"

struct YStream;

// Inherited bits of the attributes, and the value bits of the two booleans.
enum : uint32_t {
    YMG_TITLE = 0x1,
    YMG_TEXT = 0x2,
    YMG_DEFBUTTON = 0x4,
    YMG_ICON = 0x8,
    YMG_BUTTON1 = 0x10, // slot k's bit is YMG_BUTTON1 << (k - 1)
    YMG_BUTTON2 = 0x20,
    YMG_BUTTON3 = 0x40,
    YMG_RELIABLE = 0x80,
    YMG_SYSMODAL = 0x100,
    YMG_RELIABLE_VALUE = 0x200,
    YMG_SYSMODAL_VALUE = 0x400,
    YMG_KNOWN = 0x7FF,
};

constexpr int YMSGBOX_SLOTS = 3;

struct YMessageboxPart {
    uint32_t flags;
    PK_ID title, text;               // texts, counted; 0 for none
    uint8_t defbutton;               // the slot of the default button, 1..3
    uint16_t icon;                   // noicon .. icon_error
    uint16_t buttons[YMSGBOX_SLOTS]; // nobutton .. button_no, slot 1 first
};

struct YMessageboxRecord {
    YObjectRecord object;
    YMessageboxPart box;
};

extern const YMessageboxPart YMessageboxDefaults;

// The attributes and the part's 32-bit image: flags, the two texts, the default slot, the
// icon and the three slots. The slots are the rows of `.button` by index; they print
// themselves between the texts and the default (format/print/msgboxprint.cpp). The box is
// never shown from its attributes, so no change is queued for the window system.
#define YMG_AT(f) static_cast<uint16_t>(offsetof(YMessageboxPart, f))
#define YMG_SLOT(k)                                                                                \
    YKitEnum(YA_button, YKitKind::UInt16, YMG_AT(buttons) + 2 * (k - 1), YMG_BUTTON1 << (k - 1),   \
             YEN_nobutton, YEN_button_no, YKIT_NOUPDATE)                                           \
        .Image("button", 15 + 2 * (k - 1))
inline constexpr YKitRow YMessageboxRows[] = {
    YKitField("flags", YMG_AT(flags), 0, 4),
    YKitRef(YA_text, YMG_AT(text), YMG_TEXT, DT_text, YAssignObject, YA_text, YKIT_NOUPDATE)
        .Image("text", 8)
        .Line(1),
    YKitRef(YA_title, YMG_AT(title), YMG_TITLE, DT_text, YAssignObject, YA_text, YKIT_NOUPDATE)
        .Image("title", 4)
        .Line(2),
    YKitInt(YA_defbutton, YKitKind::UInt8, YMG_AT(defbutton), YMG_DEFBUTTON, 1, YMSGBOX_SLOTS,
            YKIT_NOUPDATE)
        .Image("defbutton", 12)
        .Line(3),
    YKitEnum(YA_icon, YKitKind::UInt16, YMG_AT(icon), YMG_ICON, YEN_noicon, YEN_icon_error,
             YKIT_NOUPDATE)
        .Image("icon", 13)
        .Line(4),
    YKitBool(YA_reliable, YMG_RELIABLE, YMG_RELIABLE_VALUE, YKIT_NOUPDATE).Line(5),
    YKitBool(YA_sysmodal, YMG_SYSMODAL, YMG_SYSMODAL_VALUE, YKIT_NOUPDATE).Line(6),
    YMG_SLOT(1),
    YMG_SLOT(2),
    YMG_SLOT(3),
};
#undef YMG_SLOT
#undef YMG_AT
// The row of slot k (1..3).
constexpr const YKitRow& YMessageboxSlotRow(int k) {
    return YMessageboxRows[YCount(YMessageboxRows) - YMSGBOX_SLOTS + k - 1];
}
inline constexpr YKitPart YMessageboxKit = {
    "object/msgbox",         offsetof(YMessageboxRecord, box),
    sizeof(YMessageboxPart), &YMessageboxDefaults,
    YMessageboxRows,         YCount(YMessageboxRows)};
inline constexpr auto YMessageboxFields =
    YKitFields<YKitFieldCount(YMessageboxRows)>(YMessageboxRows, offsetof(YMessageboxRecord, box));
constexpr size_t YMESSAGEBOX_IMAGE =
    YOBJECT_IMAGE + YFieldImageSize(YMessageboxFields.data(), YMessageboxFields.size());
static_assert(YMESSAGEBOX_IMAGE == 151);

int YMessageboxClassFunc(YMessage* msg);
int YPrintMessagebox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// An image with a default slot, an icon or a button outside its values, or with unknown flag
// bits, is corrupt.
bool YMessageboxImageSound(const void* record);
