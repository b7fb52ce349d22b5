// A cursor's titles and rows: filled by a database binding, copied with the cursor, freed
// when the titles or counts are set and when the cursor goes. Every string is the cursor's
// own copy.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/slot.h"
#include "object/decl/dbcursor.h"

namespace {
constexpr const char* kModule = "object/dbcursor";

void freeTitles(char** titles, uint32_t count) {
    for (uint32_t k = 0; titles && k < count; ++k) YMemFree(titles[k]);
    YMemFree(titles);
}

void freeRow(YValue* row, uint32_t columns) {
    for (uint32_t k = 0; row && k < columns; ++k)
        if (row[k].type == DT_string) YMemFree(row[k].v.s);
    YMemFree(row);
}

// The titles copied, or null when out of memory (nothing left allocated).
char** copyTitles(const char* const* titles, uint32_t count) {
    auto** copy = static_cast<char**>(YMemCalloc(sizeof(char*) * count));
    for (uint32_t k = 0; copy && k < count; ++k) {
        if (!titles[k]) continue;
        copy[k] = YMemStrdup(titles[k]);
        if (!copy[k]) {
            freeTitles(copy, count);
            return nullptr;
        }
    }
    return copy;
}

// One row of values copied (strings duplicated, a null string as the empty one); null when
// out of memory.
YValue* copyRow(const YValue* values, uint32_t count) {
    auto* row = static_cast<YValue*>(YMemCalloc(sizeof(YValue) * count));
    for (uint32_t k = 0; row && k < count; ++k) {
        row[k] = YValue{0, values[k].type, values[k].v};
        if (values[k].type != DT_string) continue;
        row[k].v.s = YMemStrdup(values[k].v.s ? values[k].v.s : "");
        if (!row[k].v.s) {
            freeRow(row, k);
            return nullptr;
        }
    }
    return row;
}

// Appends a row that the part then owns; false when the row array cannot grow.
bool pushRow(YDbcursorPart* p, YValue* row) {
    auto** rows = static_cast<YValue**>(YMemRealloc(p->rows, sizeof(YValue*) * (p->rowcount + 1)));
    if (!rows) return false;
    p->rows = rows;
    p->rows[p->rowcount++] = row;
    return true;
}
} // namespace

void YDbcursorClearTitles(YDbcursorPart* p) {
    freeTitles(p->titles, p->colcount);
    p->titles = nullptr;
    p->colcount = 0;
}

void YDbcursorClearRows(YDbcursorPart* p) {
    for (uint32_t r = 0; p->rows && r < p->rowcount; ++r) freeRow(p->rows[r], p->colcount);
    p->rows = static_cast<YValue**>(YMemFree(p->rows));
    p->rowcount = 0;
}

int YDbcursorSetTitles(PK_ID cursor, const char* const* titles, uint32_t count) {
    char** copy = count ? copyTitles(titles, count) : nullptr;
    if (count && !copy) return Y_RAISE(YE_CantCopyData, 0);
    YObjectLockGuard held(cursor);
    YDbcursorPart* p = YDbcursorPartOf(held.object());
    YDbcursorClearRows(p);
    YDbcursorClearTitles(p);
    p->titles = copy;
    p->colcount = count;
    return 1;
}

int YDbcursorAppendRow(PK_ID cursor, uint32_t row, const YValue* values, uint32_t count) {
    YObjectLockGuard held(cursor);
    YDbcursorPart* p = YDbcursorPartOf(held.object());
    if (row != p->rowcount + 1 || count != p->colcount || count == 0)
        return Y_RAISE(YE_IndexRange, 0);
    YValue* copy = copyRow(values, count);
    if (!copy) return Y_RAISE(YE_CantCopyData, 0);
    if (!pushRow(p, copy)) {
        freeRow(copy, count);
        return Y_RAISE(YE_CantCopyData, 0);
    }
    return 1;
}

int YDbcursorCopyData(YDbcursorPart* to, const YDbcursorPart* from) {
    if (from->colcount) {
        to->titles = copyTitles(from->titles, from->colcount);
        if (!to->titles) return 0;
        to->colcount = from->colcount;
    }
    for (uint32_t r = 0; r < from->rowcount; ++r) {
        YValue* row = copyRow(from->rows[r], from->colcount);
        if (!row || !pushRow(to, row)) {
            freeRow(row, from->colcount);
            YDbcursorClearRows(to);
            YDbcursorClearTitles(to);
            return 0;
        }
    }
    return 1;
}

long YDbcursorDataMemory(const YDbcursorPart* p) {
    long bytes = static_cast<long>(sizeof(char*) * p->colcount + sizeof(YValue*) * p->rowcount);
    for (uint32_t k = 0; p->titles && k < p->colcount; ++k)
        if (p->titles[k]) bytes += static_cast<long>(std::strlen(p->titles[k]));
    for (uint32_t r = 0; p->rows && r < p->rowcount; ++r) {
        bytes += static_cast<long>(sizeof(YValue) * p->colcount);
        for (uint32_t k = 0; k < p->colcount; ++k)
            if (p->rows[r][k].type == DT_string)
                bytes += static_cast<long>(std::strlen(p->rows[r][k].v.s));
    }
    return bytes;
}
