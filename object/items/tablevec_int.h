// What the vector and content operations of table fields share: the attributes they take,
// the ranges of cells or lines they address, and preparing and finding the records there.
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "file/error.h"
#include "object/items/tablemeth_int.h"
#include "object/items/tablewalk.h"
#include "object/visual/itemrange.h"

namespace ytable::vec {

constexpr const char* kModule = "object/table";

// What a vector attribute addresses: cells, rows or columns.
enum class Dim : uint8_t { Cells, Rows, Cols };
struct AttrInfo {
    PK_Attribute attr;
    Dim dim;
    bool extended; // needs extended cell records
    bool field;    // counts after the header lines
    PK_Type element;
};
// The attribute's row, or null for an attribute the table's vectors do not take.
const AttrInfo* attrInfo(PK_Attribute attr);

// A rectangle of cells (rows r0..r1, columns c0..c1) or a run of lines (r0..r1), and where
// the axis is cut after a set without a last index (0: no cut).
struct Rect {
    int32_t r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    int32_t cutRows = 0, cutCols = 0;
    int64_t cells() const { return int64_t{r1 - r0 + 1} * (c1 - c0 + 1); }
};
// The range of a set of n values: false after IndexType or IndexRange.
bool setRange(const Tab& t, const AttrInfo& a, YValue first, YValue last, unsigned n, Rect* r);
// The range of a get: false after the error. With `voids` a void first index stands for the
// first line and a void last one for the last ([1,1] and the counts for cells).
bool getRange(const Tab& t, const AttrInfo& a, const YValue& first, const YValue& last, Rect* r,
              bool voids = false);

// The record of cell [row,col] after YTableEnsureCells made it (defaults included); with a
// walk, cells of a traversal are found from the position of the one before.
YTableCell* ownCell(YTableStore* t, unsigned row, unsigned col);
YTableCell* ownCell(YTableStore* t, unsigned row, unsigned col, CellWalk* w);

// Calls f(row, col) for every cell of the rectangle in the table's traversal order.
template <typename F>
void traverse(const YTableStore* t, const Rect& r, F f) {
    if (t->direction == 2) {
        for (int32_t c = r.c0; c <= r.c1; ++c)
            for (int32_t row = r.r0; row <= r.r1; ++row) f(row, c);
        return;
    }
    for (int32_t row = r.r0; row <= r.r1; ++row)
        for (int32_t c = r.c0; c <= r.c1; ++c) f(row, c);
}

// The counts before a set and raising them to the range (after the records were made).
struct Counts {
    uint16_t rows, cols;
};
Counts countsOf(const Tab& t);
void raiseCounts(const Tab& t, const Rect& r, bool lines);
// After a set: the cut, the first visible lines, the defaults, the count updates (steps of
// both sets); `defaults`: default records that cells follow were written.
void finishSet(const Tab& t, YMessage* msg, const Rect& r, const Counts& before, bool defaults);
// After a failed preparation: records beyond the old counts go, the counts stay.
void undoSet(const Tab& t, const Counts& before);

// Sizes what a get hands out to n elements: false after AllocFail (the vector as it was).
template <typename T>
bool sizeOut(std::vector<T>* out, int64_t n) {
    try {
        out->assign(static_cast<size_t>(n), T{});
        return true;
    } catch (const std::bad_alloc&) {
        return Y_RAISE(YE_AllocFail, 0);
    }
}

// A text and a userdata value stored into a cell; a refused one is reported with `form`.
bool storeText(const Tab& t, YTableCell* cell, YValue value, const char* form, int row, int col);
bool storeUserdata(const Tab& t, YTableCellEx* cell, YValue value, const char* form, int row,
                   int col);
void setBit(YTableCell* cell, uint32_t bit, uint32_t inherited, bool on);

// A vector length as the query answers it: RangeErr (and 0) above `most`, the largest answer
// the caller can hold.
intptr_t answerCount(int64_t n, int64_t most = INTPTR_MAX);

// A line value as the attributes give it (alignment -1..1, booleans 0 or 1); `kind` is the
// line value's mark number (object/items/tablecell_int.h).
int32_t lineValue(const YTableLine& l, int kind);

} // namespace ytable::vec
