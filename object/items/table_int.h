// What the table storage modules share: the module tag and the sorted-array helpers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/items/table.h"

namespace ytable {

constexpr const char* kModule = "object/table2";

// Index of the first record of a sorted array whose key is not below `key`.
template <typename Key>
unsigned lowerBound(unsigned count, uint16_t key, Key keyAt) {
    unsigned lo = 0, hi = count;
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        if (keyAt(mid) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Makes room for one more record at `pos` of an array of `size`-byte records, growing it
// geometrically: false after AllocFail with the array unchanged.
bool openGap(void** array, uint16_t* capacity, uint16_t* count, size_t size, unsigned pos);

// A cell's source: the record that supplies its inherited values, and the one that supplies
// its extended part (the source itself when extended, else the global default).
struct Source {
    YTableCell* cell;
    YTableCellEx* ext;
};
// The source of column `col` in row record r by the table's direction.
Source sourceOf(YTableStore* t, const YTableRow* r, uint16_t col);

// Releases one cell record, and one row record with everything it holds (`free`: the texts,
// values and arrays; `drop`: the object references).
void releaseCell(PK_ID owner, YTableCell* cell, bool extended, bool free, bool drop);
void releaseRow(YTableStore* t, PK_ID owner, YTableRow* r, bool free, bool drop);

} // namespace ytable
