// Code pages: the conversion of strings between the engine's internal code page (0,
// ISO 8859-1) and the code pages of the window system and the application, with the
// handling of '&' mnemonic markers. Conversions exist only between 0 and another page:
//   1            US-ASCII: 7-bit characters only (others are dropped on the way out)
//   2, 8, 14, 15 the internal character set under other numbers: copied
//   3            IBM code page 437
//   4            IBM code page 850
//   6            the internal character set with "\r\n" line ends
//   7            ISO 8859-15, with replacement strings for what it lacks
//   9            HP Roman-8, with replacement strings for what it lacks
#pragma once

#include <cstddef>
#include <cstdint>

// One conversion.
struct YCodePageJob {
    const char* source = nullptr;
    char* buffer = nullptr; // null: allocate (when writing)
    size_t capacity = 0;    // bytes of the buffer, NUL included
    size_t length = 0;      // bytes produced, NUL excluded
    uint8_t from = 0;
    uint8_t to = 0;
    uint8_t write = 1;        // 0: only count the length
    uint8_t allocate = 0;     // set when no buffer was given
    uint8_t mnemonic = 0;     // '&' handling on
    uint8_t mnemonicChar = 0; // the mnemonic character found, 0 none
    int32_t mnemonicPos = -1; // offset of its '&' in the source, -1 none
    uint8_t marker = 0;       // written in place of the '&' of a mnemonic, 0 none
    uint8_t drop = 0;         // drop the characters that a table marks as droppable
};

// Entry flags of a table.
enum : uint32_t {
    YCP_POOL = 0x1, // the value is an offset into the pool: the character becomes that string
    YCP_DROP = 0x2, // droppable
};

struct YCodePageEntry {
    uint32_t flags;
    uint8_t value;
};

// One direction of one code page: entries for first..first+count inclusive.
struct YCodePageTable {
    uint8_t first;
    uint8_t count;
    uint8_t asciiPasses; // characters below `first` that are 7-bit are copied
    uint8_t defaultChar; // '?' in every table
    const YCodePageEntry* entries;
    const char* pool; // replacement strings, NUL-terminated
};

// The table of a code page in one direction (out: from the internal page), or null when the
// page converts without a table.
const YCodePageTable* YCodePageTableOf(int page, bool out);

// Runs one job: 1 on success; 0 when the buffer was too small or memory ran out (an
// allocated buffer is then freed) and, with UnsupCodePage, for a pair that does not convert.
int YCodePageConvert(YCodePageJob* job);
// Converts a string in place through the tables of code pages 3, 4, 7 and 9 (one of the two
// pages must be 0). With `escapes`, "\ooo" (three octal digits) stands for that byte: a byte
// of 0x80 and above is replaced by its conversion (a 7-bit stand-in is written as an escape
// again), a byte without a conversion and an escaped 7-bit byte stay as they are; "\\"
// stays. Bytes without a conversion become the table's default character. Answers the new
// length.
size_t YCodePageInPlace(char* string, int from, int to, int escapes);

// The code page of the strings that cross the programming interface (0: none converted).
int YCodePageActive();
// 1 when the page converts to and from the internal one; else UnsupCodePage and 0.
int YCodePageSetActive(int page);
