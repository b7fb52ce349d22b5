// The text-entry classes: the abstract `editable` (the text, its limit, the selection, the
// input format and the switches) with the format state through which a formatted field keeps
// text, cursor and selection in step with its format, and the edit field `edittext` built on
// it. Each part follows its parent's.
// Halves: object/controls/edit*.cpp, wsi/controls/iedit*, wsimsw/controls/ieditable.cpp,
// format/print/editprint.cpp, format/bile/biledit.cpp, map/c_editxt.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/evnames.h"
#include "object/visual/partkit.h"
#include "object/visual/plain.h"
#include "pk.h"
#include "wsi/iwindata.h"

struct YStream;
struct YExchange;
struct YValueList;

// `editable` flags: inherited bits, the two boolean values, the format state's bits and the
// repository marks.
enum : uint32_t {
    YED_MAXCHARS = 0x1,
    YED_FORMAT = 0x2,
    YED_FORMAT_STRING = 0x4, // `.format` follows the model in string form
    YED_FORMATFUNC = 0x8,
    YED_CONTENT = 0x10,
    YED_STARTSEL = 0x20,
    YED_ENDSEL = 0x40,
    YED_EDITABLE = 0x80,
    YED_MULTILINE = 0x100,
    YED_XMARGIN = 0x200,
    YED_EDITABLE_VALUE = 0x400,
    YED_MULTILINE_VALUE = 0x800,
    YED_FORMATTED = 0x1000, // a format is set and the dialog runs: the format state may live
    YED_DISPLAY = 0x2000,   // the control shows the format's display text
    YED_FORMAT_REPOS = 0x4000,
    YED_MAXCHARS_REPOS = 0x8000,
};

// Stored selection positions: 0..0xFFFD, and the two marks.
constexpr uint16_t YED_SEL_MINUS1 = 0xFFFE; // reads -1
constexpr uint16_t YED_SEL_MINUS2 = 0xFFFF; // reads -2 (the default)

// The events of the text-entry classes.
constexpr uint32_t YEditEvents = YEB_ACTIVATE | YEB_DEACTIVATE | YEB_SELECT | YEB_DESELECT |
                                 YEB_KEY | YEB_DESELECT_ENTER | YEB_CHARINPUT | YEB_MODIFIED;

struct YEditablePart {
    uint32_t flags;
    uint16_t maxchars;
    PK_ID format;  // counted
    char* content; // engine heap, null: empty
    uint16_t startsel, endsel;
    int8_t xmargin;
    PK_ID cellOwner; // the table field using this field as its cell editor
};

struct YEditableRecord {
    YPlainRecord plain;
    YEditablePart editable;
};

// The format state of a field, filled by the format requests: the format's current text with
// its selection and effective maximum, the state, and the display record while the control
// shows the display text.
struct YEditableFmtBlock {
    PK_FmtContent content;
    void* state; // non-null once request 11 succeeded
    PK_FmtDisplay display;
};

// The window-system record of an editable: `plain`'s, then the format block (zero at create),
// then the flag word the window half keeps.
struct YiEditableData {
    YiPlainData plain;
    YEditableFmtBlock fmt;
    uint32_t wsiFlags;
};

// `edittext` flags: inherited bits, then the values.
enum : uint32_t {
    YEX_CHARWIDTH = 0x1,
    YEX_CHARHEIGHT = 0x2,
    YEX_BORDERWIDTH = 0x4,
    YEX_BORDERCOLOR = 0x8,
    YEX_HSB = 0x10,
    YEX_VSB = 0x20,
    YEX_ALIGNMENT = 0x40,
    YEX_FOCUSABLE = 0x80,
    YEX_SENSITIVE = 0x100,
    YEX_OWNHEAP = 0x200,
    YEX_HSB_VALUE = 0x400,
    YEX_VSB_VALUE = 0x800,
    YEX_FOCUSABLE_VALUE = 0x1000,
    YEX_SENSITIVE_VALUE = 0x2000,
    YEX_OWNHEAP_VALUE = 0x4000,
};

