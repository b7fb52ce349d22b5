// Stream records and the in-memory kinds: string streams (a caller's fixed buffer or an
// own growing one), memory input streams and the message-box stream.
#include "file/stream.h"

#include <cstring>
#include <new>

#include "file/alloc.h"
#include "file/error.h"
#include "file/runenv.h"

namespace {
constexpr const char* kModule = "file/file";
// The growth step of an own-buffer string stream when none is given: 500 bytes at a time.
constexpr size_t kDefaultStep = 500;
// Only the address of this byte matters: a stream whose marker points here is a string stream.
const char kStringMarker = 's';

// The slots of a new record: every operation is an internal error until a kind sets it.
size_t badRead(YStream*, void*, size_t) {
    YInternalError(kModule, __LINE__, nullptr);
}
size_t badWrite(YStream*, const void*, size_t) {
    YInternalError(kModule, __LINE__, nullptr);
}
int badFlush(YStream*, unsigned) {
    YInternalError(kModule, __LINE__, nullptr);
}
int badClose(YStream*) {
    YInternalError(kModule, __LINE__, nullptr);
}
int badPut(YStream*, int) {
    YInternalError(kModule, __LINE__, nullptr);
}
int badInt(YStream*) {
    YInternalError(kModule, __LINE__, nullptr);
}
long badQuery(YStream*, int) {
    YInternalError(kModule, __LINE__, nullptr);
}

constexpr YStreamOps kDefaultOps = {badRead, badWrite, badFlush, badClose, badPut,
                                    badInt,  badInt,   badQuery, badInt,   badInt};

size_t streamUsed(const YStream* s) {
    return static_cast<size_t>(s->ptr - s->buf);
}

// --- string streams -----------------------------------------------------------------

// Text written into the stream while its buffer is being resized (the allocator's size
// warning when this is the log stream) is dropped: the buffer it would go to is moving.
int stringOverflow(YStream* s, int c) {
    // A stream already in error or in the middle of growing takes no more characters. A full
    // caller buffer becomes a truncation error instead of growing.
    if (s->error || s->growing) return -1;
    if (s->callerBuffer) {
        s->error = YERR_BuffTrunc;
        return -1;
    }
    size_t n = streamUsed(s);
    s->growing = 1;
    // The flag is set around the resize so that text written during the resize is dropped, not
    // written into the buffer being moved.
    bool grown = YMemResize(&s->buf, s->size + s->step);
    s->growing = 0;
    if (!grown) {
        s->error = static_cast<uint16_t>(YERR_AllocFail);
        return -1;
    }
    s->size += s->step;
    s->ptr = s->buf + n;
    // For example, with a step of 500, the first character on an empty stream (size 0, room 0)
    // lands here. The buffer grows to 500, room becomes 499, and the character is then stored.
    s->room = s->size - n - 1; // one byte stays for the terminator
    return YStreamPutRaw(s, c);
}

int stringNewline(YStream* s) {
    if (s->growing) return -1; // dropped like the text before it, the line goes on
    int r = YStreamPutRaw(s, '\n');
    s->pendingIndent = 1;
    return r;
}

// One byte is kept back for the terminator, which YStreamStringText and stringClose write at
// `ptr`.
void stringRewind(YStream* s) {
    s->ptr = s->buf;
    s->room = s->size ? s->size - 1 : 0;
}

int stringFlush(YStream* s, unsigned flags) {
    // Release applies only to an own buffer; it frees the buffer, so the next write starts growing
    // from zero. A caller's buffer is only rewound.
    if ((flags & YSF_RELEASE) && !s->callerBuffer) {
        s->buf = static_cast<char*>(YMemFree(s->buf));
        s->size = 0;
        stringRewind(s);
    } else if (flags & (YSF_REWIND | YSF_REWIND2)) {
        stringRewind(s);
    }
    return 1;
}

int stringClose(YStream* s) {
    if (s->callerBuffer) {
        if (s->ptr) *s->ptr = '\0';
    } else {
        YMemFree(s->buf);
    }
    YStreamFree(s);
    return 1;
}

long streamStringQuery(YStream* s, int what) {
    // Size and position are both the number of bytes written so far. Any other query is an
    // internal error.
    if (what == YSQ_SIZE || what == YSQ_POSITION) return static_cast<long>(streamUsed(s));
    if (what == YSQ_REWIND) {
        stringRewind(s);
        return 0;
    }
    YInternalError(kModule, __LINE__, nullptr);
}

size_t stringWrite(YStream* s, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    for (size_t i = 0; i < n; ++i)
        if (YStreamPutRaw(s, static_cast<unsigned char>(p[i])) < 0) return i;
    return n;
}

// --- memory input streams -------------------------------------------------------------

int memoryEnd(YStream*) {
    // A memory stream has nothing to refill, so reaching its end answers -1.
    return -1;
}
size_t memoryRead(YStream* s, void* out, size_t n) {
    // Reads are clamped to what is left; a short answer means the end of the data.
    if (n > s->avail) n = s->avail;
    std::memcpy(out, s->ptr, n);
    s->ptr += n;
    s->avail -= n;
    return n;
}
int memoryClose(YStream* s) {
    YStreamFree(s);
    return 1;
}

// --- message-box stream ---------------------------------------------------------------

int boxFlush(YStream* s, unsigned flags) {
    if (streamUsed(s) > 0 && !s->error && YStreamHook.messageBox) {
        *s->ptr = '\0';
        unsigned old = YApiRunState();
        // While the box is shown, the run state says so, unless a format function is running,
        // which is kept. The old state comes back only if the callback left the state as it was
        // set.
        unsigned during = old == PK_RS_FormatFunction ? old : unsigned{PK_RS_SysMessageLoop};
        YApiSetRunState(during);
        YStreamHook.messageBox(s->buf);
        if (YApiRunState() == during) YApiSetRunState(old);
    }
    // The text is shown once and then discarded; the flags then go to the string flush, which may
    // also release the buffer.
    stringRewind(s);
    return stringFlush(s, flags);
}

int boxClose(YStream* s) {
    // Pending text is shown before the buffer is freed.
    boxFlush(s, 0);
    return stringClose(s);
}
} // namespace

