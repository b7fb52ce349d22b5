// The button family: the abstract `button` (a label text and two presentation options) and
// the three controls `pushbutton`, `checkbox` and `radiobutton`. Each part follows `plain`'s.
// Halves: object/controls/*button*.cpp, object/controls/checkbox.cpp, wsi/controls/ibutton.*,
// wsimsw/controls/ibutton.*, format/print/buttonprint.cpp, format/bile/bilevis.cpp,
// map/c_pushbn.cpp, map/c_chkbox.cpp, map/c_radiob.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"

#include "object/core/assign.h"
#include "object/core/enums.h"
#include "object/visual/partkit.h"
#include "object/visual/plain.h"
#include "pk.h"

// `button` flags: inherited bits 0-2, option values 3-4.
enum : uint32_t {
    YBT_TEXT = 0x1,
    YBT_USE_WIDGET = 0x2,
    YBT_PUSH_LIKE = 0x4,
    YBT_USE_WIDGET_VALUE = 0x8,
    YBT_PUSH_LIKE_VALUE = 0x10,
};

struct YButtonPart {
    uint32_t flags;
    PK_ID text; // text object, referenced
};

struct YButtonRecord {
    YPlainRecord plain;
    YButtonPart button;
};

// `pushbutton` flags: inherited bits 0-1, `.defbutton`'s value bit 2.
enum : uint32_t {
    YPB_STYLE = 0x1,
    YPB_DEFBUTTON = 0x2,
    YPB_DEFBUTTON_VALUE = 0x4,
};

struct YPushbuttonPart {
    uint32_t flags;
    uint8_t style;
};

struct YPushbuttonRecord {
    YButtonRecord button;
    YPushbuttonPart push;
};

// `checkbox` flags: inherited bits of `.style` and `.state` (`.active` shares the latter).
enum : uint32_t {
    YCB_STYLE = 0x1,
    YCB_STATE = 0x2,
};

struct YCheckboxPart {
    uint32_t flags;
    uint8_t style;  // 2 two states, 3 three states
    uint16_t state; // state_unchecked, state_checked, state_indeterminate
};

struct YCheckboxRecord {
    YButtonRecord button;
    YCheckboxPart check;
};

// A radio button adds nothing: its checked state is `operable`'s `.active`.
using YRadiobuttonRecord = YButtonRecord;

extern const YButtonPart YButtonDefaults;
extern const YPushbuttonPart YPushbuttonDefaults;
extern const YCheckboxPart YCheckboxDefaults;

// Each part's attributes and the rest of its image; the options and a check box's state
// print themselves after the rows (format/print/buttonprint.cpp).
#define YBT_AT(f) static_cast<uint16_t>(offsetof(YButtonPart, f))
inline constexpr YKitRow YButtonRows[] = {
    YKitField("flags", YBT_AT(flags), 0, 4),
    YKitRef(YA_text, YBT_AT(text), YBT_TEXT, DT_text, YAssignObject, YA_text)
        .Image("text", 4)
        .Line(1),
};
#undef YBT_AT
inline constexpr YKitPart YButtonKit = {"object/button",     offsetof(YButtonRecord, button),
                                        sizeof(YButtonPart), &YButtonDefaults,
                                        YButtonRows,         YCount(YButtonRows)};
inline constexpr YKitOption YButtonOptions[] = {
    {YEN_opt_use_widget, YBT_USE_WIDGET, YBT_USE_WIDGET_VALUE},
    {YEN_opt_push_like, YBT_PUSH_LIKE, YBT_PUSH_LIKE_VALUE},
};
inline constexpr auto YButtonFields =
    YKitFields<YKitFieldCount(YButtonRows)>(YButtonRows, offsetof(YButtonRecord, button));
constexpr size_t YBUTTON_IMAGE =
    YPLAIN_IMAGE + YFieldImageSize(YButtonFields.data(), YButtonFields.size());
static_assert(YBUTTON_IMAGE == 188);

