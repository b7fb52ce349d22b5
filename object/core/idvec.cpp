// YIdVector: the growable list of object identifiers that objects keep for their children,
// instances and string tables. With an owner given, every entry holds one counted reference
// taken for the owner.
#include "object/core/idvec.h"

#include <algorithm>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"

namespace {
constexpr const char* kModule = "object/assign";
constexpr uint16_t kIdvecGrowth = 4;
// Positions 1..32766 can be named; 32767 means "append", so no list grows beyond this.
constexpr uint16_t kMaxEntries = YPOS_APPEND - 1;

bool insertable(const YIdVector* vec, int position) {
    return position == YPOS_FRONT || position == YPOS_APPEND ||
           (position >= 1 && position <= vec->count + 1);
}

// Small lists get a block of exactly their capacity; past kExactEntries the block doubles,
// so a long list is not moved at every step of four. The capacity stays what the list
// reports (steps of four); the block size follows from it and only this file allocates it.
constexpr unsigned kExactEntries = 16;

unsigned blockEntries(unsigned capacity) {
    unsigned entries = kExactEntries;
    if (capacity <= entries) return capacity;
    while (entries < capacity) entries *= 2;
    return entries;
}

// Room for one more entry; 0 (vector unchanged) when the list is full or memory ran out.
int idvecReserve(YIdVector* vec) {
    if (vec->count >= kMaxEntries) {
        Y_RAISE(YE_IndexRange, 0);
        return 0;
    }
    if (vec->count < vec->capacity) return 1;
    uint16_t capacity = static_cast<uint16_t>(vec->capacity + kIdvecGrowth);
    unsigned entries = blockEntries(capacity);
    if (!vec->data || entries > blockEntries(vec->capacity)) {
        void* data = YMemRealloc(vec->data, entries * sizeof(PK_ID));
        if (!data) return 0;
        vec->data = static_cast<PK_ID*>(data);
    }
    vec->capacity = capacity;
    return 1;
}
} // namespace

int YIdVecInsert(YIdVector* vec, const PK_ID* owner, PK_ID id, int position) {
    if (!insertable(vec, position)) {
        Y_RAISE(YE_IndexRange, 0);
        return 0;
    }
    if (!idvecReserve(vec)) return 0;
    int at = position == YPOS_FRONT ? 1 : position == YPOS_APPEND ? vec->count + 1 : position;
    PK_ID* slot = vec->data + (at - 1);
    std::memmove(slot + 1, slot, (vec->count - (at - 1)) * sizeof(PK_ID));
    *slot = id;
    ++vec->count;
    if (owner && id) YObjectRef(id, *owner);
    return at;
}

namespace {
// Takes entry i out; the 1-based position it had.
int removeAt(YIdVector* vec, const PK_ID* owner, int i) {
    PK_ID id = vec->data[i];
    std::memmove(vec->data + i, vec->data + i + 1, (vec->count - i - 1) * sizeof(PK_ID));
    if (--vec->count == 0) {
        vec->data = static_cast<PK_ID*>(YMemFree(vec->data));
        vec->capacity = 0;
    }
    if (owner && id) YObjectUnref(id, *owner); // the list is consistent before it dies
    return i + 1;
}
} // namespace

int YIdVecRemove(YIdVector* vec, const PK_ID* owner, PK_ID id, const PK_ID* skip) {
    // The first entry of the ID other than the skipped one (a plain search, which the
    // compiler can widen, however long the list).
    PK_ID* end = vec->data + vec->count;
    PK_ID* at = std::find(vec->data, end, id);
    if (at != end && at == skip) at = std::find(at + 1, end, id);
    if (at != end) return removeAt(vec, owner, static_cast<int>(at - vec->data));
    Y_RAISE(YE_RefNotFound, 0);
    return 0;
}

int YIdVecRemoveLast(YIdVector* vec, const PK_ID* owner, PK_ID id) {
    for (int i = vec->count - 1; i >= 0; --i) {
        if (vec->data[i] == id) return removeAt(vec, owner, i);
    }
    return 0;
}

int YIdVecUpdate(YIdVector* vec, const PK_ID* owner, PK_ID id, int* position, PK_ID** entry) {
    int at = 0;
    if (*position == YPOS_REMOVE)
        at = YIdVecRemove(vec, owner, id, entry ? *entry : nullptr);
    else if (insertable(vec, *position))
        at = YIdVecInsert(vec, owner, id, *position);
    else
        Y_RAISE(YE_IndexRange, 0);
    if (entry) *entry = at && at <= vec->count ? vec->data + (at - 1) : nullptr;
    if (!at) return 0;
    *position = at;
    return 1;
}

void YIdMoveEntry(PK_ID* data, int from, int to) {
    PK_ID id = data[from];
    if (from < to)
        std::memmove(data + from, data + from + 1, sizeof(PK_ID) * static_cast<size_t>(to - from));
    else
        std::memmove(data + to + 1, data + to, sizeof(PK_ID) * static_cast<size_t>(from - to));
    data[to] = id;
}

int YIdVecMove(YIdVector* vec, PK_ID id, int* position) {
    PK_ID* end = vec->data + vec->count;
    PK_ID* at = std::find(vec->data, end, id);
    if (at == end) return -1;
    int n = vec->count;
    int to = *position == YPOS_FRONT ? 0 : *position == YPOS_APPEND ? n - 1 : *position - 1;
    if (to < 0 || to >= n) return 0;
    YIdMoveEntry(vec->data, static_cast<int>(at - vec->data), to);
    *position = to + 1;
    return 1;
}

void YIdVecClear(YIdVector* vec, const PK_ID* owner) {
    YIdVector old = *vec;
    *vec = YIdVector{}; // emptied before any reference goes: a dying entry may look at it
    if (owner)
        for (int i = 0; i < old.count; ++i)
            if (old.data[i]) YObjectUnref(old.data[i], *owner);
    YMemFree(old.data);
}
