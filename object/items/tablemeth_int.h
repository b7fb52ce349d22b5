// What the whole-grid operations of table fields share: the table they work on, the queuing
// of window-system updates, the selection modes and the key shifts of the sorted arrays.
#pragma once

#include <cstdint>

#include "object/items/table_int.h"
#include "object/items/tablemeth.h"

struct YMessage;

namespace ytable {

constexpr unsigned kMaxLines = 0xFFFF;

// A table field as the operations see it: the object (locked), its id, its part and whether
// the window system is told about the changes.
struct Tab {
    void* object;
    PK_ID id;
    YTablefieldPart* p;
    bool quiet;
    YTableStore& store() const { return p->store; }
    YTableAxis& axis(int a) const { return p->store.axis[a]; }
};
Tab tabOf(void* object, const YMessage* msg);

// Queues an update of the window-system half unless the table is quiet.
void queue(const Tab& t, PK_Attribute attribute, int i = 0, int j = 0);
// Queues the focus cell and the single-selection cell.
void queueFocus(const Tab& t);
void queueSingle(const Tab& t, PK_Attribute attribute);

// Whether selection mode `mode` (YEN_sel_row .. YEN_sel_single) is on.
bool selMode(const YTablefieldPart* p, unsigned mode);

// The keys of axis a live in its line records and in the row array (rows) or in the cells of
// every row and of the default record (columns). Adds `by` to every key >= from.
void shiftKeys(YTableStore* t, int a, unsigned from, int by);
// Lines change places in every sorted array of the axis, the records between them moved in
// place: lines i and j exchange; lines [mid, hi) go before lines [lo, mid).
void exchangeKeys(YTableStore* t, int a, unsigned i, unsigned j);
void rotateKeys(YTableStore* t, int a, unsigned lo, unsigned mid, unsigned hi);
// Releases and removes the records of lines first..last of the axis.
void dropLines(YTableStore* t, PK_ID owner, int a, unsigned first, unsigned last);

// A cell's selected and sensitive state as stored (within the counts), and setting the
// selected state: a cell without a record of its own gets one. Whether it changed.
bool cellActive(YTableStore* t, unsigned row, unsigned col);
bool cellSensitive(YTableStore* t, unsigned row, unsigned col);
bool setCellActive(YTableStore* t, unsigned row, unsigned col, bool on);
// Whether a default record (global, column or row default) is selected: then cells without
// records of their own may be selected too.
bool defaultsSelected(const YTableStore* t);
// Style single: whether the cell is the selected one (or in the selected row or column).
bool singleSelected(const YTableStore* t, unsigned row, unsigned col);

// The box around the selected cells within the counts, found from the stored records: empty
// (r1 0) when none is selected. May throw std::bad_alloc.
struct SelBox {
    unsigned r0 = 0xFFFF, r1 = 0, c0 = 0xFFFF, c1 = 0;
    void add(unsigned r, unsigned c) {
        r0 = r < r0 ? r : r0, r1 = r > r1 ? r : r1;
        c0 = c < c0 ? c : c0, c1 = c > c1 ? c : c1;
    }
    bool empty() const { return r1 == 0; }
};
SelBox selectedBox(YTableStore* t);

// Method arguments: the first (an index) and what may follow it, one or two integers then one
// boolean. False after the error.
struct Args {
    int32_t first = 0;
    int32_t ints[2] = {0, 0};
    int nints = 0;
    bool other = false;
};
bool methodArgs(const YMessage* msg, int maxInts, int32_t firstMin, int32_t intMin, Args* out);
// The axis a method works on: the main one, or the other one with the boolean.
int methodAxis(const YTablefieldPart* p, bool other);
// Answers the call with true: 1.
int methodDone(YMessage* msg);

// After the focus position of axis a moved: the focus is fixed on that axis when both
// positions are nonzero, else both become 0; `.CellFocus` is queued.
void settleFocus(const Tab& t, int a);

} // namespace ytable