YStreamHooks YStreamHook = {};

YStream* YStreamNew() {
    auto* s = static_cast<YStream*>(YMemAlloc(sizeof(YStream)));
    if (!s) {
        Y_RAISE(YE_XXXX, 0);
        return nullptr;
    }
    // Zero-initialises every field. The indentation is pending so that the first text written gets
    // it.
    new (s) YStream{};
    s->ops = kDefaultOps;
    s->pendingIndent = 1;
    return s;
}

void YStreamFree(YStream* s) {
    if (!s) return;
    // Besides the record, the stream's three owned name strings are freed.
    s->ops = kDefaultOps;
    YMemFree(s->dirPart);
    YMemFree(s->filePart);
    YMemFree(s->deleteName);
    YMemFree(s);
}

int YStreamClose(YStream* s) {
    return s ? s->ops.close(s) : 0;
}
int YStreamFlush(YStream* s, unsigned flags) {
    return s ? s->ops.flush(s, flags) : 0;
}

void YStreamPutIndent(YStream* s) {
    if (s->growing) return; // text dropped during growth leaves the indentation pending
    s->pendingIndent = 0;
    unsigned cols = s->indent;
    // One tab per 8 columns, then spaces: an indent of 19 writes 2 tabs and 3 spaces.
    for (; cols >= 8; cols -= 8) YStreamPutRaw(s, '\t');
    for (; cols > 0; --cols) YStreamPutRaw(s, ' ');
}

int YStreamPutRaw(YStream* s, int c) {
    if (s->room > 0) {
        *s->ptr++ = static_cast<char>(c);
        --s->room;
        // The byte is masked so that a character above 127 is never mistaken for the negative
        // failure answer.
        return c & 0xFF;
    }
    return s->ops.putOverflow(s, c);
}

size_t YStreamRead(YStream* s, void* buf, size_t n) {
    return s->ops.readBlock(s, buf, n);
}
size_t YStreamWrite(YStream* s, const void* buf, size_t n) {
    return s->ops.writeBlock(s, buf, n);
}

YStream* YStreamOpenString(char* buffer, size_t size, uint16_t mode) {
    YStream* s = YStreamNew();
    if (!s) return nullptr;
    s->mode = mode;
    s->marker = &kStringMarker;
    s->ops.putOverflow = stringOverflow;
    s->ops.newline = stringNewline;
    s->ops.flush = stringFlush;
    s->ops.close = stringClose;
    s->ops.query = streamStringQuery;
    s->ops.writeBlock = stringWrite;
    // A caller's buffer is used in place and never grows. Otherwise `size` is the growth step (0
    // means 500), and no buffer exists until the first write overflows.
    if (buffer && size) {
        s->callerBuffer = 1;
        s->buf = buffer;
        s->size = size;
    } else {
        s->step = size ? size : kDefaultStep;
    }
    stringRewind(s);
    return s;
}

bool YStreamIsString(const YStream* s) {
    return s && s->marker == &kStringMarker;
}

const char* YStreamStringText(YStream* s, size_t* length) {
    if (!YStreamIsString(s)) YInternalError(kModule, __LINE__, nullptr);
    // On error the length is 0 and the answer null. A stream that never got a buffer answers "".
    size_t n = s->error ? 0 : streamUsed(s);
    if (length) *length = n;
    if (s->error) return nullptr;
    if (!s->buf) return "";
    *s->ptr = '\0';
    return s->buf;
}

YStream* YStreamOpenMemory(const void* data, size_t length, uint16_t mode) {
    YStream* s = YStreamNew();
    if (!s) return nullptr;
    s->mode = mode;
    // The data is read in place, not copied, and must outlive the stream. Only refill, block read
    // and close are set; writing is an internal error.
    s->ptr = static_cast<char*>(const_cast<void*>(data));
    s->avail = length;
    s->ops.refill = memoryEnd;
    s->ops.readBlock = memoryRead;
    s->ops.close = memoryClose;
    return s;
}

YStream* YStreamOpenMessageBox() {
    // An own growing string stream whose flush and close show the collected text in the message
    // box.
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    if (!s) return nullptr;
    s->ops.flush = boxFlush;
    s->ops.close = boxClose;
    return s;
}
