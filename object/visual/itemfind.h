// What the classes with item lists (lists, pop-up texts, spin boxes) share of their methods:
// the search of `:find` (its arguments read in order, the search over the items' texts by
// match mode) and where an item goes when `:move` moves a block.
#pragma once

#include <cstdint>

#include "object/core/enums.h"
#include "object/core/types.h"
#include "pk.h"

struct YMessage;

// The arguments of `:find`: [attribute,] text [, start [, end]] [, case-sensitive] [, mode].
struct YFindArgs {
    PK_Attribute attribute = YA_content;
    const char* text = nullptr;
    bool hasStart = false, hasEnd = false;
    int32_t start = 0, end = 0;
    bool caseSensitive = false;
    uint32_t mode = YEN_match_exact;
};
// Reads the method's arguments in order: false when they do not read as its arguments.
bool YFindReadArgs(const YMessage* msg, YFindArgs* a);

// Item i's text (1-based, never null) of the list `list`.
using YFindText = const char* (*)(const void* list, unsigned i);

// The index of the first match from `start` to `end` (backwards when end < start), 0 for
// none, -1 for an unknown mode. `match_first` takes the longest common prefix (the earliest
// of equal ones); without `substrToo` `match_substr` is accepted and matches nothing.
int YFindItem(YFindText textOf, const void* list, const char* text, unsigned start, unsigned end,
              bool caseSensitive, uint32_t mode, bool substrToo = true);

// The index of item `a` after a block of `c` items moved from `f` to `t` (1-based).
constexpr int32_t YItemMovedIndex(int32_t a, int32_t f, int32_t t, int32_t c) {
    if (a >= f && a <= f + c - 1) return t + (a - f);
    if (t > f && a >= f + c && a <= t + c - 1) return a - c;
    if (t < f && a >= t && a <= f - 1) return a + c;
    return a;
}
