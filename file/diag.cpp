// The engine's diagnostic streams (log, trace, error window, scratch), the placeholders of
// log file names, and formatting into a caller's buffer through the scratch stream.
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/runenv.h"
#include "sysdep/sysdep.h"

YStream* YLogStream = nullptr;
YStream* YTraceStream = nullptr;
YStream* YErrWinStream = nullptr;
YStream* YScratchStream = nullptr;

namespace {
constexpr const char* kModule = "file/file";
constexpr const char* kDefaultLogName = "TPK%P.LOG";
constexpr size_t kLogBuffer = 1024;
constexpr size_t kMaxName = 1024;
constexpr uint16_t kDiagnosticMode = YSM_TEXT | YSM_LINEFLUSH;
constexpr int kCounterLimit = 1000;
constexpr std::string_view kNoFileNames[] = {"stdout", "stderr", "none", "/dev/null"};

bool scratchBusy = false;

bool isNoFileName(const char* name) {
    for (std::string_view n : kNoFileNames) {
        if (n == name) return true;
    }
    return false;
}

// A number in exactly `width` digits with leading zeros, keeping its lowest digits.
void putNumber(std::string& out, unsigned long value, int width) {
    char digits[8];
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[i] = static_cast<char>('0' + value % 10);
    out.append(digits, static_cast<size_t>(width));
}

// Replaces the placeholders of a log file name; the offsets of the %C counters go to
// `counters` (each holds "000" for now).
std::string expandPlaceholders(const char* name, std::vector<size_t>& counters) {
    std::tm now{};
    YSysLocalTime(&now);
    std::string out;
    for (const char* p = name; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (!*++p) break; // a % at the end is dropped
        switch (*p) {
        case 'C':
            counters.push_back(out.size());
            out += "000";
            break;
        case 'D': putNumber(out, static_cast<unsigned long>(now.tm_mday), 2); break;
        case 'H': putNumber(out, static_cast<unsigned long>(now.tm_hour), 2); break;
        case 'J': putNumber(out, static_cast<unsigned long>(now.tm_yday), 3); break;
        case 'M': putNumber(out, static_cast<unsigned long>(now.tm_min), 2); break;
        case 'O': putNumber(out, static_cast<unsigned long>(now.tm_mon + 1), 2); break;
        case 'P': putNumber(out, YSysThreadId(), 5); break;
        case 'S': putNumber(out, static_cast<unsigned long>(now.tm_sec), 2); break;
        case 'T': out += "notty"; break;
        case 'U': {
            const char* user = YEnvGet("USER");
            out += user ? user : "user";
            break;
        }
        case 'Y': putNumber(out, static_cast<unsigned long>(now.tm_year + 1900), 2); break;
        default: break; // dropped with its %
        }
    }
    return out;
}

int createLog(const char* path, bool exclusive) {
    unsigned flags = YSYS_WRITE | YSYS_CREATE | (exclusive ? YSYS_EXCL : YSYS_TRUNC);
    return YSysOpen(path, flags, 0660, true);
}

// Points the scratch stream at a caller's buffer, or (null) detaches it.
void attachScratch(YStream* s, char* buffer, size_t size) {
    s->buf = s->ptr = buffer;
    s->size = size;
    s->room = size ? size - 1 : 0;
    s->error = 0;
    s->indent = 0;
    s->pendingIndent = 0;
}

YStream* openScratch() {
    static char placeholder[1];
    YStream* s = YStreamOpenString(placeholder, sizeof placeholder, YSM_TEXT);
    if (s) attachScratch(s, nullptr, 0);
    return s;
}

// Installs `s` as the error-window stream in place of the old one.
void replaceErrWin(YStream* s) {
    YFileCloseDiagnostic(&YErrWinStream);
    YErrWinStream = s;
}

// The log file's name: the one given, else TPK_LOGFILE, else the default.
const char* logNameOf(const char* name, bool* byDefault) {
    if (!name || !*name) name = YEnvGet("TPK_LOGFILE");
    *byDefault = !name || !*name;
    return *byDefault ? kDefaultLogName : name;
}
} // namespace

