// Engine memory: heap blocks that report failure on the error stack, one shared empty block
// for requests of size 0, and mark/release arenas for short-lived work.
#pragma once

#include <cstddef>
#include <cstdint>

void* YMemAllocAt(size_t size, const char* file, int line);
void* YMemCallocAt(size_t size, const char* file, int line);
char* YMemStrdupAt(const char* text, const char* file, int line);
void* YMemReallocAt(void* block, size_t size, const char* file, int line);
void* YMemFree(void* block); // always returns null
int YMemResizeAt(void** block, size_t size, const char* file, int line);
template <typename T>
int YMemResizeAt(T** block, size_t size, const char* file, int line) {
    void* p = *block;
    int ok = YMemResizeAt(&p, size, file, line);
    *block = static_cast<T*>(p);
    return ok;
}
bool YMemIsEmptyBlock(const void* block);

// The allocating calls carry their caller's file and line into the size warning.
#define YMemAlloc(size) YMemAllocAt((size), __FILE__, __LINE__)
#define YMemCalloc(size) YMemCallocAt((size), __FILE__, __LINE__)
#define YMemStrdup(text) YMemStrdupAt((text), __FILE__, __LINE__)
#define YMemRealloc(block, size) YMemReallocAt((block), (size), __FILE__, __LINE__)
#define YMemResize(block, size) YMemResizeAt((block), (size), __FILE__, __LINE__)

// Fault injection for tests: after `countdown` more successful heap requests the next one
// fails; with `persistent` every later one fails too. A countdown below 0 switches it off.
void YMemFaultConfig(long countdown, bool persistent);
long YMemFaultCount(); // heap requests that failed since the last configuration
bool YMemFaultArmed();

// Arenas. A mark is (block index << 16) | offset.
struct YArenaSlot {
    char* block;
    int32_t size;
};
struct YArena {
    uint16_t index;  // current block
    uint16_t offset; // 0: slot not used yet, 0xFFFF: block full
    uint16_t blockSize;
    uint16_t slotCount;
    YArenaSlot* slots; // slotCount entries
};

YArena* YArenaNew(unsigned slots, unsigned blockSize);
void YArenaFree(YArena* arena);
uint32_t YArenaMark(const YArena* arena);
void YArenaRelease(YArena* arena, uint32_t mark);
void* YArenaAlloc(YArena** arena, size_t size);

// The arenas made at boot: scratch (1 x 2048) and the second boot arena (8 x 4096).
extern YArena* YScratchArena;
extern YArena* YBootArena;

// A heap block that fails quietly (null, nothing raised); for the error stack itself,
// which cannot raise while it is being changed.
void* YMemAllocQuiet(size_t size);
