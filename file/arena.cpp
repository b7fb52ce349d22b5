// Mark-and-release arenas: bump allocation in 4-byte steps from a list of blocks that are
// kept across releases, so a repeated mark/allocate/release cycle stops allocating.
#include "file/alloc.h"

#include "file/error.h"

namespace {
constexpr const char* kModule = "file/alloc";
constexpr uint16_t kFull = 0xFFFF;
constexpr unsigned kGrowSlots = 32;
constexpr unsigned kGrowLimit = 30000; // block size doubles while below this

size_t round4(size_t n) {
    return (n + 3) & ~size_t{3};
}

// Makes sure slot `index` exists, adding slots (and doubling the block size) when all are used.
bool ensureSlot(YArena* arena, unsigned index) {
    if (index < arena->slotCount) return true;
    size_t count = arena->slotCount + kGrowSlots;
    if (count > 0xFFFF) return false;
    auto* slots = arena->slots;
    if (!YMemResize(&slots, count * sizeof(YArenaSlot))) return false;
    for (size_t i = arena->slotCount; i < count; ++i) slots[i] = {nullptr, 0};
    arena->slots = slots;
    arena->slotCount = static_cast<uint16_t>(count);
    if (arena->blockSize < kGrowLimit)
        arena->blockSize = static_cast<uint16_t>(arena->blockSize * 2);
    return true;
}
} // namespace

YArena* YScratchArena = nullptr;
YArena* YBootArena = nullptr;

YArena* YArenaNew(unsigned slots, unsigned blockSize) {
    if (slots == 0 || blockSize == 0 || slots > 0xFFFF || blockSize > 0xFFFF)
        YInternalError(kModule, __LINE__, nullptr);
    auto* arena = static_cast<YArena*>(YMemAlloc(sizeof(YArena)));
    if (!arena) return nullptr;
    arena->slots = static_cast<YArenaSlot*>(YMemCalloc(slots * sizeof(YArenaSlot)));
    if (!arena->slots) {
        YMemFree(arena);
        return nullptr;
    }
    arena->index = 0;
    arena->offset = 0;
    arena->blockSize = static_cast<uint16_t>(blockSize);
    arena->slotCount = static_cast<uint16_t>(slots);
    return arena;
}

void YArenaFree(YArena* arena) {
    if (!arena) return;
    for (unsigned i = 0; i < arena->slotCount; ++i) YMemFree(arena->slots[i].block);
    YMemFree(arena->slots);
    YMemFree(arena);
}

uint32_t YArenaMark(const YArena* arena) {
    return static_cast<uint32_t>(arena->index) << 16 | arena->offset;
}

void YArenaRelease(YArena* arena, uint32_t mark) {
    unsigned index = mark >> 16, offset = mark & 0xFFFF;
    if (index > arena->index || (index == arena->index && offset > arena->offset))
        YInternalError(kModule, __LINE__, nullptr);
    arena->index = static_cast<uint16_t>(index);
    arena->offset = static_cast<uint16_t>(offset);
}

void* YArenaAlloc(YArena** arenap, size_t size) {
    YArena* arena = *arenap;
    if (arena->offset != 0 && arena->offset != kFull) {
        YArenaSlot& cur = arena->slots[arena->index];
        if (arena->offset + size <= static_cast<size_t>(cur.size)) {
            char* p = cur.block + arena->offset;
            size_t next = arena->offset + round4(size);
            // An offset that would reach 0xFFFF marks the block full instead of wrapping.
            arena->offset = next >= kFull ? kFull : static_cast<uint16_t>(next);
            return p;
        }
    }
    if (size > 0x7FFFFFFF) {
        Y_RAISE_CODE(YERR_AllocFail, 0);
        return nullptr;
    }
    // Offset 0 means the current slot is still unused and is taken as it stands.
    unsigned index = arena->index + (arena->offset != 0 ? 1 : 0);
    if (!ensureSlot(arena, index)) return nullptr;
    size_t wanted = size > arena->blockSize ? size : arena->blockSize;
    YArenaSlot& slot = arena->slots[index];
    if (!slot.block || static_cast<size_t>(slot.size) < wanted || slot.size > 0xFFFF) {
        if (!YMemResize(&slot.block, wanted)) return nullptr; // the arena stays as it was
        slot.size = static_cast<int32_t>(wanted);
    }
    size_t used = round4(size);
    arena->index = static_cast<uint16_t>(index);
    arena->offset = (wanted >= kFull || used >= kFull) ? kFull : static_cast<uint16_t>(used);
    return slot.block;
}
