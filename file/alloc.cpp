// Engine heap: blocks from the C library that report failure on the error stack, the
// shared empty block for size 0, and a fault-injection switch for tests.
#include "file/alloc.h"

#include <cstdlib>
#include <cstring>

#include "file/error.h"

namespace {
constexpr const char* kModule = "file/alloc";
constexpr size_t kWindowsLimit = 0xFFF0; // warned about, never refused

// The shared empty block: a valid address that owns no memory.
alignas(16) char emptyBlock[16];

long faultCountdown = -1; // heap requests left before the injected failure; -1 off
bool faultPersistent = false;
long faultCount = 0;

// True when this heap request is to fail.
bool faultStep() {
    if (faultCountdown < 0) return false;
    if (faultCountdown > 0) {
        --faultCountdown;
        return false;
    }
    ++faultCount;
    if (!faultPersistent) faultCountdown = -1;
    return true;
}

void raiseAllocFail(const char* module, unsigned line) {
    YErrorRaiseCode(YERR_AllocFail, module, line, 0);
}

// The warning goes to the log stream; when that stream is a growing string stream, its own
// growth past the limit must not report again while the first report is being written.
void warnSize(size_t size, const char* file, int line) {
    static bool reporting = false;
    if (size < kWindowsLimit || reporting) return;
    reporting = true;
    YReport('W', "ALLOC in file %s line %d: MS-Windows sizelimit exceeded.", file, line);
    reporting = false;
}
} // namespace

bool YMemIsEmptyBlock(const void* block) {
    return block == emptyBlock;
}

void YMemFaultConfig(long countdown, bool persistent) {
    faultCountdown = countdown < 0 ? -1 : countdown;
    faultPersistent = persistent;
    faultCount = 0;
}
long YMemFaultCount() {
    return faultCount;
}
bool YMemFaultArmed() {
    return faultCountdown >= 0;
}

void* YMemAllocAt(size_t size, const char* file, int line) {
    warnSize(size, file, line);
    if (size == 0) return emptyBlock;
    void* block = faultStep() ? nullptr : std::malloc(size);
    if (!block) raiseAllocFail(kModule, __LINE__);
    return block;
}

void* YMemCallocAt(size_t size, const char* file, int line) {
    void* block = YMemAllocAt(size, file, line);
    if (block && size) std::memset(block, 0, size);
    return block;
}

char* YMemStrdupAt(const char* text, const char* file, int line) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(YMemAllocAt(n, file, line));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void* YMemReallocAt(void* block, size_t size, const char* file, int line) {
    if (block == emptyBlock) block = nullptr;
    if (size == 0) {
        std::free(block);
        return emptyBlock;
    }
    warnSize(size, file, line);
    void* moved = faultStep() ? nullptr : std::realloc(block, size);
    if (!moved) raiseAllocFail(kModule, __LINE__); // the old block stays valid
    return moved;
}

void* YMemFree(void* block) {
    if (block && block != emptyBlock) std::free(block);
    return nullptr;
}

int YMemResizeAt(void** block, size_t size, const char* file, int line) {
    if (size == 0) {
        YMemFree(*block);
        *block = nullptr;
        return 1;
    }
    void* moved = YMemReallocAt(*block, size, file, line);
    if (!moved) return 0;
    *block = moved;
    return 1;
}

void* YMemAllocQuiet(size_t size) {
    if (size == 0) return emptyBlock;
    return faultStep() ? nullptr : std::malloc(size);
}
