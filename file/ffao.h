// Formatted output: one formatter for all engine text. C conversions (%d %u %o %x %X %b %c
// %s %C %S) plus the engine's $ directives, which print engine things by name ($I object,
// $lA attribute, $V value, ...) and manage a stream's indentation.
//
// Argument types (numbers always print as 32-bit values):
//   %d %c          int            with "l" or "F": long
//   %u %o %x %X %b unsigned       with "l" or "F": unsigned long
//   %s %S          const char*    (null: nothing, or "" between the quotes)
//   %C             int, one character in single quotes
//   $A             int, a 16-bit attribute; $lA: uint32_t (PK_Attribute, as unsigned)
//   $I             PK_ID (unsigned)
//   $T $C          const void* (object record, class record)
//   $V             const YValue*
//   $M             uint32_t (unsigned)
//   $B $D $E $N $R $F  int
//   $$ $N< $N> $N| $N_c  none
// $ directives: "$", width, "." precision, "l", "#" and print flags in octal digits (default
// 13), letter. Names are left-aligned and blank-padded; an unknown letter is an internal error.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "file/value.h"

struct YStream;

// Conversion flags.
enum : unsigned { YFMT_LONG = 0x1, YFMT_LEFT = 0x2, YFMT_ZERO = 0x4 };

// 1, or 0 for a null stream or a stream in error.
int YStreamPrintf(YStream* s, const char* format, ...);
int YStreamVPrintf(YStream* s, const char* format, va_list args);
void YStreamPuts(YStream* s, const char* text);
void YStreamPutsEscaped(YStream* s, const char* text);
// Formats from values, for the rules' format builtin: 1, or 0 on a bad format.
int YStreamFormatValues(YStream* s, const char* format, int count, const YValue* const* args);
// Appends text and an optional character (0: none) with a terminator when all three fit in
// *room, moving *buffer to the terminator and lowering *room: 1. Else changes nothing: 0.
int YStrAppend(char** buffer, const char* text, int ch, size_t* room);

void YStreamPutNumber(YStream* s, long value, int width, unsigned flags, int base, bool sign);
void YStreamPutPadded(YStream* s, const char* text, int width, int precision, unsigned flags);
void YStreamPutQuoted(YStream* s, const char* text, int quote, int width, int precision,
                      unsigned flags);
void YStreamPutChar(YStream* s, int c, int quote);
void YStreamPutValue(YStream* s, const YValue* value, int width, int precision, unsigned flags,
                     unsigned printFlags);
const char* YBoolText(int value);

// Names of engine things, supplied by the modules that own them. A hook that answers null
// makes the formatter fall back to its generic texts ("type#%d", ".unknown", ...). Until a
// module installs its hooks, names are missing, printId writes "<@%08lX>" and recordId
// answers 0. Every hook of the table that YFormatGetNames returns is set, so a saved table
// can be put back whole.
struct YFormatNames {
    const char* (*attribute)(uint32_t attr); // predefined attribute
    const char* (*label)(uint32_t labelId);  // label name of a user attribute or method
    const char* (*classRecord)(const void* classRecord);
    const char* (*classCode)(uint32_t code);
    const char* (*datatype)(unsigned type);
    const char* (*event)(unsigned event);
    const char* (*method)(uint32_t method);
    const char* (*enumValue)(unsigned value);
    void (*printId)(YStream* s, PK_ID id, unsigned printFlags);
    PK_ID (*recordId)(const void* objectRecord);
    // The other way: the attribute, class, datatype or enumeration value that a name names
    // (1, the value in *out), or 0 (*out untouched).
    int (*valueOfName)(const char* name, YValue* out);
    // The text an object reference stands for: a text's string in the current language
    // (type DT_text), else the object's label name ("" when it has none); null when the
    // object is not alive.
    const char* (*objectText)(PK_ID id, unsigned type);
};
void YFormatSetNames(const YFormatNames& names); // replaces the non-null hooks
const YFormatNames& YFormatGetNames();
