// The class `tablefield`: a grid of cells with header rows and columns, a focus cell, a
// selection in three styles, per-row, per-column and per-cell attributes kept by the cell
// storage (object/items/table.h), an optional edit text as in-place cell editor and an
// optional content function that supplies missing lines.
// Halves: object/items/tablefield*.cpp (the class), object/items/table*.cpp (the storage).
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/items/table.h"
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
    return static_cast<YiTablefieldData*>(YHeader(object)->wsi);
}
