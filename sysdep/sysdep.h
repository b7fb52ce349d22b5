// System-dependent services of the engine: process termination (replaceable for tests),
// thread identifiers, clocks, the current directory and file descriptors in text or
// binary mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// Ends the process: abnormal (abort) or exit with the code. Tests install a hook that
// throws instead; a hook that returns falls through to the real termination.
using YSysTerminateHook = void (*)(int code, bool abnormal);
void YSysSetTerminateHook(YSysTerminateHook hook);
[[noreturn]] void YSysTerminate(int code, bool abnormal);

unsigned long YSysThreadId();
int64_t YSysMillisSinceStart(); // monotonic; -1 when the clock fails
bool YSysLocalTime(std::tm* out);
const char* YSysErrorText(int error); // C library text, or null when it has none

// Current directory of the process, or of a drive ("X:" prefix on Windows).
bool YSysCurrentDir(char* buf, size_t size, char drive);
bool YSysFileExists(const char* path);

enum : unsigned { YSYS_READ = 0, YSYS_WRITE = 1, YSYS_CREATE = 2, YSYS_TRUNC = 4, YSYS_EXCL = 8 };
int YSysOpen(const char* path, unsigned flags, int perm, bool text); // -1 with errno set
bool YSysSetTextMode(int fd, bool text);
long YSysRead(int fd, void* buf, size_t n);
long YSysWrite(int fd, const void* buf, size_t n);
long YSysSeek(int fd, long offset, int whence);
int YSysClose(int fd);
int YSysUnlink(const char* path);
