// File streams over descriptors: text output (buffered, optionally flushed at each line end),
// dialog-file and binary output (block writes), text input, dialog-file and binary input,
// and the detection of dialog files among text files when opening for reading.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "sysdep/sysdep.h"

namespace {
constexpr const char* kModule = "file/file";
constexpr size_t kDefaultOutBuffer = 1024;
constexpr size_t kTextInBuffer = 1024;
constexpr size_t kBlockInBuffer = 8192;
constexpr size_t kMaxPath = 1024;
constexpr uint16_t kDetectBits = 0xC00;

constexpr PK_ErrorCode kCannotOpen = YErrorCode(YE_CannotOpen, YSEV_E);
constexpr PK_ErrorCode kFileOperFail = YErrorCode(YE_FileOperFail, YSEV_E);

bool validKind(unsigned kind) {
    return kind == YSM_TEXT || kind == YSM_DIALOG || kind == YSM_BINARY;
}
size_t fileUsed(const YStream* s) {
    return static_cast<size_t>(s->ptr - s->buf);
}
void markFailed(YStream* s) {
    s->error = static_cast<uint16_t>(YERR_XXXX);
}

// The C library's error, raised after emptying the stack.
void raiseSystem(int error, unsigned line) {
    YErrorRaiseCode(YErrorCode(static_cast<unsigned>(error), YSEV_E, YSYS_UNIX), kModule, line, 0);
}

// Current position and size of the file behind a descriptor; -1 when it cannot seek.
long filePosition(int fd) {
    return YSysSeek(fd, 0, SEEK_CUR);
}
long fileSize(int fd) {
    long here = YSysSeek(fd, 0, SEEK_CUR);
    long end = YSysSeek(fd, 0, SEEK_END);
    if (here >= 0) YSysSeek(fd, here, SEEK_SET);
    return end;
}

// Closes the descriptor, releases the buffer and frees the record. With `removeIfEmpty`, a
// file that was never written and has a name to delete goes too.
int releaseFile(YStream* s, bool removeIfEmpty) {
    int ok = 1;
    if (s->fd >= 0 && YSysClose(s->fd) != 0) ok = 0;
    s->fd = -1;
    if (removeIfEmpty && !s->written && s->deleteName) YSysUnlink(s->deleteName);
    s->buf = static_cast<char*>(YMemFree(s->buf));
    YStreamFree(s);
    return ok;
}

// Writes the first n bytes of the buffer. A short write marks the stream failed; `report`,
// when given, is the format of the 'E' report about it.
bool writeBuffer(YStream* s, size_t n, const char* report) {
    if (n == 0) return !s->error;
    if (s->error) return false;
    long w = YSysWrite(s->fd, s->buf, n);
    if (w > 0) s->written = 1;
    if (w == static_cast<long>(n)) return true;
    if (report) YReport('E', report, static_cast<int>(n));
    markFailed(s);
    return false;
}

// --- text output ----------------------------------------------------------------------

int textFlush(YStream* s, unsigned) {
    size_t n = fileUsed(s);
    s->ptr = s->buf;
    s->room = s->size;
    return writeBuffer(s, n, nullptr) ? 1 : 0;
}

int textOverflow(YStream* s, int c) {
    if (s->error || !textFlush(s, 0)) return -1;
    return YStreamPutRaw(s, c);
}

int textNewline(YStream* s) {
    int r = YStreamPutRaw(s, '\n');
    s->pendingIndent = 1;
    if (r >= 0 && (s->mode & YSM_FLUSHMASK) == YSM_LINEFLUSH && !textFlush(s, 0)) return -1;
    return r;
}

// Output goes to the end of the file: size and position both count the buffered bytes.
long textOutQuery(YStream* s, int what) {
    if (what != YSQ_SIZE && what != YSQ_POSITION) YInternalError(kModule, __LINE__, nullptr);
    long base = what == YSQ_SIZE ? fileSize(s->fd) : filePosition(s->fd);
    return base < 0 ? -1 : base + static_cast<long>(fileUsed(s));
}

int textOutClose(YStream* s) {
    int ok = textFlush(s, 0);
    return releaseFile(s, true) && ok;
}

// --- dialog-file and binary output ----------------------------------------------------

int blockFlush(YStream* s, unsigned) {
    size_t n = s->level;
    s->level = 0;
    const char* report = (s->mode & YSM_KINDMASK) == YSM_DIALOG
                             ? "YFile_DlgOut_Flush: flush error for %d bytes"
                             : "YFile_BinOut_Flush: flush error for %d bytes";
    return writeBuffer(s, n, report) ? 1 : 0;
}

size_t blockWrite(YStream* s, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    for (size_t left = n; left > 0;) {
        if (s->error) return 0;
        size_t k = s->size - s->level < left ? s->size - s->level : left;
        std::memcpy(s->buf + s->level, p, k);
        s->level += k;
        p += k;
        left -= k;
        if (s->level == s->size && !blockFlush(s, 0)) return 0;
    }
    return s->error ? 0 : n;
}

long binaryOutQuery(YStream* s, int what) {
    if (what == YSQ_SIZE) {
        long end = fileSize(s->fd);
        return end < 0 ? -1 : end + static_cast<long>(s->level);
    }
    if (what != YSQ_REWIND) YInternalError(kModule, __LINE__, nullptr);
    if (!blockFlush(s, 0) || YSysSeek(s->fd, 0, SEEK_SET) != 0) return -1;
    return 0;
}

int blockOutClose(YStream* s) {
    int ok = blockFlush(s, 0);
    return releaseFile(s, false) && ok;
}

// --- input ------------------------------------------------------------------------------

// Reads the next buffer full; -1 at the end of the file or on a failure (which marks it).
int fillBuffer(YStream* s) {
    if (s->error) return -1;
    long n = YSysRead(s->fd, s->buf, s->size);
    if (n < 0) markFailed(s);
    if (n <= 0) return -1;
    s->ptr = s->buf;
    s->avail = static_cast<size_t>(n);
    return static_cast<int>(n);
}

int textRefill(YStream* s) {
    if (s->ops.fill(s) <= 0) return -1;
    --s->avail;
    return static_cast<unsigned char>(*s->ptr++);
}

long textInQuery(YStream* s, int what) {
    if (what == YSQ_SIZE) return fileSize(s->fd);
    if (what != YSQ_POSITION) YInternalError(kModule, __LINE__, nullptr);
    long here = filePosition(s->fd);
    return here < 0 ? -1 : here - static_cast<long>(s->avail);
}

// All n bytes, or 0 with the stream marked failed.
size_t blockRead(YStream* s, void* out, size_t n) {
    char* p = static_cast<char*>(out);
    for (size_t left = n; left > 0;) {
        if (s->avail == 0 && s->ops.fillBlock(s) <= 0) {
            markFailed(s);
            return 0;
        }
        size_t k = s->avail < left ? s->avail : left;
        std::memcpy(p, s->ptr, k);
        s->ptr += k;
        s->avail -= k;
        p += k;
        left -= k;
    }
    return n;
}

int inClose(YStream* s) {
    return releaseFile(s, false);
}

// A record of the kind over an open descriptor, owning it; null (descriptor closed, error 10)
// on failure.
YStream* newFileStream(int fd, const char* path, uint16_t mode, size_t bufferSize) {
    YStream* s = YStreamNew();
    if (!s) {
        YSysClose(fd);
        return nullptr;
    }
    s->fd = fd;
    s->mode = mode;
    s->buf = static_cast<char*>(YMemAlloc(bufferSize));
    YFileSplitName(path, &s->dirPart, &s->filePart);
    if (!s->buf || !s->dirPart || !s->filePart) {
        releaseFile(s, false);
        Y_RAISE(YE_XXXX, 0);
        return nullptr;
    }
    s->size = bufferSize;
    s->ptr = s->buf;
    return s;
}

// Copies a resolved path out of the static search buffer; false when it is too long.
bool copyPath(char (&out)[kMaxPath], const char* path) {
    if (!path || std::strlen(path) >= kMaxPath) return false;
    std::strcpy(out, path);
    return true;
}

// The C library's error, FileOperFail and CannotOpen, for a file whose head cannot be read.
void raiseHeadFailure(int error) {
    raiseSystem(error, __LINE__);
    Y_RAISE_CODE(kFileOperFail, 1);
    Y_RAISE_CODE(kCannotOpen, 1);
}

// Reads the first two bytes of a file opened in binary mode: kind 2 for a dialog file,
// else kind 1 with the file rewound and in text mode; 0 after a failure.
unsigned detectKind(int fd, unsigned char head[2]) {
    errno = 0;
    long n = YSysRead(fd, head, 2);
    if (n != 2) {
        raiseHeadFailure(n < 0 && errno ? errno : EIO);
        return 0;
    }
    unsigned word = static_cast<unsigned>(head[0]) << 8 | head[1];
    for (unsigned magic : {0x0210u, 0x0805u}) {
        if (word == magic || word == ((magic & 0xFF) << 8 | magic >> 8)) return YSM_DIALOG;
    }
    if (YSysSeek(fd, 0, SEEK_SET) != 0 || !YSysSetTextMode(fd, true)) {
        raiseHeadFailure(errno ? errno : EIO);
        return 0;
    }
    return YSM_TEXT;
}

void setInputSlots(YStream* s, unsigned kind) {
    s->ops.close = inClose;
    if (kind == YSM_TEXT) {
        s->ops.fill = fillBuffer;
        s->ops.refill = textRefill;
        s->ops.query = textInQuery;
    } else {
        s->ops.fillBlock = fillBuffer;
        s->ops.readBlock = blockRead;
    }
}
} // namespace

