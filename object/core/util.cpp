// Growable arrays of fixed-size elements.
#include "object/core/util.h"

#include <cstring>

#include "file/alloc.h"

// Capacity grows in steps. Counts 1, 2 and 3 give 1, 2 and 4. Larger counts round up to a multiple
// of 16, so 5 gives 16 and 17 gives 32. The guard returns -1 before count + 15 could overflow
// int32_t.
int32_t YArrayCapacity(int32_t count) {
    if (count <= 0) return 0;
    if (count < 4) return int32_t{1} << (count - 1);
    if (count > INT32_MAX - 15) return -1; // cannot be held
    return (count + 15) & ~int32_t{15};
}

namespace {
// Reallocates the storage for the capacity of n elements; false when memory runs out or the
// size would not fit.
bool utilGrow(YArray* array, int32_t n) {
    // The product is taken in 64 bits so it cannot overflow. A capacity of -1 makes bytes
    // negative, which fails here.
    int64_t bytes = int64_t{YArrayCapacity(n)} * array->elementSize;
    if (bytes <= 0 || static_cast<uint64_t>(bytes) > SIZE_MAX / 2) return false;
    return YMemResize(&array->storage, static_cast<size_t>(bytes)) != 0;
}
} // namespace

YArray* YArrayNew(int32_t elementSize, int32_t count) {
    if (elementSize <= 0) return nullptr;
    auto* array = static_cast<YArray*>(YMemAlloc(sizeof(YArray)));
    if (!array) return nullptr;
    *array = {0, elementSize, nullptr};
    // YArrayFree nulls `array`, so a failed first resize makes YArrayNew return null. A count of 0
    // succeeds with no storage.
    if (!YArrayResize(array, count)) YArrayFree(&array);
    return array;
}

void YArrayFree(YArray** array) {
    if (!array || !*array) return;
    YMemFree((*array)->storage);
    YMemFree(*array);
    *array = nullptr;
}

int YArrayResize(YArray* array, int32_t n) {
    if (!array) return 1;
    if (n <= 0) {
        array->storage = YMemFree(array->storage);
        array->count = 0;
        return 1;
    }
    // Every positive n goes through utilGrow, so a shrink also reallocates to the capacity for n.
    if (!utilGrow(array, n)) return 0;
    array->count = n;
    return 1;
}

int YArraySet(YArray* array, int32_t index, const void* element) {
    // INT32_MAX is refused because index + 1 would overflow.
    if (!array || index < 0 || index == INT32_MAX) return 0;
    int32_t need = YArrayCapacity(index + 1);
    // It reallocates only when there is no storage, the capacity is too large, or index + 1 needs
    // more room than the current count's capacity. With count 5 (capacity 16), index 10 needs 16,
    // so nothing is reallocated.
    if (need < 0 || !array->storage || need > YArrayCapacity(array->count))
        if (!utilGrow(array, index + 1)) return 0;
    if (element)
        std::memcpy(static_cast<char*>(array->storage) + int64_t{index} * array->elementSize,
                    element, static_cast<size_t>(array->elementSize));
    array->count = index + 1;
    return 1;
}

void* YArrayAt(const YArray* array, int32_t index) {
    if (!array || !array->storage || index < 0 || index >= array->count) return nullptr;
    return static_cast<char*>(array->storage) + int64_t{index} * array->elementSize;
}

int YArrayGet(const YArray* array, int32_t index, void* out) {
    const void* at = YArrayAt(array, index);
    if (!at || !out) return 0;
    std::memcpy(out, at, static_cast<size_t>(array->elementSize));
    return 1;
}