struct YEdittextPart {
    uint32_t flags;
    uint16_t charwidth, charheight;
    int8_t borderwidth;
    PK_ID bordercolor; // counted
    int16_t alignment;
};

struct YEdittextRecord {
    YEditableRecord editable;
    YEdittextPart edittext;
};

extern const YEditablePart YEditableDefaults;
extern const YEdittextPart YEdittextDefaults;

// `editable`: the limit, the switches and the margin are the kit's; the format, the text and
// the selection keep their own rules (object/controls/editable.cpp) and print themselves
// between the rows (format/print/editprint.cpp).
#define YED_AT(f) static_cast<uint16_t>(offsetof(YEditablePart, f))
inline constexpr YKitRow YEditableRows[] = {
    YKitField("flags", YED_AT(flags), 0, 4),
    YKitInt(YA_maxchars, YKitKind::UInt16, YED_AT(maxchars), YED_MAXCHARS, 0, 65535)
        .Image("maxchars", 4)
        .Line(1),
    YKitField("format", YED_AT(format), 6, 4, YFieldKind::Id),
    YKitField("content", YED_AT(content), 10, 4, YFieldKind::Pointer),
    YKitField("startsel", YED_AT(startsel), 14, 2),
    YKitField("endsel", YED_AT(endsel), 16, 2),
    YKitBool(YA_editable, YED_EDITABLE, YED_EDITABLE_VALUE).Line(2),
    YKitBool(YA_multiline, YED_MULTILINE, YED_MULTILINE_VALUE).Line(3),
    YKitInt(YA_xmargin, YKitKind::Int8, YED_AT(xmargin), YED_XMARGIN, -127, 127)
        .Image("xmargin", 18)
        .Line(4),
    YKitField("cellowner", YED_AT(cellOwner), 19, 4, YFieldKind::Id),
};
#undef YED_AT
inline constexpr YKitPart YEditableKit = {
    "object/editabl",      offsetof(YEditableRecord, editable),
    sizeof(YEditablePart), &YEditableDefaults,
    YEditableRows,         YCount(YEditableRows)};
inline constexpr auto YEditableFields =
    YKitFields<YKitFieldCount(YEditableRows)>(YEditableRows, offsetof(YEditableRecord, editable));
constexpr size_t YEDITABLE_IMAGE =
    YPLAIN_IMAGE + YFieldImageSize(YEditableFields.data(), YEditableFields.size());
static_assert(YEDITABLE_IMAGE == 203);

// `edittext`: all but the option `opt_use_ownheap`, which prints itself after the rows.
#define YEX_AT(f) static_cast<uint16_t>(offsetof(YEdittextPart, f))
inline constexpr YKitRow YEdittextRows[] = {
    YKitField("flags", YEX_AT(flags), 0, 4),
    YKitInt(YA_charwidth, YKitKind::UInt16, YEX_AT(charwidth), YEX_CHARWIDTH, 0, 65535)
        .Image("charwidth", 4)
        .Line(1),
    YKitInt(YA_charheight, YKitKind::UInt16, YEX_AT(charheight), YEX_CHARHEIGHT, 0, 65535)
        .Image("charheight", 6)
        .Line(2),
    YKitInt(YA_borderwidth, YKitKind::Int8, YEX_AT(borderwidth), YEX_BORDERWIDTH, -1, 127)
        .Image("borderwidth", 8)
        .Line(4),
    YKitRef(YA_bordercolor, YEX_AT(bordercolor), YEX_BORDERCOLOR, DT_color, YAssignColor, YA_color)
        .Image("bordercolor", 9)
        .Line(5),
    YKitBool(YA_hsb_visible, YEX_HSB, YEX_HSB_VALUE).Line(6),
    YKitBool(YA_vsb_visible, YEX_VSB, YEX_VSB_VALUE).Line(7),
    YKitInt(YA_alignment, YKitKind::Int16, YEX_AT(alignment), YEX_ALIGNMENT, -32767, 32767)
        .Image("alignment", 13)
        .Line(3),
    // Shown through the field's enabled and read-only states, not queued themselves.
    YKitBool(YA_sensitive, YEX_SENSITIVE, YEX_SENSITIVE_VALUE, YKIT_NOUPDATE),
    YKitBool(YA_focusable, YEX_FOCUSABLE, YEX_FOCUSABLE_VALUE, YKIT_NOUPDATE),
};
#undef YEX_AT
inline constexpr YKitPart YEdittextKit = {
    "object/editext",      offsetof(YEdittextRecord, edittext),
    sizeof(YEdittextPart), &YEdittextDefaults,
    YEdittextRows,         YCount(YEdittextRows)};