YStream* YFileOpenOutFd(int fd, const char* path, uint16_t mode, size_t bufferSize) {
    unsigned kind = mode & YSM_KINDMASK;
    if (fd < 0 || !validKind(kind)) {
        if (fd >= 0) YSysClose(fd);
        Y_RAISE(YE_XXXX, 0);
        return nullptr;
    }
    YStream* s = newFileStream(fd, path, mode, bufferSize ? bufferSize : kDefaultOutBuffer);
    if (!s) return nullptr;
    if (kind == YSM_TEXT) {
        s->room = s->size;
        s->ops.flush = textFlush;
        s->ops.putOverflow = textOverflow;
        s->ops.newline = textNewline;
        s->ops.query = textOutQuery;
        s->ops.close = textOutClose;
    } else {
        s->room = 0; // characters do not go to dialog or binary files, blocks do
        s->ops.writeBlock = blockWrite;
        s->ops.flush = blockFlush;
        s->ops.close = blockOutClose;
        if (kind == YSM_BINARY) s->ops.query = binaryOutQuery;
    }
    return s;
}

YStream* YFileOpenOut(const char* spec, uint16_t mode, size_t bufferSize) {
    unsigned kind = mode & YSM_KINDMASK;
    char path[kMaxPath];
    if (!validKind(kind) || !copyPath(path, YFileFind(spec, 1, nullptr))) {
        Y_RAISE(YE_XXXX, 0);
        return nullptr;
    }
    int fd = YSysOpen(path, YSYS_WRITE | YSYS_CREATE | YSYS_TRUNC, 0666, kind == YSM_TEXT);
    if (fd < 0) {
        int error = errno;
        YReport('E', "Could not create %s: ($F)", path, error);
        Y_RAISE(YE_XXXX, 0);
        errno = error; // for the caller's own message
        return nullptr;
    }
    return YFileOpenOutFd(fd, path, mode, bufferSize);
}

