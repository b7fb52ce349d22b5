// Stand-ins for the table functions other modules provide, until they land.
#include <cstdint>

#include "object/core/class.h"
#include "wsi/items/itable.h"
#include "wsi/items/itbledit.h"

intptr_t YiCellEditMessage(void*, uint32_t, uintptr_t, intptr_t) {
    return 0;
}

int YiTablefieldHandler(YiTask* task) {
    void* table = task->object;
    auto parent = YTablefieldClassRec.parent->wsiHandler;
    if (task->code == YIT_CREATE) {
        if (!YiTableStateMake(table)) return 0;
        task->create.block.className = "TPK_Table";
        task->create.block.style |= 0x02000000;
        const int made = parent(task);
        if (!made) YiTableStateFree(table);
        return made;
    }
    const int result = parent(task);
    if (task->code == YIT_DESTROY) YiTableStateFree(table);
    return result;
}