int YFileExpandName(const char* name, char* out, size_t outSize) {
    if (!out || outSize == 0) return -1;
    *out = '\0';
    if (!name || isNoFileName(name)) return -1;
    std::vector<size_t> counters;
    std::string path = expandPlaceholders(name, counters);
    if (path.empty() || path.size() >= outSize) return -1;
    std::memcpy(out, path.c_str(), path.size() + 1);
    if (counters.empty()) return createLog(out, false);

    // The first counter value whose name is new; stop at any failure but an existing file.
    for (int n = 0; n < kCounterLimit; ++n) {
        std::string digits;
        putNumber(digits, static_cast<unsigned long>(n), 3);
        for (size_t at : counters) std::memcpy(out + at, digits.data(), 3);
        int fd = createLog(out, true);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

int YFileOpenLog(const char* name, uint16_t mode) {
    if (YLogStream && YLogStream == YTraceStream) return 1;
    bool byDefault = false;
    name = logNameOf(name, &byDefault);

    char path[kMaxName];
    int fd = YFileExpandName(name, path, sizeof path);
    if (fd < 0) return 0;
    uint16_t logMode =
        static_cast<uint16_t>((mode & ~(YSM_KINDMASK | YSM_FLUSHMASK)) | kDiagnosticMode);
    YStream* s = YFileOpenOutFd(fd, path, logMode, kLogBuffer);
    if (!s) {
        if (byDefault) YSysUnlink(path);
        return 0;
    }
    if (byDefault) s->deleteName = YMemStrdup(path); // an unused default log leaves no file

    if (YLogStream) {
        YReport('I', "Diagnostic redirected to: %s", path);
        YFileCloseDiagnostic(&YLogStream);
    }
    YLogStream = s;
    return 1;
}

YStream* YFileOpenErrWin(const char* name, uint16_t mode) {
    if (!name || !*name) {
        Y_RAISE(YE_XXXX, 0);
        return nullptr;
    }
    YStream* s =
        YFileOpenOut(name, static_cast<uint16_t>((mode & ~YSM_KINDMASK) | YSM_TEXT), kLogBuffer);
    if (s) replaceErrWin(s);
    return s;
}

int YFileOpenDiagnostics(const char* logName, const char* errWinName) {
    int ok = 1;
    if (!YScratchStream && !(YScratchStream = openScratch())) ok = 0;

    bool errWinNamed = errWinName && *errWinName;
    if (errWinNamed) {
        if (!YFileOpenErrWin(errWinName, kDiagnosticMode)) ok = 0;
    } else if (const char* env = YEnvGet("TPK_ERRWIN")) {
        // An empty value: no error window at all.
        if (!*env)
            replaceErrWin(nullptr);
        else if (!YFileOpenErrWin(env, kDiagnosticMode))
            ok = 0;
    } else if (YStream* box = YStreamOpenMessageBox()) {
        replaceErrWin(box);
    } else {
        ok = 0;
    }

    bool byDefault = false;
    if (!YFileOpenLog(logName, kDiagnosticMode) && !isNoFileName(logNameOf(logName, &byDefault)))
        ok = 0;
    return ok;
}

void YFileCloseDiagnostic(YStream** which) {
    YStream* s = *which;
    *which = nullptr;
    if (!s || s == YLogStream || s == YTraceStream || s == YErrWinStream || s == YScratchStream)
        return;
    YStreamClose(s);
}

int YFormatBuffer(char* buffer, size_t size, const char* format, ...) {
    if (!buffer || size == 0) return 0;
    // The scratch stream serves one use at a time; a nested use, or one before the streams
    // are set up, gets a stream of its own.
    bool shared = YScratchStream && !scratchBusy;
    YStream* s = shared ? YScratchStream : YStreamOpenString(buffer, size, YSM_TEXT);
    if (!s) {
        *buffer = '\0';
        return 0;
    }
    if (shared) attachScratch(s, buffer, size);

    struct Use { // ends the use even when the formatter does not return
        YStream* s;
        bool shared;
        ~Use() {
            if (!shared) return;
            attachScratch(s, nullptr, 0);
            scratchBusy = false;
        }
    } use{s, shared};
    scratchBusy = scratchBusy || shared;

    va_list args;
    va_start(args, format);
    YStreamVPrintf(s, format ? format : "", args);
    va_end(args);
    size_t n = static_cast<size_t>(s->ptr - s->buf);
    buffer[n] = '\0';
    if (!shared) YStreamClose(s);
    return static_cast<int>(n);
}
