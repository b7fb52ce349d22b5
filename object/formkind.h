// The format kinds behind the built-in format procedure: each kind parses its format text
// into a handle whose first byte is the kind's index, and serves the requests of the fields
// that edit through it. The table of kinds and the dispatch live in object/formproc.cpp.
#pragma once

#include <cstdint>

#include "pk.h"

// The requests a kind serves, after the dispatcher has checked what each needs (a state for
// 21-23, a state and a display record for 31-53). The request's own fields are read by the
// kind. 1 on success, 0 on refusal.
using YFormatOp = int (*)(const PK_FmtRequest* request, const PK_FmtFormat* format, void* handle,
                          PK_FmtContent* content, void* state, PK_FmtDisplay* display);

struct YFormatKind {
    const char* name;     // "standard"
    const char* prefix;   // "%", "=", or empty
    uint8_t prefixLength; //
    uint8_t index;        // first byte of every handle of this kind
    // 1: the handle, or null with *errorPos at the offending character of `text` (the text
    // after the prefix). Stores the kind's maximum and leaves the fill character alone.
    void* (*parse)(PK_FmtFormat* format, const char* text, int* errorPos);
    void (*freeFormat)(void* handle); // 2
    // 11: the new state (the content record set up for it), or null.
    void* (*createState)(const PK_FmtFormat* format, void* handle, PK_FmtContent* content);
    void (*freeState)(void* state, PK_FmtContent* content); // 12
    YFormatOp setContent;                                   // 21
    YFormatOp setSelection;                                 // 22
    YFormatOp setMaximum;                                   // 23
    YFormatOp display;                                      // 31
    YFormatOp focusIn;                                      // 41
    YFormatOp focusOut;                                     // 42
    YFormatOp modify;                                       // 51
    YFormatOp cursorKey;                                    // 52
    YFormatOp select;                                       // 53
};

// The kinds, by kind index.
extern const YFormatKind YFormatKindScanf;    // 2, "%": numbers
extern const YFormatKind YFormatKindPattern;  // 3, "=": character patterns
extern const YFormatKind YFormatKindStandard; // 4: free text
constexpr uint8_t YFORMAT_KIND_SCANF = 2, YFORMAT_KIND_PATTERN = 3, YFORMAT_KIND_STANDARD = 4;

// Buffers the kinds grow: capacity at least `capacity` bytes, the text kept. False when the
// memory is not there (the record unchanged) or the capacity would not fit 16 bits.
bool YFormatGrowContent(PK_FmtContent* content, unsigned capacity);
bool YFormatGrowDisplay(PK_FmtDisplay* display, unsigned capacity);
// Frees the display text and zeroes length, capacity and positions; flags and code page stay.
void YFormatDisplayFree(PK_FmtDisplay* display);
