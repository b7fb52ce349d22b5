// The format kinds behind the built-in format procedure: each kind parses its format text
// into a handle whose first byte is the kind's index, and serves the requests of the fields
// that edit through it. The table of kinds and the dispatch live in object/resources/formproc.cpp.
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

// What the two text kinds (standard and pattern) share over the user's content record.
// The content's length, 0 without a text.
uint16_t YFormatTextLength(const PK_FmtContent* content);
// A request's content position: negative (the request's -1 and -2) and beyond the text mean
// its end.
uint16_t YFormatTextClamp(int position, uint16_t length);
// Frees the text and zeroes text, capacity, length and positions (the maximum stays).
void YFormatTextFree(PK_FmtContent* content);
// Moves the cursor and/or the anchor as a cursor-key request asks, clamped to the text and, in
// overwrite mode, kept off the maximum: whether every move asked for moved. The display's
// positions are the caller's.
bool YFormatTextKeys(const PK_FmtRequest* request, PK_FmtContent* content,
                     const PK_FmtDisplay* display);
// A refused request: the selection collapses onto the cursor in content and display; 0.
int YFormatTextRefuse(PK_FmtContent* content, PK_FmtDisplay* display);
