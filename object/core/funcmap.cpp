// A module's stored function map (see funcmap.h).
#include "object/core/funcmap.h"

#include "file/alloc.h"

void YFuncMapFree(YFuncMapTable* table) {
    if (!table) return;
    for (uint16_t k = 0; k < table->used; ++k) YMemFree(table->entries[k].name);
    YMemFree(table->entries);
    YMemFree(table);
}
