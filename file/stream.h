// The engine's stream record: every input and output (strings, memory blocks, message
// boxes, text, dialog and binary files) goes through one record whose operations are a
// small table of function slots.
#pragma once

#include <cstddef>
#include <cstdint>

struct YStream;

struct YStreamOps {
    size_t (*readBlock)(YStream* s, void* buf, size_t n);        // bytes read, 0 on failure
    size_t (*writeBlock)(YStream* s, const void* buf, size_t n); // bytes written, 0 on failure
    int (*flush)(YStream* s, unsigned flags);
    int (*close)(YStream* s);              // frees the record
    int (*putOverflow)(YStream* s, int c); // a character that did not fit; -1 on failure
    int (*newline)(YStream* s);
    int (*refill)(YStream* s); // next character when the buffer is empty; -1 at the end
    long (*query)(YStream* s, int what);
    int (*fill)(YStream* s);      // raw bytes into the text buffer
    int (*fillBlock)(YStream* s); // raw bytes into the block buffer
};

// Query codes.
enum : int { YSQ_SIZE = 1, YSQ_POSITION = 2, YSQ_REWIND = 3 };

// Mode word.
enum : uint16_t {
    YSM_KINDMASK = 0x7,
    YSM_TEXT = 1,
    YSM_DIALOG = 2,
    YSM_BINARY = 4,
    YSM_DETECT = 0x403, // detect text or dialog file when opening for reading
    YSM_DETECT2 = 0x803,
    YSM_FLUSHMASK = 0x38,
    YSM_LINEFLUSH = 0x10, // flush text output at every line end
};

// Flush flags of string streams.
enum : unsigned { YSF_REWIND = 0x1, YSF_REWIND2 = 0x2, YSF_RELEASE = 0x400 };

struct YStream {
    YStreamOps ops;
    uint8_t written = 0; // a flush wrote bytes
    uint16_t error = 0;  // 0 or the error code of the stream's failure
    uint16_t mode = 0;
    uint8_t indent = 0;        // columns
    uint8_t pendingIndent = 0; // indentation to write before the next character
    char* dirPart = nullptr;
    char* filePart = nullptr;
    char* deleteName = nullptr;   // file deleted at close when nothing was written
    const void* marker = nullptr; // tells string streams apart
    char* ptr = nullptr;          // next byte
    size_t avail = 0;             // bytes left for reading
    size_t room = 0;              // free bytes for writing
    int fd = -1;
    char* buf = nullptr;      // buffer start
    size_t size = 0;          // buffer size
    size_t level = 0;         // fill level
    size_t step = 0;          // growth step of string streams
    uint8_t callerBuffer = 0; // the buffer is the caller's
    uint8_t growing = 0;      // a string stream's buffer is being resized
    void* user = nullptr;     // for the kind's own use (message box, tests)
};

YStream* YStreamNew();
void YStreamFree(YStream* s); // resets the slots and frees the record
int YStreamClose(YStream* s); // through the close slot; null is ignored
int YStreamFlush(YStream* s, unsigned flags);

// Character output: newlines through the newline slot, pending indentation first.
void YStreamPutIndent(YStream* s);
int YStreamPutRaw(YStream* s, int c); // one byte, no newline or indentation handling
inline int YStreamPutc(YStream* s, int c) {
    if (c == '\n') return s->ops.newline(s);
    if (s->pendingIndent) YStreamPutIndent(s);
    return YStreamPutRaw(s, c);
}
inline int YStreamGetc(YStream* s) {
    if (s->avail > 0) {
        --s->avail;
        return static_cast<unsigned char>(*s->ptr++);
    }
    return s->ops.refill(s);
}
size_t YStreamRead(YStream* s, void* buf, size_t n);
size_t YStreamWrite(YStream* s, const void* buf, size_t n);

// String streams: with a caller's buffer of size n, n - 1 bytes fit (error BuffTrunc beyond);
// without one the buffer grows by `size` (0: 500) bytes at a time.
YStream* YStreamOpenString(char* buffer, size_t size, uint16_t mode);
const char* YStreamStringText(YStream* s, size_t* length);
bool YStreamIsString(const YStream* s);
YStream* YStreamOpenMemory(const void* data, size_t length, uint16_t mode);
// A string stream whose flush shows its text in a task-modal warning box.
YStream* YStreamOpenMessageBox();
// How the message-box stream shows its text: the window system sets it (YiStreamBoxInstall)
// before the engine opens its diagnostic streams; while it is null a flush shows nothing.
struct YStreamHooks {
    void (*messageBox)(const char* text);
};
extern YStreamHooks YStreamHook;
