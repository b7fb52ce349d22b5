// The class `tablefield`: a grid of cells with header rows and columns, a focus cell, a
// selection in three styles, per-row, per-column and per-cell attributes kept by the cell
// storage (object/items/table.h), an optional edit text as in-place cell editor and an
// optional content function that supplies missing lines.
// Halves: object/items/tablefield*.cpp (the class), object/items/table*.cpp (the storage),
// wsi/items/itable*, wsi/items/itbledit* (the cell editor), wsimsw/items/itable*,
// wsimsw/items/itbledit.*, format/print/table*, format/bile/biletable*.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/items/table.h"
#include "object/visual/partkit.h"
#include "object/visual/plain.h"
#include "pk.h"
#include "wsi/iwindata.h"

// Flags word: default bits (set: the value follows the model), then values.
enum : uint32_t {
    YTF_FORMATFUNC = 1u << 0,
    YTF_CONTENTFUNC = 1u << 1,
    YTF_CONTENTSTORE = 1u << 2,
    YTF_BORDERWIDTH = 1u << 3,
    YTF_DIRECTION = 1u << 4,
    YTF_FOCUSABLE = 1u << 5,
    YTF_FIELDFOCUSABLE = 1u << 6,
    YTF_EDITPOS = 1u << 7,
    YTF_EDITTYPE = 1u << 8,
    YTF_EDITTEXT = 1u << 9,
    YTF_XRASTER = 1u << 10,
    YTF_YRASTER = 1u << 11,
    YTF_REFFONT = 1u << 12,
    YTF_FIELDSHADOW = 1u << 13,
    YTF_HSB = 1u << 14,
    YTF_VSB = 1u << 15,
    YTF_SENSITIVE = 1u << 16,
    YTF_EDITABLE = 1u << 17,
    YTF_OLDCOLWIDTH = 1u << 18,
    YTF_SELSTYLE = 1u << 19,
    YTF_SENSITIVE_VALUE = 1u << 20,
    YTF_EDITABLE_VALUE = 1u << 21,
    YTF_FOCUSABLE_VALUE = 1u << 22,
    YTF_FIELDFOCUSABLE_VALUE = 1u << 23,
    YTF_EDITPOS_VALUE = 1u << 24,
    YTF_FIELDSHADOW_VALUE = 1u << 25,
    YTF_HSB_VALUE = 1u << 26,
    YTF_VSB_VALUE = 1u << 27,
    YTF_OLDCOLWIDTH_VALUE = 1u << 28,
    YTF_DEFAULTS = 0x02BFFFFF,
};

// `.selection` modes sel_row .. sel_single (enum values 50..54).
enum { YTF_SELMODES = 5, YTF_SELFIRST = 50 };

struct YTablefieldPart {
    uint32_t flags;
    uint32_t selDefault[YTF_SELMODES]; // set: the mode follows the model
    uint32_t selection[YTF_SELMODES];
    uint8_t borderwidth;
    uint8_t xraster, yraster;
    uint16_t contentstore, edittype, selstyle;
    PK_ID reffont;     // counted
    PK_ID edittext;    // counted, or a pending name while `pendingEdittext`
    PK_ID formatfunc;  // counted
    PK_ID contentfunc; // counted
    uint8_t pendingEdittext;
    // The grid: cells, lines, both axes (`.direction` is `store.direction`). The store's
    // default record points at its own global default: a copied part must be re-pointed.
    YTableStore store;
};

struct YTablefieldRecord {
    YPlainRecord plain;
    YTablefieldPart table;
};

YTablefieldPart* YTablefieldPartOf(void* object);

// The window side's selection marks of a table field, or null before it has a record.
inline YiTablefieldData* YTableMarksOf(void* object) {
    return static_cast<YiTablefieldData*>(YWsiPart(object));
}

// The window-system record of a table field: the selection marks and the window half's own.
constexpr size_t YTABLEFIELD_WSI_SIZE = sizeof(YiTablefieldData);

extern const YTablefieldPart YTablefieldDefaults;

// Where the part lies in its 202-byte image in binary dialog files (offsets from the start of
// the part's image): the scalars, the two 49-byte axes, then the storage header.
enum : uint16_t {
    YTF_IMG_ROWS = 78,
    YTF_IMG_COLS = 127,
    YTF_IMG_AXIS = 49,
    YTF_IMG_STORE = 176,
    YTF_IMG_SIZE = 202,
};

