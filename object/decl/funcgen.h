// The binding-code generator: from the function objects of a dialog or module, the C header
// with their prototypes, the C source with the module's function map and bind function,
// and for functions with record parameters the C glue that turns record objects into
// application structures, with a COBOL program and copy member for COBOL functions. Each
// writer answers 1, or 0 after reporting a file it cannot create.
#pragma once

#include <cstddef>

#include "pk.h"

int YFuncGenHeader(PK_ID module, const char* fileName);
int YFuncGenBinding(PK_ID module, const char* baseName);
// mode 1 writes each COBOL function as a program of its own.
int YFuncGenRecordGlue(PK_ID module, const char* baseName, int mode);

// Name forms.
enum : int {
    YFN_LOWER = 0,      // lower-case letters and digits
    YFN_COBOL = 1,      // upper-case letters and digits
    YFN_COBOL_DASH = 2, // the same with '_' written as '-'
    YFN_QUOTED = 3,     // the upper-case form in double quotes
    YFN_UPPER = 4,      // every letter upper-cased, the rest kept (may be done in place)
};
// Writes `name` in a form into `buffer` (cut to size - 1 characters); answers `buffer`.
char* YFuncGenName(char* buffer, size_t size, const char* name, int form);
