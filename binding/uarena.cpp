// The interface string arena: one arena with a base mark taken when it is made; a pending
// release drops everything above the mark before the next copy.
#include "binding/uarena.h"

#include <cstring>

#include "file/alloc.h"

namespace {
constexpr unsigned kKeepLastStrings = 0x8;

YArena* arena = nullptr;
uint32_t baseMark = 0;
bool releasePending = false;
} // namespace

void YApiStringPending(unsigned options) {
    if (!(options & kKeepLastStrings)) releasePending = true;
}

const char* YApiStringOut(const char* text) {
    if (!text) return "";
    if (!arena) {
        arena = YArenaNew(1, 2048);
        if (!arena) return nullptr;
        baseMark = YArenaMark(arena);
        releasePending = false;
    }
    if (releasePending) {
        YArenaRelease(arena, baseMark);
        releasePending = false;
    }
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(YArenaAlloc(&arena, n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}