#define YPB_AT(f) static_cast<uint16_t>(offsetof(YPushbuttonPart, f))
inline constexpr YKitRow YPushbuttonRows[] = {
    YKitField("flags", YPB_AT(flags), 0, 4),
    YKitInt(YA_style, YKitKind::UInt8, YPB_AT(style), YPB_STYLE, 0, 255).Image("style", 4).Line(1),
    YKitBool(YA_defbutton, YPB_DEFBUTTON, YPB_DEFBUTTON_VALUE).Line(2),
};
#undef YPB_AT
inline constexpr YKitPart YPushbuttonKit = {
    "object/push",           offsetof(YPushbuttonRecord, push),
    sizeof(YPushbuttonPart), &YPushbuttonDefaults,
    YPushbuttonRows,         YCount(YPushbuttonRows)};
inline constexpr auto YPushbuttonFields =
    YKitFields<YKitFieldCount(YPushbuttonRows)>(YPushbuttonRows, offsetof(YPushbuttonRecord, push));
constexpr size_t YPUSHBUTTON_IMAGE =
    YBUTTON_IMAGE + YFieldImageSize(YPushbuttonFields.data(), YPushbuttonFields.size());
static_assert(YPUSHBUTTON_IMAGE == 193);

// `.state` is an enumeration value (its line is the printer's); `.active` is no row: it is
// the state's boolean view under the state's inherited bit.
#define YCB_AT(f) static_cast<uint16_t>(offsetof(YCheckboxPart, f))
inline constexpr YKitRow YCheckboxRows[] = {
    YKitField("flags", YCB_AT(flags), 0, 4),
    YKitInt(YA_style, YKitKind::UInt8, YCB_AT(style), YCB_STYLE, 2, 3).Image("style", 4).Line(1),
    YKitEnum(YA_state, YKitKind::UInt16, YCB_AT(state), YCB_STATE, YEN_state_unchecked,
             YEN_state_indeterminate)
        .Image("state", 5),
};
#undef YCB_AT
inline constexpr YKitPart YCheckboxKit = {"object/check",        offsetof(YCheckboxRecord, check),
                                          sizeof(YCheckboxPart), &YCheckboxDefaults,
                                          YCheckboxRows,         YCount(YCheckboxRows)};
inline constexpr auto YCheckboxFields =
    YKitFields<YKitFieldCount(YCheckboxRows)>(YCheckboxRows, offsetof(YCheckboxRecord, check));
constexpr size_t YCHECKBOX_IMAGE =
    YBUTTON_IMAGE + YFieldImageSize(YCheckboxFields.data(), YCheckboxFields.size());
static_assert(YCHECKBOX_IMAGE == 195);

int YButtonClassFunc(YMessage* msg);
int YPushbuttonClassFunc(YMessage* msg);
int YCheckboxClassFunc(YMessage* msg);
int YRadiobuttonClassFunc(YMessage* msg);
intptr_t YRadiobuttonQuery(void* object, PK_Attribute query, intptr_t arg);

// Checks or unchecks a radio button (its siblings among the parent's radio buttons are
// unchecked when it is checked); `post` posts the unchecked buttons' change events. The
// identifier of the last button unchecked (itself when it unchecks itself), 0 when nothing
// changed.
PK_ID YRadioSetActive(void* radio, bool checked, bool post);
// The one walk of a radio group: calls `visit` with each other radio button among the
// parent's children, in child order, each locked while the call runs.
void YRadioEachSibling(void* radio, void (*visit)(void* sibling, void* context), void* context);
template <typename Visit>
void YRadioEachSibling(void* radio, Visit visit) {
    YRadioEachSibling(
        radio, [](void* sibling, void* context) { (*static_cast<Visit*>(context))(sibling); },
        &visit);
}

// Whether a check box's image holds a state its style allows (a loaded record).
bool YCheckboxImageSound(const void* record);

// Clipboard data: `plain`'s, and the label as text (and as a file name) when the source
// offers those types.
int YButtonExchange(YExchange* ex);
// Appends the button's label in the current language to the request's list as an entry of
// the format; 0 when memory runs out.
int YButtonAddText(void* button, YExchange* ex, int format);