inline constexpr auto YEdittextFields =
    YKitFields<YKitFieldCount(YEdittextRows)>(YEdittextRows, offsetof(YEdittextRecord, edittext));
constexpr size_t YEDITTEXT_IMAGE =
    YEDITABLE_IMAGE + YFieldImageSize(YEdittextFields.data(), YEdittextFields.size());
static_assert(YEDITTEXT_IMAGE == 218);

// The predefined attributes of the two classes: identifier, datatype, access flags.
constexpr uint16_t YEDITABLE_ATTRS = 9;
extern const YTypedAttr YEditableAttrs[YEDITABLE_ATTRS];
constexpr uint16_t YEDITTEXT_ATTRS = 8;
extern const YTypedAttr YEdittextAttrs[YEDITTEXT_ATTRS];

// Class slots.
int YEditableClassFunc(YMessage* msg);
intptr_t YEditableQuery(void* object, PK_Attribute query, intptr_t arg);
int YEditableExchange(YExchange* exchange);
int YPrintEditable(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YEdittextClassFunc(YMessage* msg);
intptr_t YEdittextQuery(void* object, PK_Attribute query, intptr_t arg);
int YPrintEdittext(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);

// Images whose values leave the classes' ranges or carry unknown flag bits are corrupt.
bool YEditableImageSound(const void* record);
bool YEdittextImageSound(const void* record);

// The format block of a locked editable (null without a window-system part).
YEditableFmtBlock* YEditableFmtBlockOf(void* object);

// The format state of a locked editable, for the window-system half. Each request but the
// release and the display switched off first makes the state when there is none, and fails
// (0) while there is still none.
int YEditableFmtInit(void* object);
void YEditableFmtRelease(void* object, PK_ID format, bool keepDisplay);
// The format's current text, or null without a state.
const char* YEditableFmtDisplay(void* object);
int YEditableFmtMaxChars(void* object);
int YEditableFmtSetContent(void* object);
int YEditableFmtSetLimit(void* object);
int YEditableFmtSetSel(void* object);
int YEditableFmtShow(void* object, int mode);
int YEditableFmtInsert(void* object, const char* text, int length, int a, int b);
int YEditableFmtKey(void* object, int step, int secondStep, uint32_t mode, uint32_t collapse);
int YEditableFmtSelect(void* object, int a, int b);
int YEditableFmtFocus(void* object, bool gained);

// Appends the selected text of a realized editable to the exchange's list as an entry of the
// type (text or file names); 0 when there is nothing selected or memory runs out.
int YEditableExportSel(YExchange* exchange, int type);
// The byte size of a text export of `length` characters from `start` of `text`: the characters,
// the end zero and, for a multi-line field, one more for each line feed among them (each
// becomes a carriage return and a line feed on the way out).
int YEditableExportSize(const char* text, int start, int length, bool multiline);

// An edit text's enabled state and read-only state from `.sensitive` and `.focusable`.
void YEdittextSyncSensitive(void* object, bool forFocusable, bool noUpdate);
