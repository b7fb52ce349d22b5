// Reading a table field's records from a binary dialog file (the order is biletable.cpp's).
// The image gives the counts; each array must hold exactly them, with its keys ascending,
// unique and within the grid, and every text a cell marks must follow it. Anything else is
// a corrupt record: the load fails and the object dies with what it owns so far.
#include <vector>

#include "file/alloc.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/biletable_int.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/items/tablefield.h"

using namespace ybiletable;

namespace {

// What the image says of the storage, before anything is read.
struct Expected {
    uint16_t lines[2];
    uint16_t rows;
    uint16_t defaults;
};

// Nothing is owned until its record is read: the image's pointers are only marks.
Expected takeCounts(YTableStore& t) {
    const Expected e{{t.axis[0].lineCount, t.axis[1].lineCount}, t.rowCount, t.defaults.count};
    for (YTableAxis& a : t.axis) {
        a.lines = nullptr;
        a.lineCount = a.capacity = 0;
    }
    t.rows = nullptr;
    t.rowCount = t.rowCapacity = 0;
    t.defaults.cells = nullptr;
    t.defaults.count = t.defaults.capacity = 0;
    t.defaults.rowDef = &t.global;
    return e;
}

// Keys ascending and unique, each within 1..last.
template <typename Key>
bool keysSound(unsigned n, uint16_t last, Key keyAt) {
    for (unsigned k = 0; k < n; ++k)
        if (keyAt(k) == 0 || keyAt(k) > last || (k > 0 && keyAt(k) <= keyAt(k - 1))) return false;
    return true;
}

// An array record of exactly `count` entries; null after a corrupt or missing one.
uint8_t* readEntries(uint16_t tag, uint32_t size, uint32_t count) {
    uint32_t n = 0;
    auto* block = static_cast<uint8_t*>(YBileReadArray(tag, size, &n));
    if (block && n != count) {
        YMemFree(block);
        YBileCorrupt(__LINE__);
        return nullptr;
    }
    return block;
}

int readLines(uint16_t tag, YTableAxis& a, uint16_t count) {
    if (!count) return 1;
    uint8_t* block = readEntries(tag, kLineSize, count);
    if (!block) return 0;
    a.lines = static_cast<YTableLine*>(YMemCalloc(count * sizeof(YTableLine)));
    bool sound = true;
    for (unsigned k = 0; a.lines && k < count; ++k)
        sound = DecodeLine(block + k * kLineSize, &a.lines[k]) && sound;
    YMemFree(block);
    if (!a.lines) return 0;
    a.lineCount = a.capacity = count;
    if (!sound || !keysSound(count, a.count, [&a](unsigned k) { return a.lines[k].index; }))
        return YBileCorrupt(__LINE__);
    return 1;
}

// A text that a mark says follows.
int readText(uint16_t tag, char** to) {
    if (!YBileReadString(tag, to)) return 0;
    return *to ? 1 : YBileCorrupt(__LINE__);
}

// The strings of a cell whose entry marks them.
int readStrings(YTableCell* c, bool text, YTableCellEx* x, bool string) {
    if (text && !readText(kContent, &c->content)) return 0;
    if (!string) return 1;
    if (!readText(kUserdata, &x->userdata.s)) return 0;
    x->udType = DT_string;
    return 1;
}

// A default cell: the row's own, or the table's global default.
int readDefaultCell(YTableCellEx* cell) {
    uint8_t* block = readEntries(kDefaultCell, kFullSize, 1);
    if (!block) return 0;
    bool text = false, string = false;
    const bool sound = DecodeFullCell(block, cell, &text, &string);
    YMemFree(block);
    if (!sound) return YBileCorrupt(__LINE__);
    NoteFullCell(cell);
    return readStrings(cell, text, cell, string);
}

int readCells(YTableRow& r, uint16_t count, uint16_t columns) {
    const bool full = YTableRowExtended(&r);
    const uint32_t size = full ? kFullSize : kShortSize;
    uint8_t* block = readEntries(full ? kFullCells : kShortCells, size, count);
    if (!block) return 0;
    r.cells = YMemCalloc(count * (full ? sizeof(YTableCellEx) : sizeof(YTableCell)));
    if (!r.cells) {
        YMemFree(block);
        return 0;
    }
    r.count = r.capacity = count;
    std::vector<uint8_t> marks(count);
    bool sound = true;
    for (unsigned k = 0; k < count; ++k) {
        bool text = false, string = false;
        if (full) {
            auto* x = static_cast<YTableCellEx*>(YTableCellAt(&r, k));
            const bool ok = DecodeFullCell(block + k * size, x, &text, &string);
            if (ok) NoteFullCell(x);
            sound = ok && sound;
        } else {
            DecodeCell(block + k * size, YTableCellAt(&r, k), &text);
        }
        marks[k] = static_cast<uint8_t>(text | string << 1);
    }
    YMemFree(block);
    if (!sound || !keysSound(count, columns, [&r](unsigned k) { return YTableCellAt(&r, k)->col; }))
        return YBileCorrupt(__LINE__);
    for (unsigned k = 0; k < count; ++k) {
        YTableCell* c = YTableCellAt(&r, k);
        if (!readStrings(c, marks[k] & 1, static_cast<YTableCellEx*>(c), marks[k] & 2)) return 0;
    }
    return 1;
}

// One row's records (or the default record's): its default cell, then its cells.
int readBlock(YTableStore& t, YTableRow& r, bool rowDef, uint16_t count) {
    if (rowDef && &r != &t.defaults) {
        r.rowDef = static_cast<YTableCellEx*>(YMemCalloc(sizeof(YTableCellEx)));
        if (!r.rowDef) return 0;
    }
    if (rowDef && !readDefaultCell(r.rowDef)) return 0;
    return !count || readCells(r, count, t.axis[YTA_COLS].count);
}

int readRows(YTableStore& t, uint16_t count, std::vector<uint8_t>* rowDefs,
             std::vector<uint16_t>* cells) {
    if (!count) return 1;
    uint8_t* block = readEntries(kRows, kRowSize, count);
    if (!block) return 0;
    t.rows = static_cast<YTableRow*>(YMemCalloc(count * sizeof(YTableRow)));
    if (!t.rows) {
        YMemFree(block);
        return 0;
    }
    t.rowCount = t.rowCapacity = count;
    rowDefs->resize(count);
    cells->resize(count);
    for (unsigned k = 0; k < count; ++k) {
        bool rowDef = false;
        DecodeRow(block + k * kRowSize, &t.rows[k], &rowDef, &(*cells)[k]);
        (*rowDefs)[k] = rowDef;
    }
    YMemFree(block);
    if (!keysSound(count, t.axis[YTA_ROWS].count, [&t](unsigned k) { return t.rows[k].row; }))
        return YBileCorrupt(__LINE__);
    return 1;
}

int readStore(const YClassRecord* cls, void* object) {
    YTableStore& t = YTablefieldPartOf(object)->store;
    const uint8_t* image = YBileCurrentImage();
    const bool global = YBileImageValue(cls, image, "def.global") != 0;
    const Expected e = takeCounts(t);
    t.defaults.flags &= YTR_EXTENDED;
    if (!global || t.defaults.row != 0 || !TableImageSound(object)) return YBileCorrupt(__LINE__);
    std::vector<uint8_t> rowDefs;
    std::vector<uint16_t> cells;
    if (!readLines(kRowLines, t.axis[YTA_ROWS], e.lines[YTA_ROWS]) ||
        !readLines(kColLines, t.axis[YTA_COLS], e.lines[YTA_COLS]) ||
        !readRows(t, e.rows, &rowDefs, &cells) || !readBlock(t, t.defaults, true, e.defaults))
        return 0;
    for (unsigned k = 0; k < t.rowCount; ++k)
        if (!readBlock(t, t.rows[k], rowDefs[k], cells[k])) return 0;
    YTableApplyDefaults(&t);
    return 1;
}

} // namespace

PK_ID YTableBinRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YTablefieldClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    return readStore(cls, YObjectPeek(id)) ? id : 0;
}

void YBileTablefieldDrop(void* object) {
    YBileParentDrop(YTablefieldClassRec, object);
    // A load that failed before the arrays were read leaves the image's counts beside null
    // arrays: the object must die owning nothing it does not have.
    YTableStore& t = YTablefieldPartOf(object)->store;
    for (YTableAxis& a : t.axis)
        if (!a.lines) a.lineCount = a.capacity = 0;
    if (!t.rows) t.rowCount = t.rowCapacity = 0;
    if (!t.defaults.cells) t.defaults.count = t.defaults.capacity = 0;
    if (!t.defaults.rowDef) t.defaults.rowDef = &t.global;
}
