// The class `dialog`: the top object of a loaded dialog, a module that is started and
// stopped as a unit. Its own part holds the dialog-wide settings: the texts of the message
// box buttons, `.timeout`, the overwrite mode, `opt_et_margin`, the object that holds the
// dialog's `.ignorecursor`, the continuation flag and two identity strings.
// Halves: object/core/dialog.cpp, wsi/core/idialog.cpp, wsi/core/imodule.*,
// wsimsw/core/idialog.cpp, format/print/dialogprint.cpp, format/bile/bilewin.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/module.h"
#include "pk.h"

struct YStream;

enum : uint32_t {
    YDI_OVERWRITEMODE = 0x1,
    YDI_MODULEBEHAVIOUR = 0x2, // answered to `.ModuleBehaviour`, never changed here
    YDI_CONTINUED = 0x4,
    YDI_ETMARGIN = 0x8, // opt_et_margin follows the class default
    YDI_ETMARGIN_VALUE = 0x10,
    YDI_PENDINGCURSOR = 0x20, // `ignorecursor` is a pending name (while loading only)
};

// The message-box buttons nobutton .. button_no, enumeration values 30..37.
constexpr unsigned YDIALOG_BUTTONS = 8;
constexpr uint32_t YDIALOG_FIRSTBUTTON = 30;

struct YDialogPart {
    uint32_t flags;
    uint8_t scope;      // `.scope` 0..3
    PK_ID ignorecursor; // the object holding `.ignorecursor` (counted), or a pending name
    uint16_t timeout;   // `.timeout`
    PK_ID msgboxtext[YDIALOG_BUTTONS];       // texts (counted), or pending names
    uint32_t msgboxpending[YDIALOG_BUTTONS]; // 1 while the text is a pending name
    char* uuid;                              // owned, null = empty
    char* version;
};

struct YDialogObject {
    YModuleObject module;
    YDialogPart dialog;
};

#define YDI_OFF(f) static_cast<uint16_t>(offsetof(YDialogObject, dialog.f))
#define YDI_TEXT(k)                                                                                \
    {                                                                                              \
        "msgboxtext", static_cast<uint16_t>(YDI_OFF(msgboxtext) + 4 * (k)), 11 + 4 * (k), 4,       \
            YFieldKind::Id                                                                         \
    }
#define YDI_PENDING(k)                                                                             \
    {                                                                                              \
        "msgboxpending", static_cast<uint16_t>(YDI_OFF(msgboxpending) + 4 * (k)), 43 + 4 * (k), 4, \
            YFieldKind::Int                                                                        \
    }
constexpr uint16_t YDIALOG_FIELDS = 6 + 2 * YDIALOG_BUTTONS;
inline constexpr YFieldDesc YDialogFields[YDIALOG_FIELDS] = {
    {"flags", YDI_OFF(flags), 0, 4, YFieldKind::Int},
    {"scope", YDI_OFF(scope), 4, 1, YFieldKind::Int},
    {"ignorecursor", YDI_OFF(ignorecursor), 5, 4, YFieldKind::Id},
    {"timeout", YDI_OFF(timeout), 9, 2, YFieldKind::Int},
    YDI_TEXT(0),
    YDI_TEXT(1),
    YDI_TEXT(2),
    YDI_TEXT(3),
    YDI_TEXT(4),
    YDI_TEXT(5),
    YDI_TEXT(6),
    YDI_TEXT(7),
    YDI_PENDING(0),
    YDI_PENDING(1),
    YDI_PENDING(2),
    YDI_PENDING(3),
    YDI_PENDING(4),
    YDI_PENDING(5),
    YDI_PENDING(6),
    YDI_PENDING(7),
    {"uuid", YDI_OFF(uuid), 75, 4, YFieldKind::Pointer},
    {"version", YDI_OFF(version), 79, 4, YFieldKind::Pointer},
};
#undef YDI_PENDING
#undef YDI_TEXT
#undef YDI_OFF
constexpr size_t YDIALOG_IMAGE =
    24 + 53 + YMODULE_IMAGE_SIZE + YFieldImageSize(YDialogFields, YDIALOG_FIELDS);
static_assert(YDIALOG_IMAGE == 364);

extern const YDialogPart YDialogDefaults;

// Class slots of `dialog`.
int YDialogClassFunc(YMessage* msg);
intptr_t YDialogQuery(void* object, PK_Attribute query, intptr_t arg);
// The dialog part of a locked dialog.
YDialogPart* YDialogPartOf(void* object);
