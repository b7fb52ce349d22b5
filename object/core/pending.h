// Pending label paths: names used before their definition (a label, a child of it, ...),
// kept on the object that holds the reference until the module is finished. Each module
// keeps the cells of its paths in one store; each object keeps its paths with its slot.
// Finishing a module sends YM_FINISH to every object that holds paths, so that it resolves
// them, and then drops the store.
#pragma once

#include <cstdint>

#include "pk.h"

struct YLabelCell {
    int16_t index; // the element index written after the label, 0 for none
    uint32_t label;
};

enum : uint32_t { YPP_QUIET = 0x1 }; // no position recorded, failures not reported

struct YPendingPath {
    uint32_t flags;   // YPP_QUIET
    int16_t count;    // cells still to resolve
    int32_t first;    // first cell in the module's store
    int32_t line;     // line of the reference in the module's file
    int32_t fileLine; // line in the included file being read, when there is one
    char* file;       // that file's name (YMemStrdup), or null
};

constexpr unsigned YLABEL_CELL_BLOCK = 4096; // cells of one block of the store

// What the finishing code reads of the scanner that reads a module's file: the scanner keeps
// this record current and attaches it to the module while the module is read.
struct YScanInfo {
    const char* file;        // the module's file
    int32_t line;            // current line
    const char* includeFile; // the included file being read, or null
    int32_t includeLine;
};

// Attaches the scanner as the module's parse context: 1 (0 for module 0). The first attach
// after a detach starts the count of objects with pending paths afresh.
int YModuleSetParseContext(PK_ID module, YScanInfo* scanner);
// Detaches the context and frees the module's label-cell store; the pending paths that
// index into it go too.
void YModuleDropLabelStore(PK_ID module);

// A new empty path on an object: its handle (the object's module bits | position + 1), 0
// when memory runs out.
uint32_t YPendingNew(PK_ID object, int quiet);
// Appends one step to the newest path of the module: 1, or 0 when memory runs out (the path
// is then incomplete and must not be resolved).
int YPendingAppend(PK_ID object, uint32_t handle, PK_ID label, int index);
// Forgets a path.
void YPendingDrop(PK_ID object, uint32_t handle);
// The label of the last step (and its index).
PK_ID YPendingLast(PK_ID object, uint32_t handle, int* index);
// Takes the first step off a path: its label (and index), 0 when no step is left.
PK_ID YPendingPop(PK_ID object, uint32_t handle, int* index);
// The steps still to resolve on a path; -1 when the handle names no path with steps.
int YPendingLeft(PK_ID object, uint32_t handle);
// Copies a path to another object as a quiet path: the new handle, 0 when there is none.
uint32_t YPendingCopy(PK_ID target, PK_ID source, uint32_t handle);
// Resolves a path from a start object (or from the top labels without one) and keeps it;
// 0 when it does not resolve, reported unless the path is quiet.
PK_ID YPendingResolve(PK_ID object, uint32_t handle, PK_ID start, uint32_t flags);
// Where the path was written, for the caller's own diagnostics.
void YPendingPosition(PK_ID object, uint32_t handle, int32_t* line, int32_t* fileLine,
                      const char** file);
// Resolves a path from the top labels, consuming the steps that resolve: the deepest object
// found, with the steps left in *count and the position of the reference; 0 when not even
// the first step resolves.
PK_ID YPendingConsume(PK_ID object, uint32_t handle, int* count, int32_t* line, int32_t* fileLine,
                      const char** file, uint32_t flags);

// Writes a reader's error with the reference's position and the error stack to the
// error-window stream. The message is formatted with C conversions and $ directives.
void YParseError(PK_ID module, long line, long fileLine, const char* file, const char* format, ...);

// Finishes one object: sends YM_FINISH (with `send`) when it holds pending paths (or any
// object with `force`) and frees its paths; the handler's result (1 when nothing was sent).
int YObjectFinish(PK_ID id, int send, int force);
int YObjectFinishProgress(PK_ID id, int send, int force, int progress);
// Finishes every object of a module in number order until one fails, then drops the label
// store: 1 when every object finished.
int YModuleFinish(PK_ID module, int send);
