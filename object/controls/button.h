// The button family: the abstract `button` (a label text and two presentation options) and
// the three controls `pushbutton`, `checkbox` and `radiobutton`. Each part follows `plain`'s.
// Halves: object/controls/*button*.cpp, object/controls/checkbox.cpp, wsi/controls/ibutton.*,
// wsimsw/controls/ibutton.*, object/print/buttonprint.cpp, file/bile/bilevis.cpp, map/c_pushbn.cpp,
// map/c_chkbox.cpp, map/c_radiob.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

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

#define YBT_OFF(f) static_cast<uint16_t>(offsetof(YButtonRecord, button.f))
constexpr uint16_t YBUTTON_FIELDS = 2;
inline constexpr YFieldDesc YButtonFields[YBUTTON_FIELDS] = {
    {"flags", YBT_OFF(flags), 0, 4, YFieldKind::Int},
    {"text", YBT_OFF(text), 4, 4, YFieldKind::Id},
};
#undef YBT_OFF
constexpr size_t YBUTTON_IMAGE = YPLAIN_IMAGE + YFieldImageSize(YButtonFields, YBUTTON_FIELDS);
static_assert(YBUTTON_IMAGE == 188);

#define YPB_OFF(f) static_cast<uint16_t>(offsetof(YPushbuttonRecord, push.f))
constexpr uint16_t YPUSHBUTTON_FIELDS = 2;
inline constexpr YFieldDesc YPushbuttonFields[YPUSHBUTTON_FIELDS] = {
    {"flags", YPB_OFF(flags), 0, 4, YFieldKind::Int},
    {"style", YPB_OFF(style), 4, 1, YFieldKind::Int},
};
#undef YPB_OFF
constexpr size_t YPUSHBUTTON_IMAGE =
    YBUTTON_IMAGE + YFieldImageSize(YPushbuttonFields, YPUSHBUTTON_FIELDS);
static_assert(YPUSHBUTTON_IMAGE == 193);

#define YCB_OFF(f) static_cast<uint16_t>(offsetof(YCheckboxRecord, check.f))
constexpr uint16_t YCHECKBOX_FIELDS = 3;
inline constexpr YFieldDesc YCheckboxFields[YCHECKBOX_FIELDS] = {
    {"flags", YCB_OFF(flags), 0, 4, YFieldKind::Int},
    {"style", YCB_OFF(style), 4, 1, YFieldKind::Int},
    {"state", YCB_OFF(state), 5, 2, YFieldKind::Int},
};
#undef YCB_OFF
constexpr size_t YCHECKBOX_IMAGE =
    YBUTTON_IMAGE + YFieldImageSize(YCheckboxFields, YCHECKBOX_FIELDS);
static_assert(YCHECKBOX_IMAGE == 195);

extern const YButtonPart YButtonDefaults;
extern const YPushbuttonPart YPushbuttonDefaults;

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
