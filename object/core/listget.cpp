// Reading one entry of an object list a container holds.
#include "object/core/listget.h"

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/types.h"

int YObjectListGet(YMessage* msg, const YIdVector& list, YListPick pick, uint8_t datatype,
                   const char* module) {
    const YValue& index = msg->index;
    const bool indexed = pick == YListPick::Index;
    // An Index pick needs an integer index; First, Last and Count need an unindexed message.
    if (indexed ? index.type != DT_integer : index.type != DT_void)
        return YErrorRaiseIndex(YE_IndexType, module, __LINE__, 0);
    // The count is answered even for an empty list.
    if (pick == YListPick::Count) {
        msg->value = YValueInt(list.count);
        return 1;
    }
    if (!list.count) return YErrorRaiseIndex(YE_NoChild, module, __LINE__, 0);
    // For five entries, First reads slot 0 and Last slot 4; index 3 reads slot 2, while 0 or 6
    // raise IndexRange.
    int at = pick == YListPick::First ? 0 : list.count - 1;
    if (indexed) {
        if (index.v.i < 1 || index.v.i > list.count)
            return YErrorRaiseIndex(YE_IndexRange, module, __LINE__, 0);
        at = index.v.i - 1;
    }
    msg->value = YValueId(list.data[at], datatype);
    return 1;
}
