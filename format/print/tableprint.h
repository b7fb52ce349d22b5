// Printing table fields: the table-wide and axis lines, the line records of both axes and
// the cells (format/print/tableprint.cpp, tablecellprint.cpp).
#pragma once

#include "pk.h"

struct YStream;
struct YPrintLines;
struct YTableStore;

int YPrintTablefield(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// The column records, then the row records: each axis's common record (index 0) first, then
// every stored line under its own number.
void YPrintTableCols(const YTableStore& t, const YPrintLines& l);
// For the default record and every stored row: its common cell, then each stored cell.
void YPrintTableCells(const YTableStore& t, const YPrintLines& l);
