// The numeric format kind inside: the parsed format, the state of one user and the layout
// of the display, shared by the request code (formnum.cpp) and the display (formnumlay.cpp).
#pragma once

#include <cstdint>

#include "object/resources/formkind.h"

// Flags of a parsed numeric format.
enum : uint32_t {
    YNUM_SignMinus = 0x1,      // sign mode "-" (or a signed format without a sign mode)
    YNUM_SignPlus = 0x2,       // sign mode "+": a positive value shows "+"
    YNUM_TrailMinus = 0x4,     // trailing sign "-"
    YNUM_TrailPlus = 0x8,      // trailing sign "+"
    YNUM_AlignLeft = 0x10,     // "<"
    YNUM_AlignRight = 0x20,    // ">"
    YNUM_SignOuter = 0x40,     // sign position "<": the leading sign at the left edge
    YNUM_TrailOuter = 0x80,    // sign position ">": the trailing sign at the right edge
    YNUM_Signed = 0x100,       //
    YNUM_ZeroFill = 0x200,     // first "0": a fraction shows "0" in the units place
    YNUM_LeadingZeros = 0x400, // second "0": empty integer places show the empty-digit char
    YNUM_DecimalZeros = 0x800, // empty decimal places show "0"
    YNUM_KeepZeros = 0x1000,   // kept for the format's users (decimal zeros); not read here
    YNUM_TypedPoint = 0x2000,  // letter "f": the content holds the decimal point
    YNUM_Upper = 0x4000,       // letter "X"
    YNUM_NoPoint = 0x8000,     // without "f" the decimal character is not typed
    YNUM_ZeroShown = 0x10000,  // option "z": an empty value shows "0" in the units place
    YNUM_PointShown = 0x20000, // the decimal character shows for an empty value too
    YNUM_Trailing = YNUM_TrailMinus | YNUM_TrailPlus,
};

#pragma pack(push, 1)
struct YNumFormat {
    uint8_t kind;        // YFORMAT_KIND_SCANF
    uint16_t maxDisplay; // columns of the display
    uint8_t decimals;
    uint8_t intDigits; // width - decimals
    uint8_t groupSize; // 0: no grouping
    uint8_t groupSep;
    uint8_t decimalChar;
    uint8_t blank;
    uint8_t emptyDigit;
    uint8_t base; // 2, 8, 10, 16
    uint32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(YNumFormat) == 15);

// One user's state; the digit string and the content buffer follow it in the same block.
enum : uint32_t {
    YNUMST_Negative = 0x1,
    YNUMST_CursorDecimal = 0x4, // the cursor stands in the decimal part
    YNUMST_AnchorDecimal = 0x8,
};
struct YNumState {
    uint32_t flags;
    uint8_t cursor, anchor;             // digit positions (insertion points) in their part
    uint8_t cursorOffset, anchorOffset; // kept 0: positions never stand in the padding
    uint8_t intTyped;                   // integer digits of the value
    uint8_t digits;                     // all digits of the value (integer, then decimals)
    char* digitText;                    // digits + NUL
};

// Positions: the insertion points of the value as one ordered number, the integer part's
// 0..intTyped first, then (with decimals) the decimal part's 0..typed decimals.
unsigned YNumStopCount(const YNumFormat* fmt, const YNumState* st);

// Lays the display out into `text` (fmt->maxDisplay characters, no NUL) and stores the
// display column of every position in `columns` (YNumStopCount entries). The characters
// written.
unsigned YNumLayout(const YNumFormat* fmt, const YNumState* st, char* text, uint16_t* columns);

// The parse of a format text (after "%"): the format, or false with *errorPos at the fault.
bool YNumParse(const char* text, YNumFormat* fmt, int* errorPos);