// The table-wide scalars through the kit (set, reset, get, propagation and the walks over the
// references), then the image-only fields. The kit's rows of `.sensitive` and `.focusable`
// only keep their value: their sets recompute the derived state (object/items/tablefield_set.cpp).
// The axes keep their own default words and rules (object/items/tablefield_axis.cpp); their
// image fields are listed here. Printed places follow the printer's line order.
// The part holds the storage records, whose extended cell derives from the plain one: the
// compilers place it as a plain struct, but call its offsets conditionally supported.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define YTF_AT(f) static_cast<uint16_t>(offsetof(YTablefieldPart, f))
#define YTF_AXIS(P, a, at)                                                                         \
    YKitField(P "flags", YTF_AT(store.axis[a].flags), at, 4),                                      \
        YKitField(P "headfont", YTF_AT(store.axis[a].headFont), at + 4, 4, YFieldKind::Id),        \
        YKitField(P "headfgc", YTF_AT(store.axis[a].headFgc), at + 8, 4, YFieldKind::Id),          \
        YKitField(P "header", YTF_AT(store.axis[a].header), at + 12, 2),                           \
        YKitField(P "realcount", YTF_AT(store.axis[a].realCount), at + 14, 2),                     \
        YKitField(P "firstload", YTF_AT(store.axis[a].firstLoad), at + 16, 2),                     \
        YKitField(P "lookahead", YTF_AT(store.axis[a].lookahead), at + 18, 2),                     \
        YKitField(P "first", YTF_AT(store.axis[a].first), at + 20, 2),                             \
        YKitField(P "reallast", YTF_AT(store.axis[a].realLast), at + 22, 2),                       \
        YKitField(P "spare", YTF_AT(store.axis[a].spare), at + 24, 2),                             \
        YKitField(P "focus", YTF_AT(store.axis[a].focus), at + 26, 2),                             \
        YKitField(P "single", YTF_AT(store.axis[a].single), at + 28, 2),                           \
        YKitField(P "count", YTF_AT(store.axis[a].count), at + 30, 2),                             \
        YKitField(P "linecap", YTF_AT(store.axis[a].capacity), at + 32, 2),                        \
        YKitField(P "linecount", YTF_AT(store.axis[a].lineCount), at + 34, 2),                     \
        YKitField(P "lines", YTF_AT(store.axis[a].lines), at + 36, 4, YFieldKind::Pointer),        \
        YKitField(P "def.flags", YTF_AT(store.axis[a].def.flags), at + 40, 4),                     \
        YKitField(P "def.width", YTF_AT(store.axis[a].def.lineWidth), at + 44, 1),                 \
        YKitField(P "def.size", YTF_AT(store.axis[a].def.size), at + 45, 2),                       \
        YKitField(P "def.index", YTF_AT(store.axis[a].def.index), at + 47, 2)
inline constexpr YKitRow YTablefieldRows[] = {
    YKitField("flags", YTF_AT(flags), 0, 4),
    YKitField("seldef0", YTF_AT(selDefault[0]), 4, 4),
    YKitField("seldef1", YTF_AT(selDefault[1]), 8, 4),
    YKitField("seldef2", YTF_AT(selDefault[2]), 12, 4),
    YKitField("seldef3", YTF_AT(selDefault[3]), 16, 4),
    YKitField("seldef4", YTF_AT(selDefault[4]), 20, 4),
    YKitField("selection0", YTF_AT(selection[0]), 24, 4),
    YKitField("selection1", YTF_AT(selection[1]), 28, 4),
    YKitField("selection2", YTF_AT(selection[2]), 32, 4),
    YKitField("selection3", YTF_AT(selection[3]), 36, 4),
    YKitField("selection4", YTF_AT(selection[4]), 40, 4),
    YKitBool(YA_editable, YTF_EDITABLE, YTF_EDITABLE_VALUE).Line(1),
    YKitBool(YA_fieldfocusable, YTF_FIELDFOCUSABLE, YTF_FIELDFOCUSABLE_VALUE).Line(2),
    YKitBool(YA_fieldshadow, YTF_FIELDSHADOW, YTF_FIELDSHADOW_VALUE).Line(3),
    YKitInt(YA_direction, YKitKind::UInt8, YTF_AT(store.direction), YTF_DIRECTION, 1, 2)
        .Image("direction", 44)
        .Line(4),
    YKitInt(YA_borderwidth, YKitKind::UInt8, YTF_AT(borderwidth), YTF_BORDERWIDTH, 0, 255)
        .Image("borderwidth", 45)
        .Line(5),
    YKitRef(YA_formatfunc, YTF_AT(formatfunc), YTF_FORMATFUNC, DT_function, YAssignFunction, 0)
        .Image("formatfunc", 62)
        .Line(6),
    YKitBool(YA_hsb_optional, YTF_HSB, YTF_HSB_VALUE).Line(7),
    YKitBool(YA_vsb_optional, YTF_VSB, YTF_VSB_VALUE).Line(8),
    YKitRef(YA_contentfunc, YTF_AT(contentfunc), YTF_CONTENTFUNC, DT_function, YAssignFunction, 0)
        .Image("contentfunc", 66)
        .Line(9),
    YKitEnum(YA_contentstore, YKitKind::UInt16, YTF_AT(contentstore), YTF_CONTENTSTORE,
             YEN_store_never, YEN_store_onchange)
        .Image("contentstore", 48)
        .Line(10),
    YKitBool(YA_editpos, YTF_EDITPOS, YTF_EDITPOS_VALUE).Line(11),
    YKitEnum(YA_edittype, YKitKind::UInt16, YTF_AT(edittype), YTF_EDITTYPE, YEN_edit_online,
             YEN_edit_locking)
        .Image("edittype", 50)
        .Line(12),
    YKitEnum(YA_selstyle, YKitKind::UInt16, YTF_AT(selstyle), YTF_SELSTYLE, YEN_single,
             YEN_extended)
        .Image("selstyle", 52)
        .Line(13),
    YKitField("edittext", YTF_AT(edittext), 58, 4, YFieldKind::Id),
    YKitRef(YA_reffont, YTF_AT(reffont), YTF_REFFONT, DT_font, YAssignFont, YA_font)
        .Image("reffont", 54)
        .Line(14),
    YKitInt(YA_xraster, YKitKind::UInt8, YTF_AT(xraster), YTF_XRASTER, 0, 255)
        .Image("xraster", 46)
        .Line(15),
    YKitInt(YA_yraster, YKitKind::UInt8, YTF_AT(yraster), YTF_YRASTER, 0, 255)
        .Image("yraster", 47)
        .Line(16),
    YKitBool(YA_sensitive, YTF_SENSITIVE, YTF_SENSITIVE_VALUE, YKIT_NOUPDATE),
    YKitBool(YA_focusable, YTF_FOCUSABLE, YTF_FOCUSABLE_VALUE, YKIT_NOUPDATE),
    YKitField("rowdefault", YTF_AT(store.axis[YTA_ROWS].defaults), 70, 4),
    YKitField("coldefault", YTF_AT(store.axis[YTA_COLS].defaults), 74, 4),
    YTF_AXIS("row", YTA_ROWS, YTF_IMG_ROWS),
    YTF_AXIS("col", YTA_COLS, YTF_IMG_COLS),
    YKitField("recordcap", YTF_AT(store.rowCapacity), 176, 2),
    YKitField("recordcount", YTF_AT(store.rowCount), 178, 2),
    YKitField("records", YTF_AT(store.rows), 180, 4, YFieldKind::Pointer),
    YKitField("def.flags", YTF_AT(store.defaults.flags), 184, 4),
    YKitField("def.row", YTF_AT(store.defaults.row), 188, 2),
    YKitField("def.cap", YTF_AT(store.defaults.capacity), 190, 2),
    YKitField("def.count", YTF_AT(store.defaults.count), 192, 2),
    YKitField("def.cells", YTF_AT(store.defaults.cells), 194, 4, YFieldKind::Pointer),
    YKitField("def.global", YTF_AT(store.defaults.rowDef), 198, 4, YFieldKind::Pointer),
};
#undef YTF_AXIS
#undef YTF_AT
inline constexpr YKitPart YTablefieldKit = {
    "object/table",          offsetof(YTablefieldRecord, table),
    sizeof(YTablefieldPart), &YTablefieldDefaults,
    YTablefieldRows,         YCount(YTablefieldRows)};
