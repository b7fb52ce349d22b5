// Table windows: the state one table keeps while its window exists, and the diagnostic of
// inconsistent internal calls.
#include "wsi/items/itable.h"

#include <new>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/items/tablefield.h"

YiTableState* YiTableStateOf(void* table) {
    if (!table || !YClassDerives(YHeader(table)->cls, &YTablefieldClassRec)) return nullptr;
    const YiTablefieldData* data = YTableMarksOf(table);
    return data ? data->state : nullptr;
}

void YiTableAssert(const char* source, int line) {
    YReport('E', "ASSERTION FAILED in \"%s\" line %d", source, line);
}

bool YiTableStateMake(void* table) {
    YiTablefieldData* data = table && YClassDerives(YHeader(table)->cls, &YTablefieldClassRec)
                                 ? YTableMarksOf(table)
                                 : nullptr;
    if (!data) return false;
    YiTableStateFree(table);
    auto* state = new (std::nothrow) YiTableState{};
    if (!state) return false;
    try {
        for (auto& zones : state->zones) zones.reserve(2);
    } catch (const std::bad_alloc&) {
        delete state;
        return false;
    }
    data->state = state;
    return true;
}

void YiTableStateFree(void* table) {
    if (!YiTableStateOf(table)) return;
    YiTablefieldData* data = YTableMarksOf(table);
    delete data->state;
    data->state = nullptr;
}
