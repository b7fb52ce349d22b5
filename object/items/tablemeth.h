// Table fields: what changes the grid as a whole. The methods (`:insert`, `:delete`,
// `:clear`, `:exchange`, `:move`) with the positions they keep in step, the selection of
// cells, moving the focus off a line that cannot hold it, cutting the storage back to the
// counts, merging a model's stored values, vectors and contents over ranges of cells and
// lines, and the selection as exported text.
// Halves (object/items/): tablemeth.cpp, tablemove.cpp (methods), tablegrid.cpp (keys of an
// axis), tablesel.cpp, tablecellstate.cpp (selection), tablefix.cpp, tablemerge.cpp,
// tableensure.cpp, tablerange.cpp, tablevalue.cpp, tablevec.cpp, tablevecget.cpp,
// tablecontent.cpp, tablevlen.cpp (vectors, contents, routing), tableexport.cpp.
#pragma once

#include <cstdint>

#include "object/items/tablefield.h"
#include "pk.h"

struct YMessage;
struct YExchange;

// Methods, from a call-method message (arguments in msg->args): 1 on success, 0 after the
// error (nothing changed). `remove` 1 is `:delete`, 0 is `:clear`.
int YTableInsert(void* table, YMessage* msg);
int YTableDelete(void* table, YMessage* msg, int remove);
int YTableExchange(void* table, YMessage* msg);
int YTableMove(void* table, YMessage* msg);

// Selection. A cell is [row, col]; kinds of YTableSelectCell: 0 toggles, 1 selects, 2 takes
// the anchor cell's state, -1 deselects. Each returns whether any cell's selection changed
// and leaves the corners of what it selected in `cell` and `other`.
int YTableSelectCell(void* table, YiTableMark* cell, YiTableMark* other, int kind, int newAnchor,
                     int clearFirst, int restoreAnchor);
int YTableSetCellBlock(void* table, YiTableMark* from, YiTableMark* to, int state);
int YTableSelectRange(void* table, YiTableMark* cell, YiTableMark* other, int newAnchor, int state);
// What a click on the cell takes: 0 the cell, 1 its whole row, 2 its whole column, -1 nothing.
int YTableHeaderHit(void* table, YiTableMark cell);
// Clears the window side's four selection marks.
void YTableClearMarks(void* table);

// Moves the focus off a line: exactly one of row and col is nonzero. Returns the focus
// position on that axis afterwards (0: the table has no focus cell any more).
int YTableFixFocus(void* table, int row, int col);
// Drops stored rows, cells and lines beyond the counts and marks beyond them, after the row
// count, the column count or both shrank (both axes are cut: nothing lies beyond a count
// that did not shrink).
void YTableTruncate(void* table);

// Merges the model's stored values into the instance (run when the model changed).
void YTableInheritCells(void* table, YTablefieldPart* instance, const YTablefieldPart* model);
void YTableMergeLines(YTableAxis* instance, const YTableAxis* model);
void YTableMergeLine(YTableLine* instance, const YTableLine* model);
int YTableMergeRow(void* table, YTableStore* instance, YTableRow* to, const YTableRow* from);

// Record preparation for sets over a range: 1, or 0 after AllocFail. Rows first..last (and
// the default record when first is 0) get cells for columns cfirst..clast.
int YTableEnsureCells(YTableStore* t, int first, int last, int cfirst, int clast, int extended);
int YTableEnsureLines(YTableAxis* a, int first, int last);

// Vector and content operations over a range (the message's index, index2, vector or
// content, argc and contentArg): 1, or 0 after the error.
int YTableSetVector(void* table, YMessage* msg);
int YTableGetVector(void* table, YMessage* msg);
int YTableSetContent(void* table, YMessage* msg);
int YTableGetContent(void* table, YMessage* msg);

// Class routing. Messages 15-18: handled (1 or 0), or -1 for an attribute that goes to the
// parent class. YM_CALLMETHOD: 1 or 0, or -1 when the call goes to the parent class.
int YTableVectorMessage(YMessage* msg);
int YTableMethodMessage(YMessage* msg);
// The `.VectorLen` answer (arg: YVectorLenArgs*): the element count, 0 after the error, or
// -1 for an attribute the table does not count (the parent's).
intptr_t YTableVectorLen(void* table, intptr_t arg);

// The selection as text of an exchange type (`type_text`, `type_file`), converted into code
// page `page` (0: the internal one): a new buffer, or null when the selection gives no text
// (or memory ran out). `*size` receives the bytes of the record.
char* YTableSelectionText(void* table, int32_t type, int page, int32_t* size);
// The export step of the class's exchange: appends the records the request asks for after
// the parent's answer `agreed`; the request's result.
int YTableExport(YExchange* ex, int agreed);