inline constexpr auto YTablefieldFields = YKitFields<YKitFieldCount(YTablefieldRows)>(
    YTablefieldRows, offsetof(YTablefieldRecord, table));
static_assert(YFieldImageSize(YTablefieldFields.data(), YTablefieldFields.size()) == YTF_IMG_SIZE);
#pragma GCC diagnostic pop

// `.options` the part keeps: opt_old_colwidth.
inline constexpr YKitOption YTablefieldOptions[] = {
    {YEN_opt_old_colwidth, YTF_OLDCOLWIDTH, YTF_OLDCOLWIDTH_VALUE},
};

// The predefined attributes: identifier, datatype, access flags.
constexpr uint16_t YTABLEFIELD_ATTRS = 57;
extern const YTypedAttr YTablefieldAttrs[YTABLEFIELD_ATTRS];

// How the class routes its messages (object/items/tablefield.cpp):
// - 3 set, 4 reset, 5 get: first YTableCellMessage (object/items/tablecell.h) for the cell and
//   line attributes by index; when it declines, the table-wide and axis attributes here; the
//   rest goes to `plain`.
// - 15-18 vectors and contents: YTableVectorMessage; 19 methods: YTableMethodMessage, -1
//   from it sends the call on to `plain` (object/items/tablemeth.h).
// - 6 copy answers 0; 7, 8, 10, 11, 13, 14, 20, 22, 23, 25 are the life cycle here; every
//   other message goes to `plain`.
// - Queries: `.VectorLen` to YTableVectorLen, `.SetupEvent` to the content-function set-up
//   here; the rest to `plain`.
// - Exchange: `plain`'s first, then the selection export (YTableSelectionText).
int YTablefieldClassFunc(YMessage* msg);
intptr_t YTablefieldQuery(void* object, PK_Attribute query, intptr_t arg);
int YTablefieldExchange(YExchange* exchange);

// After the count or the header count of an axis changed: the header count, first visible
// line, active item and focus brought back within the count, with their updates.
void YTableClampAxis(YMessage* msg, int axis);

// The lines a content function must supply along an axis: from the first visible line up to
// the real last line, the span from the first gap among the stored lines to the last (the
// lines after the last stored one count as a gap). False when nothing is missing.
bool YTableContentRange(const YTableStore* t, int axis, uint16_t* first, uint16_t* last);
