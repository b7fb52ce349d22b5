// Table fields: the sparse cell storage. Rows and columns are numbered from 1; index 0 stands
// for the default records. Only rows, cells and lines that carry a value of their own have a
// record; the rest resolve through the default chain (cell -> column or row default -> global
// default). Every array is sorted by its 16-bit key with no key twice; a pointer into an
// array is stale after anything is inserted into it.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "pk.h"

// Cell flags (first word of every cell record).
enum : uint32_t {
    YTC_INH_ACTIVE = 0x1,
    YTC_INH_SENSITIVE = 0x2,
    YTC_INH_CONTENT = 0x4,
    YTC_FOL_ACTIVE = 0x8,
    YTC_FOL_SENSITIVE = 0x10,
    YTC_FOL_CONTENT = 0x20,
    YTC_ACTIVE = 0x40,
    YTC_SENSITIVE = 0x80,
    YTC_ALL_MARKS = 0x3F,
};
// Extended flags: inherited mark of attribute i at bit i, its follows-source mark at i + 6.
enum : uint32_t {
    YTX_USERDATA = 0,
    YTX_FORMAT = 1,
    YTX_MAXCHARS = 2,
    YTX_FGC = 3,
    YTX_BGC = 4,
    YTX_FONT = 5,
    YTX_ALL_MARKS = 0xFFF,
};
// Line flags: inherited marks 0..4, follows-source marks 5..9, values 10..13.
enum : uint32_t {
    YTL_ALL_MARKS = 0x3FF,
    YTL_VISIBLE = 0x400,
    YTL_SIZEABLE = 0x800,
    YTL_ALIGN_SHIFT = 12, // 2 bits: 1 - alignment
};
// Row flags.
enum : uint32_t { YTR_EXTENDED = 0x1 };

struct YTableCell {
    uint32_t flags;
    uint16_t col;
    char* content; // owned unless it follows its source
};

struct YTableCellEx : YTableCell {
    uint32_t xflags;
    PK_Type udType; // DT_void when there is none
    uint16_t maxchars;
    PK_ID format;
    PK_ID fgc;
    PK_ID bgc;
    PK_ID font;
    YPayload userdata;
};

struct YTableRow {
    uint32_t flags;       // YTR_EXTENDED: the cells are YTableCellEx records
    uint16_t row;         // 0 in the default record
    uint16_t capacity;    // cell records allocated
    uint16_t count;       // cell records in use
    void* cells;          // YTableCell or YTableCellEx records by the flag
    YTableCellEx* rowDef; // the row's default cell [r,0], or null
};

struct YTableLine {
    uint32_t flags;
    uint8_t lineWidth;
    uint16_t size; // row height or column width
    uint16_t index;
};

// Axis value flags and default bits (set: the value follows the model).
enum : uint32_t {
    YTAF_HEADSHADOW = 0x1,
    YTAF_HEADVISIBLE = 0x2,
};
enum : uint32_t {
    YTAD_HEADSHADOW = 0x1,
    YTAD_HEADVISIBLE = 0x2,
    YTAD_HEADER = 0x4,
    YTAD_HEADFONT = 0x8,
    YTAD_HEADFGC = 0x10,
    YTAD_LOOKAHEAD = 0x20,
    YTAD_FIRST = 0x40,
    YTAD_COUNT = 0x80,
    YTAD_ALL = 0xFF,
};

struct YTableAxis {
    uint32_t flags;    // YTAF_ values
    uint32_t defaults; // YTAD_ bits
    PK_ID headFont;    // counted
    PK_ID headFgc;     // counted
    uint16_t header;
    uint16_t realCount; // the next four are the window side's: 0 until it stores them
    uint16_t firstLoad;
    uint16_t realLast;
    uint16_t spare;
    uint16_t lookahead;
    uint16_t first; // first visible line
    uint16_t focus;
    uint16_t single; // the active line in selection style `single`
    uint16_t count;  // rows or columns of the grid
    uint16_t capacity;
    uint16_t lineCount;
    YTableLine* lines;
    YTableLine def; // index 0: every line without a record of its own
};

