// System-dependent services: termination, thread identifiers, clocks, current directory and
// file descriptors, for POSIX and for Windows (the C runtime's descriptor calls).
#include "sysdep/sysdep.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
// Null until YSysSetTerminateHook installs one; YSysTerminate calls it before ending the process.
YSysTerminateHook terminateHook = nullptr;
// Taken during static initialization, so YSysMillisSinceStart counts from about process start on
// the steady clock, which never runs backwards when the wall clock is changed.
const auto processStart = std::chrono::steady_clock::now();
} // namespace

void YSysSetTerminateHook(YSysTerminateHook hook) {
    terminateHook = hook;
}

// A hook that throws leaves before abort or exit are reached; a hook that returns falls through to
// them, so the function still never returns normally.
void YSysTerminate(int code, bool abnormal) {
    if (terminateHook) terminateHook(code, abnormal);
    if (abnormal) std::abort();
    std::exit(code);
}

unsigned long YSysThreadId() {
#ifdef _WIN32
    return GetCurrentThreadId();
#else
    // The kernel's own thread number from the gettid system call, which tells apart threads of one
    // process, unlike the process id.
    return static_cast<unsigned long>(syscall(SYS_gettid));
#endif
}

int64_t YSysMillisSinceStart() {
    auto elapsed = std::chrono::steady_clock::now() - processStart;
    // duration_cast truncates, so 1.9 ms of elapsed time reads as 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

bool YSysLocalTime(std::tm* out) {
    std::time_t now = std::time(nullptr);
    // time() signals failure with -1, which would otherwise be converted as a real instant.
    if (now == static_cast<std::time_t>(-1)) return false;
#ifdef _WIN32
    // Both branches fill the caller's struct rather than a shared static one, so concurrent
    // callers do not overwrite each other's result.
    return localtime_s(out, &now) == 0;
#else
    return localtime_r(&now, out) != nullptr;
#endif
}

const char* YSysErrorText(int error) {
    // The C library answers every number; treat its "unknown" answers as none.
    const char* text = std::strerror(error);
    // The 13-character prefix comparison also catches numbered forms such as "Unknown error 999".
    if (!text || !*text || std::strncmp(text, "Unknown error", 13) == 0) return nullptr;
    return text;
}

bool YSysCurrentDir(char* buf, size_t size, char drive) {
#ifdef _WIN32
    // OR-ing 0x20 lowercases an ASCII letter, so 'C' and 'c' both give 'c' - 'a' + 1 = 3; drive 0
    // gives 0, which _getdcwd takes as the current drive.
    int n = drive ? (drive | 0x20) - 'a' + 1 : 0;
    return _getdcwd(n, buf, static_cast<int>(size)) != nullptr;
#else
    (void)drive;
    return getcwd(buf, size) != nullptr;
#endif
}

bool YSysFileExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

int YSysOpen(const char* path, unsigned flags, int perm, bool text) {
    // YSYS_READ is 0, so without the write bit the file opens read-only; there is no read-write
    // combination.
    int oflags = (flags & YSYS_WRITE) ? O_WRONLY : O_RDONLY;
    if (flags & YSYS_CREATE) oflags |= O_CREAT;
    if (flags & YSYS_TRUNC) oflags |= O_TRUNC;
    if (flags & YSYS_EXCL) oflags |= O_EXCL;
#ifdef _WIN32
    oflags |= text ? _O_TEXT : _O_BINARY;
    // The permission is reduced to two choices: with perm 0644, 0644 & 0600 is nonzero and the
    // file gets read and write permission; with perm 0 it is read-only.
    return _open(path, oflags, perm & 0600 ? _S_IREAD | _S_IWRITE : _S_IREAD);
#else
    (void)text;
    return open(path, oflags, perm);
#endif
}

bool YSysSetTextMode(int fd, bool text) {
#ifdef _WIN32
    // POSIX descriptors have no text mode, so the other branch always reports success.
    return _setmode(fd, text ? _O_TEXT : _O_BINARY) != -1;
#else
    (void)fd;
    (void)text;
    return true;
#endif
}

#ifdef _WIN32
long YSysRead(int fd, void* buf, size_t n) {
    // Returns the C runtime's count, or -1 on failure.
    return _read(fd, buf, static_cast<unsigned>(n));
}
long YSysWrite(int fd, const void* buf, size_t n) {
    return _write(fd, buf, static_cast<unsigned>(n));
}
long YSysSeek(int fd, long offset, int whence) {
    return _lseek(fd, offset, whence);
}
int YSysClose(int fd) {
    return _close(fd);
}
int YSysUnlink(const char* path) {
    return _unlink(path);
}
#else
long YSysRead(int fd, void* buf, size_t n) {
    // read returns ssize_t, narrowed to long; -1 still means failure.
    return static_cast<long>(read(fd, buf, n));
}
long YSysWrite(int fd, const void* buf, size_t n) {
    return static_cast<long>(write(fd, buf, n));
}
long YSysSeek(int fd, long offset, int whence) {
    return static_cast<long>(lseek(fd, offset, whence));
}
int YSysClose(int fd) {
    return close(fd);
}
int YSysUnlink(const char* path) {
    return unlink(path);
}
#endif
