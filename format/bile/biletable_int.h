// What the table field's records in binary dialog files share: the record tags, the sizes of
// the packed entries and the codecs of one cell, line and row record (biletablerec.cpp).
#pragma once

#include <cstdint>

#include "format/bile/bileobj.h"
#include "object/items/table.h"

namespace ybiletable {

constexpr uint16_t kRowLines = YTag('#', 'r');
constexpr uint16_t kColLines = YTag('#', 'c');
constexpr uint16_t kRows = YTag('#', 'y');
constexpr uint16_t kDefaultCell = YTag('#', 'd');
constexpr uint16_t kFullCells = YTag('#', 'l');
constexpr uint16_t kShortCells = YTag('#', 's');
constexpr uint16_t kContent = YTag('#', 't');
constexpr uint16_t kUserdata = YTag('#', 'u');

constexpr uint32_t kLineSize = 9;
constexpr uint32_t kRowSize = 18;
constexpr uint32_t kFullSize = 37;
constexpr uint32_t kShortSize = 10;

// Whether a cell's text, or its userdata string, is its own and so travels in the file.
bool OwnContent(const YTableCell& c);
bool OwnUserdataText(const YTableCellEx& c);

// Entries in their file form. A value that follows its source carries nothing: its text
// mark, identifier or userdata word is written as 0.
void EncodeLine(const YTableLine& l, uint8_t* out);
void EncodeRow(const YTableRow& r, uint8_t* out);
void EncodeCell(const YTableCell& c, uint8_t* out);
void EncodeFullCell(const YTableCellEx& c, uint8_t* out);

// Entries from their file form; false for what no record may hold. Text pointers are left
// null (their records follow); the marks say whether one does. A cell's identifiers and
// userdata object are moved to the module being read and noted for the end of the load.
bool DecodeLine(const uint8_t* in, YTableLine* l);
// A row keeps no cells until they are read: their count and the default cell's mark go out.
void DecodeRow(const uint8_t* in, YTableRow* r, bool* rowDef, uint16_t* cells);
void DecodeCell(const uint8_t* in, YTableCell* c, bool* text);
bool DecodeFullCell(const uint8_t* in, YTableCellEx* c, bool* text, bool* string);
// Notes the identifiers of a decoded full cell once it lies where it stays.
void NoteFullCell(YTableCellEx* c);

// Whether a table field's image is one the class could have (biletableimg.cpp).
bool TableImageSound(const void* object);

} // namespace ybiletable