YStream* YFileOpenIn(const char* spec, uint16_t mode, int* kindFound, const char* defaultDirs) {
    if (kindFound) *kindFound = 0;
    unsigned kind = mode & YSM_KINDMASK;
    bool detect = kind == 3 && (mode & kDetectBits);
    if (!detect && !validKind(kind)) {
        Y_RAISE(YE_XXXX, 0);
        return nullptr;
    }
    char path[kMaxPath];
    bool named = copyPath(path, YFileFind(spec, 0, defaultDirs));
    int fd = named ? YSysOpen(path, YSYS_READ, 0, !detect && kind == YSM_TEXT) : -1;
    if (fd < 0) {
        if (!detect) {
            Y_RAISE(YE_XXXX, 0);
        } else {
            raiseSystem(named ? errno : ENOENT, __LINE__);
            Y_RAISE_CODE(kCannotOpen, 1);
        }
        return nullptr;
    }
    unsigned char head[2] = {0, 0};
    if (detect && (kind = detectKind(fd, head)) == 0) {
        YSysClose(fd);
        return nullptr;
    }
    size_t size = kind == YSM_TEXT ? kTextInBuffer : kBlockInBuffer;
    uint16_t streamMode = static_cast<uint16_t>((mode & ~(kDetectBits | YSM_KINDMASK)) | kind);
    YStream* s = newFileStream(fd, path, streamMode, size);
    if (!s) return nullptr;
    setInputSlots(s, kind);
    if (detect && kind == YSM_DIALOG) {
        // The two bytes read belong to the file's header: they are read again.
        std::memcpy(s->buf, head, 2);
        s->avail = 2;
    }
    if (kindFound) *kindFound = static_cast<int>(kind);
    return s;
}
