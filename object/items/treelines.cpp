// The tree shown as lines of a list: the text of each visible line (indentation, a button
// marker, the item's text), whether an item has children, and the mapping between visible
// lines and items through the line cache.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/items/tree_int.h"

using namespace ytree;

namespace {

// The line text buffer and the depth of the walk, shared by all trees.
char* lineText = nullptr;
size_t lineCapacity = 0;
uint32_t walkDepth = 0;

// The next visible item after visible item s (0 for none).
uint32_t nextVisible(const YTreePart* p, uint32_t s) {
    const int32_t bound =
        (p->items[s].flags & YTI_OPEN) ? static_cast<int32_t>(s) : p->items[s].parent;
    for (uint32_t t = s + 1; t < p->count; ++t)
        if (p->items[t].parent <= bound) return t;
    return 0;
}

// The walk's depth for t, the next visible item after s at depth d.
uint32_t depthAfter(const YTreePart* p, uint32_t s, uint32_t t, uint32_t d) {
    const int32_t up = p->items[t].parent;
    if (up == static_cast<int32_t>(s)) return d + 1;
    for (int32_t k = p->items[s].parent; k > 0 && k != up && d > 0; k = p->items[k].parent) --d;
    return d;
}

bool treelinesReserve(size_t n) {
    if (n <= lineCapacity) return true;
    const size_t capacity = (n + 15) & ~size_t{15};
    char* grown = lineText;
    if (!YMemResize(&grown, capacity)) return Y_RAISE(YE_AllocFail, 1);
    lineText = grown;
    lineCapacity = capacity;
    return true;
}

char marker(void* tree, const YTreeItem& r, uint32_t s) {
    if (!YTreeHasChildren(tree, static_cast<int>(s))) return '.';
    return (r.flags & YTI_OPEN) ? '-' : '+';
}

// Builds the line cache when it is not there: false after AllocFail.
bool buildLines(YTreePart* p) {
    if (p->lines || p->count < 2) return true;
    uint32_t n = 0;
    for (uint32_t s = 1; s; s = nextVisible(p, s)) {
        if (n == p->lineCapacity) {
            uint32_t* grown = p->lines;
            if (!YMemResize(&grown, (p->lineCapacity + 32) * sizeof(uint32_t))) {
                staleLines(p);
                return Y_RAISE(YE_AllocFail, 1);
            }
            p->lines = grown;
            p->lineCapacity += 32;
        }
        p->lines[n++] = s;
    }
    p->lineCount = n;
    return true;
}
} // namespace

const char* YTreeItemText(void* tree, int item, int* next) {
    if (next) *next = 0;
    if (item <= 0 || !tree) {
        lineText = static_cast<char*>(YMemFree(lineText));
        lineCapacity = 0;
        walkDepth = 0;
        return nullptr;
    }
    const YTreePart* p = part(tree);
    const auto s = static_cast<uint32_t>(item);
    if (s >= p->count) return nullptr;
    if (s == 1) walkDepth = 0;
    const char* text = list(tree)->items[s - 1].string;
    const size_t length = text ? std::strlen(text) : 0;
    const bool buttons = YTreeStyle(*p, YTV_BUTTONS);
    const size_t indent = 2 * size_t{walkDepth} + (buttons ? 2 : 0);
    if (!treelinesReserve(indent + length + 1)) return nullptr;
    std::memset(lineText, ' ', indent);
    if (buttons) lineText[indent - 2] = marker(tree, p->items[s], s);
    if (length) std::memcpy(lineText + indent, text, length);
    lineText[indent + length] = '\0';
    const uint32_t t = nextVisible(p, s);
    walkDepth = t ? depthAfter(p, s, t, walkDepth) : 0;
    if (next) *next = static_cast<int>(t);
    return lineText;
}

int YTreeHasChildren(void* tree, int item) {
    const YTreePart* p = part(tree);
    if (item < 1) return p->count > 0;
    const auto s = static_cast<uint32_t>(item);
    if (s + 1 >= p->count) return 0;
    return p->items[s + 1].level > p->items[s].level;
}

int YTreeLineToItem(void* tree, int line) {
    YTreePart* p = part(tree);
    if (!buildLines(p) || line < 1 || static_cast<uint32_t>(line) > p->lineCount) return 0;
    return static_cast<int>(p->lines[line - 1]);
}

int YTreeItemToLine(void* tree, int item) {
    YTreePart* p = part(tree);
    if (item < 1 || static_cast<uint32_t>(item) >= p->count || !buildLines(p)) return 0;
    auto shown = static_cast<uint32_t>(item);
    for (int32_t k = p->items[item].parent; k > 0; k = p->items[k].parent)
        if (!(p->items[k].flags & YTI_OPEN)) shown = static_cast<uint32_t>(k);
    uint32_t low = 0, high = p->lineCount;
    while (low < high) {
        const uint32_t mid = (low + high) / 2;
        if (p->lines[mid] < shown)
            low = mid + 1;
        else
            high = mid;
    }
    return low < p->lineCount && p->lines[low] == shown ? static_cast<int>(low + 1) : 0;
}
