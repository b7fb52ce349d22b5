// Loading dialogs and modules by file name: the dispatcher opens the named file along the
// search path, tells dialog script text from a binary dialog file by its first two bytes,
// and hands the stream to the parser or to the binary loader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pk.h"

struct YStream;

// Load modes: a dialog, or a module for an importing dialog.
enum : unsigned { YBILE_DIALOG = 0x403, YBILE_MODULE = 0x803 };

// The dialog or module loaded from the named file, or 0 (errors on the stack).
PK_ID YBileLoadDialog(const char* name, const char* path);
PK_ID YBileLoadModule(const char* name, const char* path, PK_ID importer, PK_ID owner);
PK_ID YBileLoad(unsigned mode, const char* name, const char* path, PK_ID importer, PK_ID owner);
// Told of each dialog or module YBileLoad has loaded, when set (the rule debugger sets it).
extern void (*YBileLoaded)(PK_ID id);
// Loads from an open stream of the kind the stream layer found (text or dialog file); the
// stream is closed in every case.
PK_ID YBileLoadStream(YStream* s, const char* name, unsigned mode, int kind, PK_ID importer,
                      PK_ID owner);
PK_ID YBileLoadDialogStream(YStream* s, const char* name, int kind);
// The binary loader: the header and the records that follow it.
PK_ID YBileLoadBinary(YStream* s, PK_ID owner);
// The dialogs and modules of the file being read, each with its children: the object read
// (for a dump, the owner: the header's identifier), or 0 with nothing left placed.
PK_ID YBileLoadDump(PK_ID owner);
// The objects of a module up to its end marker; 1, or 0 after an error.
int YBileLoadChildren(PK_ID parent);

// Writes a dialog or module (kinds 1 and 2) or every loaded dialog (kind 3) as a binary
// dialog file: 1 when the whole file was written, else 0 with the error raised.
int YBileWriteDump(const char* name, PK_ID id, int kind);
// Prints a module as dialog script to a file (null: the log stream), without repository
// ids when the flag is set; 1 when the stream reported no error.
int YBileSaveText(PK_ID id, const char* name, int flag);

// External names ("=repository" or "=repository(argument)", file/extrepos.h): the argument
// inside the buffer when the external repository answers to that name, else null.
char* YBileExtName(const char* name, char* buffer, size_t size);
// Loads from the repository (closed again after the load when the flag is 1, or when
// nothing was loaded): the object, or 0.
PK_ID YBileExtLoad(const char* name, int loadFlag);
// Stores an object into the repository: 1, or 0.
int YBileExtSave(PK_ID id, const char* name);

// --- binary dialog files: header and record framing ----------------------------------------
// A binary dialog file is a 130-byte header and a flat stream of records, each a 10-byte
// header {length, value, type} and `length` payload bytes; every field little-endian.

constexpr uint16_t YBILE_SIGNATURE = 0x0805;  // a finished file
constexpr uint16_t YBILE_UNFINISHED = 0x0210; // a file whose writing did not end
constexpr uint16_t YBILE_END_MODULE = 0x2D2D; // '-' '-': end of one dialog or module
constexpr uint16_t YBILE_END_FILE = 0x2D5D;   // '-' ']': end of file
constexpr size_t YBILE_HEADER_SIZE = 130;
constexpr size_t YBILE_RECORD_HEADER_SIZE = 10;
constexpr size_t YBILE_NAME_SIZE = 40;
// No record of a dialog file comes near this; a longer one is refused unread.
constexpr uint32_t YBILE_MAX_RECORD = 64u << 20;

struct YBileHeader {
    uint16_t signature = 0;
    uint16_t kind = 0; // 1, 2 or 3 (a dump of every dialog)
    uint8_t major = 0;
    uint8_t minor = 0;
    char engine[YBILE_NAME_SIZE] = {};
    char platform[YBILE_NAME_SIZE] = {};
    char build[YBILE_NAME_SIZE] = {};
    uint32_t object = 0; // the identifier given to the writer; the result of a dump's load
};

struct YBileRecordHeader {
    uint32_t length = 0; // payload bytes after the header
    uint32_t value = 0;  // count, string length with its zero, or reference count
    uint16_t type = 0;   // class code, tag or end marker
};

// The header this system writes.
YBileHeader YBileHeaderOf(uint16_t kind, PK_ID object);
void YBileHeaderEncode(const YBileHeader& h, uint8_t out[YBILE_HEADER_SIZE]);
YBileHeader YBileHeaderDecode(const uint8_t in[YBILE_HEADER_SIZE]);
// 1 when this system can read a file with this header, else 0 with the error raised.
int YBileHeaderCheck(const YBileHeader& h);
void YBileRecordHeaderEncode(const YBileRecordHeader& h, uint8_t out[YBILE_RECORD_HEADER_SIZE]);
YBileRecordHeader YBileRecordHeaderDecode(const uint8_t in[YBILE_RECORD_HEADER_SIZE]);

// The kind of the file being written or read (1 until one sets it).
uint16_t YBileKind();
void YBileSetKind(uint16_t kind);

// Writing: the stream and kind of the file being written (one at a time), then its header,
// its records and its end-of-file marker. Each answers 1, or 0 after a write error.
void YBileWriteBegin(YStream* s, uint16_t kind);
void YBileWriteEnd(); // forgets the stream; the caller closes it
int YBileWriteHeader(PK_ID object);
// With force 0 a record whose length and value are both 0 is skipped (answer 1).
int YBileWriteRecord(uint16_t type, uint32_t value, const void* payload, uint32_t length,
                     int force);
int YBileWriteFileEnd();

// Reading: the stream of the file being read, positioned at its first record header, which
// is read ahead (1, or 0 on a short read, nothing raised).
int YBileReadBegin(YStream* s);
void YBileReadEnd(); // drops a held record and forgets the stream
// The type of the record the next unconditional read delivers.
uint16_t YBileNextType();
// The next record, as a block of engine memory the caller frees; null on failure. With an
// expected type (not 0) that the next record does not have, the next record is held back and
// an empty record of the expected type is delivered: the writer skipped it.
void* YBileRead(uint16_t* type, uint32_t* value, uint32_t* length, uint16_t expected);
// Whether a read expecting the tag (not 0) would deliver the empty record without touching
// the stream: the next record is held back already and is of another type. A reader may then
// take the record as skipped without the read.
bool YBileSkipped(uint16_t tag);