// What a table field holds for its grid. The default record's cells are the column defaults
// [0,c]; its default cell is the global default [0,0], which lives here for the table's life.
struct YTableStore {
    uint16_t rowCapacity;
    uint16_t rowCount;
    YTableRow* rows;
    YTableRow defaults;
    YTableCellEx global;
    uint8_t direction;  // 1: cells follow their column default, 2: their row default
    YTableAxis axis[2]; // rows, columns
};
enum { YTA_ROWS = 0, YTA_COLS = 1 };

// A lookup's cache and result. Clear it (or set valid to 0) before the first lookup and after
// any change of the stored records. Positions are array indices: the first record whose key is
// not below the looked-up key (count when there is none).
struct YTableCursor {
    uint32_t valid;
    uint32_t foreignExt; // `ext` is not the cell's own record
    uint32_t noOwnCell;  // the cell has no record of its own
    YTableCellEx* ext;   // supplies the extended attributes
    YTableCell* cell;    // supplies .active, .sensitive and .content
    uint16_t row;
    uint16_t col;
    uint32_t stepped; // the last lookup walked from the previous position instead of searching
    int32_t rowPos;   // in the row array
    int32_t cellPos;  // in the row record's cells
    int32_t defPos;   // in the default record's cells (direction 1)
};

struct YTableLineCursor {
    uint32_t valid;
    uint32_t noOwnRecord;
    const YTableLine* line; // the line's own record or the axis default
    uint16_t index;
    uint32_t stepped;
    int32_t pos;
};

// Sets up an empty grid: no records, direction 1, the global default with no marks.
void YTableInitStore(YTableStore* t);

// Bisection: the record with the key, else the last one with a lower key, else null.
YTableRow* YTableFindRow(uint16_t row, YTableRow* rows, unsigned count);
// The row record of exactly that row, or null when the row stores nothing.
YTableRow* YTableExactRow(const YTableStore* t, uint16_t row);
YTableCell* YTableFindCell(uint16_t col, YTableCell* cells, unsigned count);
YTableCellEx* YTableFindCellEx(uint16_t col, YTableCellEx* cells, unsigned count);
YTableLine* YTableFindLine(uint16_t index, YTableLine* lines, unsigned count);

// The i-th cell of a row record, whatever its kind.
YTableCell* YTableCellAt(const YTableRow* r, unsigned i);
inline bool YTableRowExtended(const YTableRow* r) {
    return (r->flags & YTR_EXTENDED) != 0;
}
// Whether value `mark` (an inherited bit; the follows-source bit is `shift` higher) follows.
inline bool YTableFollows(uint32_t flags, uint32_t mark, unsigned shift) {
    return (flags & mark) && (flags & (mark << shift));
}

// Resolves cell [row,col] (0 <= row <= row count, 0 <= col <= column count) into the cursor.
void YTableLookupCell(YTableStore* t, uint16_t row, uint16_t col, YTableCursor* c);
// Resolves line `index` (0..count) of an axis into the line cursor.
void YTableLookupRowCol(const YTableAxis* a, uint16_t index, YTableLineCursor* c);

// Record creation; null after AllocFail with nothing changed. An existing record is returned
// as it is. A new row is created extended when `extended`; a new cell is a copy of its source
// with every mark set; a new line a copy of the axis default with every mark set.
YTableRow* YTableAddRow(YTableStore* t, uint16_t row, bool extended);
YTableCell* YTableAddCell(YTableStore* t, YTableRow* r, uint16_t col);
YTableLine* YTableAddLine(YTableAxis* a, uint16_t index);
// The row default cell [r,0], created as a copy of the global default on first use.
YTableCellEx* YTableRowDefault(YTableStore* t, YTableRow* r);

// Converts a row's plain cells into extended ones: 1, or 0 after AllocFail (row unchanged).
int YTableWidenRow(YTableRow* r, const YTableRow* defaults, uint8_t direction);

// Refreshes every value that follows the record at [row,col] after it changed; extended
// values only with `extended`. ApplyDefaults does it for the whole chain from [0,0].
void YTablePropagate(YTableStore* t, uint16_t row, uint16_t col, bool extended);
void YTableApplyDefaults(YTableStore* t);

// Releases what the cells hold: `drop` drops the object references of the owner, `free`
// releases texts and values and frees every array. The global default's references are its
// owner's to drop too.
void YTableFreeCells(YTableStore* t, PK_ID owner, bool free, bool drop);
// With `free` frees the line array; without it drops the header font and colour references.
void YTableFreeAxis(PK_ID owner, YTableAxis* a, bool free);
