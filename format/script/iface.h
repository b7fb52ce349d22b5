// Interface files: what a module exports, as a short dialog script text that an importing
// dialog reads instead of the module itself. The writer prints a module's exported objects
// as declarations without bodies; the reader turns each declaration into a `link` stub under
// the import, and the module is loaded later, when a stub is first needed.
#pragma once

#include <cstdint>
#include <ctime>

#include "pk.h"

struct YParseContext;
struct YScanner;

// Reads the interface file on the scanner under the import: 1 when the whole file was read
// without error. Called by the parser for a stream parsed in the interface mode.
int YIfParse(YParseContext* ctx, YScanner* scanner, PK_ID import);

// Sets on a new link, in this order, `.model` (0: none), `.LinkClass`, `.Interface` and, when
// given, `.UseParent`; 0 when one of the sets fails.
int YIfCreateStub(PK_ID link, PK_ID model, uint16_t classCode, PK_ID useParent, PK_ID import);

// Writes the interface file of a module to the named file (null: the log stream). The
// header names the implementation file, after the prefix when one is given. 1 when the stream
// reported no error; 0 for a dialog ("Dialog has no interface file"), a name beginning with
// '=', or a stream that failed.
int YBileWriteInterface(PK_ID module, const char* output, const char* prefix,
                        const char* implementation);
// The local time the banner shows; tests set a fixed one (null: the real clock again).
using YIfClock = std::tm (*)();
void YIfSetClock(YIfClock clock);
