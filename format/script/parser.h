// The dialog script parser: reads a dialog file, a module file, a rule text, a rule body or
// one recorded event statement through the scanner and builds what it reads in the object
// store. Parses nest: an import met while a file is read reads another file inside the
// running parse.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "pk.h"

struct YStream;
struct YScanner;

// Parse modes: the start token handed to the scanner.
enum : int {
    YPARSE_DIALOG = 257,
    YPARSE_MODULE = 258,
    YPARSE_RULE = 259,
    YPARSE_BODY = 260,
    YPARSE_INTERFACE = 261,
    YPARSE_EVENT = 262,
};

// Limits of the parse context.
constexpr unsigned YPARSE_OBJECT_DEPTH = 255; // open objects
constexpr unsigned YPARSE_MODULE_DEPTH = 15;  // nested module headers above the base
constexpr unsigned YPARSE_IMPORT_DEPTH = 15;  // nested imports above the base

// One recorded event statement of a replay file, as YParseReplayEvent fills it.
constexpr unsigned YPARSE_EVENT_ATTRS = 32;
enum : uint32_t {
    YPEV_INDEX = 0x1, // index holds an integer index
    YPEV_PAIR = 0x2,  // index holds an index pair
    YPEV_POS = 0x4,   // x and y are set
};
struct YParseEventSetting {
    PK_Attribute attribute;
    YValue index;     // DT_void when none
    YValue value;     // strings are owned by the record
    uint8_t keep = 0; // replay: the value is checked but not set
};
struct YParseEventRecord {
    uint32_t events = 0; // event bits: event n sets bit n - 1
    PK_ID target = 0;
    YValue argument;    // the event source after the last event word
    uint32_t flags = 0; // YPEV_*
    YValue index;
    int32_t x = 0, y = 0;
    uint16_t count = 0; // attribute settings
    YParseEventSetting attrs[YPARSE_EVENT_ATTRS];
};
// Frees the strings a record owns and empties it.
void YParseEventClear(YParseEventRecord* record);

// The common entry: mode YPARSE_DIALOG, YPARSE_MODULE or YPARSE_INTERFACE. The first object
// the parse created (the dialog or the module), or 0 with ParseError on the error stack.
PK_ID YParseStream(YStream* stream, const char* fileName, uint32_t context, PK_ID parent,
                   PK_ID pathObject, int mode);
// After a failed file parse: the dialog or module it created before it failed (it stays in
// its module for the caller to finish or delete), else 0.
PK_ID YParseFailedResult();
// A dialog file: the dialog, or 0.
PK_ID YParseDialog(YStream* stream, const char* fileName);
// A module file read for a load context under a parent: the module, or 0.
PK_ID YParseModule(YStream* stream, const char* fileName, uint32_t context, PK_ID parent,
                   PK_ID pathObject);
// An interface file; the stream is closed in every case.
PK_ID YParseImportStream(YStream* stream, const char* fileName, uint32_t context, PK_ID parent,
                         PK_ID pathObject);
// A rule text (rule 0) or the body of an existing rule, read into a module; with finish set
// the result is finished and the module's label store dropped. The rule, or 0.
PK_ID YParseRule(YStream* stream, PK_ID module, PK_ID rule, int finish);
// Reads the next event statement of a replay file (blank lines are skipped): 1 when one was
// read into the record.
int YParseReplayEvent(YScanner* scanner, YParseEventRecord* record);

// Runs the parser over the current scanner: 0 accepted, 1 failed.
int YParse();
// Runs YParse inside a running parse, saving the outer parser's state: 1 on success.
int YParseNested();
// The number of parses running (0 outside a parse).
int YParseDepth();
// Forgets the parser's buffers without freeing them (engine initialisation).
void YParseResetBuffers();
// Makes an object the parse's file object (the binary reader, for a dialog it reads).
void YParseSetFileObject(PK_ID object);
// A reader diagnostic with the text at the current token; the error-window stream is flushed.
void YParseSyntaxMessage(const char* text);

// The engine flag that makes module headers create dialogs; 0 in this system.
extern int YParseModuleDialogs;
